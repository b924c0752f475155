/*
 * Drives the main window through UiRig the way a desktop user meets it, checking each result
 * against the logic controls that rig.f() exposes. Each test opens its own window with rig.show().
 * Pages are made lazily, so tests that inspect every control call visitEveryPage first.
 * Data-driven tests pair a _data function, which adds rows, with a test that fetches one row per
 * run. The dialog tests use QtDialogs directly and answer its modal boxes from timers, because
 * each box blocks in its own event loop until answered.
 */
#include "AboutForm.h"
#include "QtDialogs.h"
#include "UiRig.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

// The window as a desktop user meets it: what it shows when it opens, the About box, the keyboard, the
// names assistive tools read, the status line of failed writes, its size and colours, and the dialogs.
class WindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Closing a test's last window must not end the application's event loops for the tests after it.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // QtTest runs the matching test once for each row this adds.
    void opensWithTheInitialSettings_data();
    void opensWithTheInitialSettings();
    void everyControlHasItsWidget();
    void pagesAreMadeOnTheirFirstVisit();
    void windowIconIsDrawnAtEverySizeAsked();
    void aboutBoxOpensOnceAndClosesWithEnterOrEscape_data();
    void aboutBoxOpensOnceAndClosesWithEnterOrEscape();
    void aboutBoxOutlivesTheMainWindow();
    void accessibleNamesAreCaptionsOrLabels();
    void tabFollowsReadingOrder();
    void everyEnabledControlIsReachableWithTab();
    void keysChangePages_data();
    void keysChangePages();
    void clickOnTheKeptTabOfTheOtherRowShowsItsPage();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void helpMenuOpensWithItsAccessKeyAndF1ShowsAbout();
    void optionButtonsAreRadioButtonsForAssistiveTools();
    void directoryCheckExposesItsTextAndHintsWhileIncorrect();
    void tickingAnEntryAnnouncesItsState();
    void everyControlExplainsItselfInATip();
    void failedWriteShowsInTheStatusLine();
    void closingRunsShutDownOnce();
    void fitsTheScreenWithoutClippingText();
    void followsTheSystemPalette();
    void startUpMessagesComeInOneBoxOverTheWindow_data();
    void startUpMessagesComeInOneBoxOverTheWindow();
    void dialogsAskWithQtBoxes_data();
    void dialogsAskWithQtBoxes();
    void enterGivesTheQuestionsDefaultAnswer_data();
    void enterGivesTheQuestionsDefaultAnswer();
};

namespace {

// "checked" or "unchecked" for a checkable button, and empty for anything else, so labels and push
// buttons match the empty checked column.
QString state(QWidget* w) {
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
        return button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    return QString();
}

// The accessible name assistive tools read for a widget.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    // A widget with no accessible interface gives an empty name, which the assertions then catch.
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

void WindowTest::opensWithTheInitialSettings_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("checked");

    // Each row gives an object name, the text shown, whether the control is enabled and its check
    // state. The indexed names, such as Flag_Check(0), are single elements of an array of
    // controls.
    QTest::newRow("long map names") << "LMap_Option"
                                    << "Use long map names" << true << "checked";
    QTest::newRow("short map names") << "SMap_Option"
                                     << "Use short map names" << true << "unchecked";
    QTest::newRow("launch type, exe") << "ExeLaunch_Option"
                                      << "Launch using the 'quake2.exe' file" << true << "unchecked";
    QTest::newRow("launch type, batch") << "BatchLaunch_Option"
                                        << "Launch using a batch file" << true << "unchecked";
    QTest::newRow("style") << "DM_Option"
                           << "Deathmatch" << true << "unchecked";
    QTest::newRow("spawn") << "SpawnRandom_Option"
                           << "Spawn Random Bots" << true << "unchecked";
    QTest::newRow("cycle names") << "CycleLongNames_Option"
                                 << "Use Long Map Names" << true << "unchecked";
    QTest::newRow("view") << "ViewDMTP_Option"
                          << "View Deathmatch / Teamplay Maps" << true << "checked";
    QTest::newRow("launch") << "Launch_Com"
                            << "Launch!! " << false << "";
    QTest::newRow("add phrase") << "AddChat_Com"
                                << "Add New Phrase" << false << "";
    QTest::newRow("edit phrase") << "EditChat_Com"
                                 << "Edit Existing Phrase" << false << "";
    QTest::newRow("delete phrase") << "DeleteChat_Com"
                                   << "Delete Phrase" << false << "";
    QTest::newRow("edit map") << "Edit_Com"
                              << "Edit Map" << false << "";
    QTest::newRow("delete map") << "Delete_Com"
                                << "Delete Map" << false << "";
    QTest::newRow("save map") << "AddMap_Com"
                              << "Save Map" << false << "";
    QTest::newRow("cancel") << "Cancel_Com"
                            << "Cancel" << false << "";
    QTest::newRow("remove") << "Remove_Com"
                            << "<< Remove" << true << "";
    QTest::newRow("reset") << "ResetMaps_Com"
                           << "Reset all map data to default values" << true << "";
    QTest::newRow("flag 0") << "Flag_Check(0)"
                            << "No Health" << true << "unchecked";
    QTest::newRow("flag 18") << "Flag_Check(18)"
                             << "CTF: No Tech Powerups" << true << "unchecked";
    QTest::newRow("vwep") << "UseVWep_Check"
                          << "Use View Weapons (VWep) Mod" << true << "unchecked";
    QTest::newRow("label") << "TPBotNum_Label"
                           << "Maximum number of players per team:" << true << "";
    QTest::newRow("found label") << "ExeFound_Label"
                                 << "" << true << "";
    QTest::newRow("frame") << "Exec_Frame"
                           << "Quake2 Launch Options" << true << "";
}

void WindowTest::opensWithTheInitialSettings() {
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(QString, checked);
    UiRig rig;
    // The window opens on its first page, with the version in its title.
    MainWindow& window = rig.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Skarnhold - v1.06"));
    QCOMPARE(window.tabs()->currentIndex(), 0);
    QWidget* w = rig.widget(widget);
    QVERIFY(w);
    QString shown;
    // The shown text comes from a button's text, a label's text or a group box's title. Other
    // widget types leave it empty.
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        shown = button->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
        shown = label->text();
    else if (auto* frame = qobject_cast<QGroupBox*>(w))
        shown = frame->title();
    QCOMPARE(shown, text);
    QCOMPARE(w->isEnabled(), enabled);
    QCOMPARE(state(w), checked);
}

void WindowTest::everyControlHasItsWidget() {
    UiRig rig;
    MainWindow& window = rig.show();
    // Every page is visited first, because pages are built only when visited. Afterwards, each
    // logic control must have exactly one widget of its name: none means a missing widget, and two
    // means a duplicate.
    visitEveryPage(window);
    for (Control* control : rig.f().controls())
        QVERIFY2(window.findChildren<QWidget*>(control->name()).size() == 1, qPrintable(control->name()));
    auto* launch = window.findChild<QAbstractButton*>(QStringLiteral("Launch_Com"));
    QCOMPARE(launch->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(launch->font().pointSize(), 12);
    QVERIFY(launch->font().bold() && launch->font().italic());
    auto* commandLine = window.findChild<QPlainTextEdit*>(QStringLiteral("CommLine_Text"));
    // The command line never wraps and always has a horizontal scroll bar, so a long command stays
    // on one line.
    QCOMPARE(commandLine->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(commandLine->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(window.findChild<QPlainTextEdit*>(QStringLiteral("Batch_Text"))->isReadOnly());
    QCOMPARE(window.findChild<QMenu*>(QStringLiteral("Help_Menu"))->title(), QStringLiteral("&Help"));
    QCOMPARE(window.findChild<QAction*>(QStringLiteral("About_MenuItem"))->text(), QStringLiteral("&About"));
    // The window can't be maximised.
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
}

// Opening the window makes only the page in view. Another page is made on its first visit and shows what
// its controls hold by then; a focus move by the logic to a control of a page not made yet makes it.
void WindowTest::pagesAreMadeOnTheirFirstVisit() {
    UiRig rig;
    MainWindow& window = rig.show();
    // Only the first page's widgets exist; those of page 1 are not built yet.
    QVERIFY(window.findChild<QWidget*>(QStringLiteral("Dir1")));
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("TimeLimit_Text")));
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("Map_List")));

    // Values set on the logic controls before their page exists must appear when it is built: the
    // text, both list items and the selected row.
    rig.f().TimeLimit_Text.setText(QStringLiteral("25"));
    rig.f().Map_List.addItems({QStringLiteral("q2dm1"), QStringLiteral("q2dm2")});
    rig.f().Map_List.setListIndex(1);
    window.tabs()->setCurrentIndex(1);
    auto* limit = window.findChild<QLineEdit*>(QStringLiteral("TimeLimit_Text"));
    QVERIFY(limit && limit->isVisible());
    QCOMPARE(limit->text(), QStringLiteral("25"));
    auto* maps = window.findChild<QListWidget*>(QStringLiteral("Map_List"));
    QCOMPARE(maps->count(), 2);
    QCOMPARE(maps->currentRow(), 1);

    // MapCode_Text still doesn't exist, even though page 1 has been built.
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("MapCode_Text")));
    rig.f().Launch_Com.setEnabled(true);
    // The Launch click moves focus to a control whose widget doesn't exist yet. Its widget must
    // then be built on demand.
    rig.f().Launch_Com.Click = [&rig] { rig.f().setFocus(rig.f().MapCode_Text); };
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("Launch_Com")), Qt::LeftButton);
    QVERIFY(window.findChild<QWidget*>(QStringLiteral("MapCode_Text")));
    QCOMPARE(window.tabs()->currentIndex(), 1);
}

// The program's icon is offered in the usual sizes and drawn at the one asked for, opaque in its middle.
void WindowTest::windowIconIsDrawnAtEverySizeAsked() {
    UiRig rig;
    MainWindow& window = rig.show();
    const QIcon icon = window.windowIcon();
    QCOMPARE(
        icon.availableSizes(),
        (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    // Size 20 is not among them, so it checks that a size in between is drawn at exactly the size
    // asked for, not a listed size scaled or padded. The middle is opaque and the corner
    // transparent.
    for (int side : {16, 20, 48}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        QCOMPARE(qAlpha(image.pixel(side / 2, side / 2)), 255);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }
}

void WindowTest::aboutBoxOpensOnceAndClosesWithEnterOrEscape_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void WindowTest::aboutBoxOpensOnceAndClosesWithEnterOrEscape() {
    QFETCH(int, key);
    UiRig rig;
    MainWindow& window = rig.show();
    QAction* about = window.findChild<QAction*>(QStringLiteral("About_MenuItem"));
    // Triggering twice must not open a second box; the search below finds only one visible
    // About_Form.
    about->trigger();
    about->trigger();
    QList<QWidget*> boxes;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("About_Form") && top->isVisible())
            boxes.append(top);
    QCOMPARE(boxes.size(), 1);
    auto* box = qobject_cast<AboutForm*>(boxes.first());
    QCOMPARE(box->windowTitle(), QStringLiteral("About Skarnhold"));
    // The box is modeless: the main window stays enabled behind it.
    QVERIFY(!box->isModal());
    QVERIFY(window.isEnabled());
    QCOMPARE(box->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Skarnhold"));
    QCOMPARE(box->findChild<QLabel*>(QStringLiteral("FrontEnd_Label"))->text(),
             QStringLiteral(" - Front End for Quake2 Bots"));
    QCOMPARE(box->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version: 1.06"));
    QVERIFY(box->findChild<QLabel*>(QStringLiteral("SupportedBots_Label"))
                ->text()
                .contains(QLatin1String("Eraser Bot")));
    // Keys reach the box only once it is the active window.
    QVERIFY(QTest::qWaitForWindowActive(box));
    const QPointer<AboutForm> guard(box);
    QTest::keyClick(box, Qt::Key(key));
    // The QPointer becomes null once the box is deleted, so the key must have closed it and freed
    // it.
    QTRY_VERIFY(!guard);
    // After the box is gone, the window no longer holds it, and a new trigger makes a fresh one.
    QVERIFY(!window.aboutBox());
    about->trigger();
    QVERIFY(window.aboutBox() && window.aboutBox()->isVisible());
}

// Closing the main window leaves an open About box open, and it keeps the program running.
void WindowTest::aboutBoxOutlivesTheMainWindow() {
    UiRig rig;
    MainWindow& window = rig.show();
    window.showAbout();
    QPointer<AboutForm> box = window.aboutBox();
    // WA_QuitOnClose makes the box count as a window that keeps the application alive.
    // initTestCase turned off quitting on the last window, so the test run continues anyway.
    QVERIFY(box->testAttribute(Qt::WA_QuitOnClose));
    window.close();
    QApplication::processEvents();
    QVERIFY(box && box->isVisible());
    // OK closes the box and deletes it, which clears the QPointer.
    box->okButton()->click();
    QTRY_VERIFY(!box);
}

// Every control is named for assistive tools by its caption, by the label in front of it, or (the
// lists and selectors that have neither) by what it holds.
void WindowTest::accessibleNamesAreCaptionsOrLabels() {
    UiRig rig;
    MainWindow& window = rig.show();
    visitEveryPage(window);
    QHash<QWidget*, QString> labelled;
    // Maps each widget that a label is a buddy of to that label's text.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy())
            labelled.insert(label->buddy(), label->text());
    // A floor on the count, so that losing the buddies can't make the label branch below vacuous.
    QVERIFY(labelled.size() >= 20);
    for (Control* control : rig.f().controls()) {
        QWidget* w = window.findChild<QWidget*>(control->name());
        // On Linux Qt reports a combo box's text as its name once it holds one, and its label through a
        // relation; the name it is given is what assistive tools read there.
        const QString name = qobject_cast<QComboBox*>(w) ? w->accessibleName() : accessibleName(w);
        // The rule in order of precedence: a buddy label's text, then the control's own caption,
        // then at least some non-empty name.
        if (labelled.contains(w))
            QCOMPARE(name, labelled.value(w));
        else if (!control->caption().isEmpty())
            QCOMPARE(name, control->caption());
        else
            QVERIFY2(!name.isEmpty(), qPrintable(control->name()));
    }
    QStringList tabs;
    // The tabs sit on several row bars; rowBar gives null past the last row, which ends the loop.
    for (int row = 0; window.tabs()->rowBar(row); ++row) {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.tabs()->rowBar(row));
        for (int i = 0; i < bar->childCount(); ++i)
            if (bar->child(i)->role() == QAccessible::PageTab)
                tabs << bar->child(i)->text(QAccessible::Name);
    }
    QCOMPARE(tabs, (QStringList{"Quake Config", "Game Config", "Game Style", "Deathmatch Flags", "Bot Config",
                                "Chat Editor", "Map Cycle", "Available Maps"}));
    // The drive selectors by the frame they serve, not by the drive they show.
    QCOMPARE(accessibleName(window.findChild<QWidget*>(QStringLiteral("Drive1"))),
             QStringLiteral("Quake2 Directory drive"));
    QCOMPARE(accessibleName(window.findChild<QWidget*>(QStringLiteral("Batch_Drive"))),
             QStringLiteral("Batch file drive"));
    QCOMPARE(accessibleName(window.findChild<QWidget*>(QStringLiteral("TimeLimit_Text"))),
             QStringLiteral("Time Limit:"));
    QCOMPARE(accessibleName(window.findChild<QWidget*>(QStringLiteral("Flag_Check(7)"))),
             QStringLiteral("Teams by Model"));
}

// From the tab rows, Tab walks the page in reading order, then the preset combo, then the command line. A
// group of option buttons is one stop, at its selected button; the arrow keys move within it.
void WindowTest::tabFollowsReadingOrder() {
    UiRig rig;
    MainWindow& window = rig.show();
    // Page 1 is shown and focus starts on the first tab row.
    window.tabs()->setCurrentIndex(1);
    window.tabs()->rowBar(0)->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // At most 20 presses, stopping after 16 stops, which is one more than the cycle's length, so
    // the return to TabRow1 is seen.
    for (int i = 0; i < 20 && visited.size() < 16; ++i) {
        QWidget* focus = QApplication::focusWidget();
        // Focus can land on an unnamed inner child of a control. Walking up to the nearest named
        // ancestor gives the control's name.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        visited << (focus ? focus->objectName() : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Of the option group, only the selected button, LMap_Option, is a stop. The cycle ends back
    // at the first tab row, so Tab wraps around.
    QCOMPARE(visited, (QStringList{"TabRow1", "TabRow2", "UseVWep_Check", "DynaLearn_Check",
                                   "ClientInfo_Check", "ClientCommands_Check", "BotChat_Check",
                                   "TimeLimit_Text", "FragLimit_Text", "Lag_Text", "LMap_Option", "Map_List",
                                   "UseBot_List", "Preset_Combo", "CommLine_Text", "TabRow1"}));
}

// Every control by Tab, and an option button by the arrow keys from the button of its group Tab stops at.
void WindowTest::everyEnabledControlIsReachableWithTab() {
    UiRig rig;
    MainWindow& window = rig.show();
    QSet<QString> controls;
    for (Control* control : rig.f().controls())
        controls.insert(control->name());
    for (int page = 0; page < window.tabs()->count(); ++page) {
        window.tabs()->setCurrentIndex(page);
        QApplication::processEvents();
        QSet<QString> expected;
        // The expected set for this page is every named control that takes Tab focus, is enabled
        // and would be visible within the window.
        for (QWidget* w : window.tabs()->page(page)->findChildren<QWidget*>())
            if (controls.contains(w->objectName()) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
                w->isVisibleTo(&window))
                expected.insert(w->objectName());
        QVERIFY(!expected.isEmpty());
        window.tabs()->rowBar(0)->setFocus(Qt::TabFocusReason);
        QSet<QString> reached;
        // Records every expected name on the focus widget's ancestor chain, since focus may sit in
        // a control's unnamed child.
        auto note = [&expected, &reached] {
            for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget())
                if (expected.contains(f->objectName()))
                    reached.insert(f->objectName());
        };
        // 80 presses is more than one full cycle of any page, so every stop is seen at least once.
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            note();
            // At an option button, each arrow key is tried to reach the other buttons of its
            // group. Focus then goes back to the stop, so the next Tab continues from the same
            // place in the cycle.
            if (QWidget* stop = QApplication::focusWidget(); qobject_cast<QRadioButton*>(stop)) {
                for (Qt::Key arrow : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up}) {
                    QTest::keyClick(stop, arrow);
                    note();
                    stop->setFocus(Qt::TabFocusReason);
                }
            }
        }
        QCOMPARE(reached, expected);
    }
}

void WindowTest::keysChangePages_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("page");
    const int ctrl = int(Qt::ControlModifier);
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    // Starting on page 1, forward keys lead to page 2 and backward keys to page 0.
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << 2;
    // A real Ctrl+Shift+Tab arrives in either form, depending on the keyboard layer.
    QTest::newRow("Ctrl+Shift+Tab as Tab") << int(Qt::Key_Tab) << ctrlShift << 0;
    QTest::newRow("Ctrl+Shift+Tab as Backtab") << int(Qt::Key_Backtab) << ctrlShift << 0;
    QTest::newRow("Ctrl+PageDown") << int(Qt::Key_PageDown) << ctrl << 2;
    QTest::newRow("Ctrl+PageUp") << int(Qt::Key_PageUp) << ctrl << 0;
}

// From the second page, in whatever control the focus is.
void WindowTest::keysChangePages() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, page);
    UiRig rig;
    MainWindow& window = rig.show();
    // Giving focus to a control on page 1 brings that page into view, which the next line checks.
    rig.widget(QStringLiteral("BotChat_Check"))->setFocus();
    QCOMPARE(window.tabs()->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.tabs()->currentIndex(), page);
    // Round the end: back from the first page to the last, on from the last to the first.
    window.tabs()->setCurrentIndex(page == 0 ? 0 : 7);
    QTest::keyClick(window.tabs()->rowBar(0), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.tabs()->currentIndex(), page == 0 ? 7 : 0);
    // Only the row of the current page holds it as current.
    QCOMPARE(window.tabs()->rowBar(page == 0 ? 1 : 0)->currentIndex(), page == 0 ? 3 : 0);
}

// A row keeps a current tab while the other row is in view; a click on it must still show its page.
void WindowTest::clickOnTheKeptTabOfTheOtherRowShowsItsPage() {
    UiRig rig;
    MainWindow& window = rig.show();
    // Showing page 5 makes tab 1 of the second row current there. That row keeps it when page 1,
    // on the first row, is shown next.
    window.tabs()->setCurrentIndex(5);
    window.tabs()->setCurrentIndex(1);
    QTabBar* second = window.tabs()->rowBar(1);
    QCOMPARE(second->currentIndex(), 1);
    // A QTabBar emits no change when its current tab is clicked again, so the window must act on
    // the click itself to show page 5.
    QTest::mouseClick(second, Qt::LeftButton, {}, second->tabRect(1).center());
    QCOMPARE(window.tabs()->currentIndex(), 5);
}

void WindowTest::enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void WindowTest::enterPressesTheFocusedButton() {
    QFETCH(int, key);
    UiRig rig;
    MainWindow& window = rig.show();
    int launches = 0;
    rig.f().Launch_Com.Click = [&launches] { ++launches; };
    rig.f().Launch_Com.setEnabled(true);
    auto* launch = window.findChild<QAbstractButton*>(QStringLiteral("Launch_Com"));
    launch->setFocus();
    // Enter arrives from the keypad, so it is sent with KeypadModifier, as real keypad presses
    // are.
    QTest::keyClick(launch, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(launches, 1);
    // With a modifier it is no press.
    QTest::keyClick(launch, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(launches, 1);
}

void WindowTest::helpMenuOpensWithItsAccessKeyAndF1ShowsAbout() {
    UiRig rig;
    MainWindow& window = rig.show();
    rig.widget(QStringLiteral("BotChat_Check"))->setFocus();
    // F1 opens About from whatever control has the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QTRY_VERIFY(window.aboutBox() && window.aboutBox()->isVisible());
    window.aboutBox()->close();
    // The About box took activation, so the main window must be active again before Alt+H can
    // reach its menu bar.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* help = window.findChild<QMenu*>(QStringLiteral("Help_Menu"));
    // Alt+H works through the access key of the menu's "&Help" title.
    QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(help->isVisible());
    help->close();
}

void WindowTest::optionButtonsAreRadioButtonsForAssistiveTools() {
    UiRig rig;
    MainWindow& window = rig.show();
    QWidget* longNames = rig.widget(QStringLiteral("LMap_Option"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(longNames);
    QCOMPARE(face->role(), QAccessible::RadioButton);
    QVERIFY(face->state().checked);
    // A group may still show none selected, and the user's click selects through the control.
    rig.f().LMap_Option.setValue(false);
    QVERIFY(!qobject_cast<QRadioButton*>(longNames)->isChecked());
    QVERIFY(
        !qobject_cast<QRadioButton*>(window.findChild<QWidget*>(QStringLiteral("SMap_Option")))->isChecked());
    // A click on the other button of the group reaches the logic: short names set, long names
    // cleared.
    QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("SMap_Option")), Qt::LeftButton);
    QVERIFY(rig.f().SMap_Option.value());
    QVERIFY(!rig.f().LMap_Option.value());
}

// The check of the game folder is read out as its text; while it fails, the page says how to choose one.
void WindowTest::directoryCheckExposesItsTextAndHintsWhileIncorrect() {
    UiRig rig;
    MainWindow& window = rig.show();
    auto* check = window.findChild<QLabel*>(QStringLiteral("ExeFound_Label"));
    auto* hint = window.findChild<QLabel*>(QStringLiteral("DirHint_Label"));
    // While its caption is empty, the check label reads as "Directory check". Once it has a
    // caption, the caption is read.
    QCOMPARE(accessibleName(check), QStringLiteral("Directory check"));
    QVERIFY(!hint->isVisible());

    // The hint appears only for the incorrect caption and hides again for the correct one.
    rig.f().ExeFound_Label.setCaption(QStringLiteral("Incorrect directory!!!"));
    QCOMPARE(accessibleName(check), QStringLiteral("Incorrect directory!!!"));
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("Double-click your Quake 2 folder, the one holding quake2.exe"));

    rig.f().ExeFound_Label.setCaption(QStringLiteral("Correct directory"));
    QCOMPARE(accessibleName(check), QStringLiteral("Correct directory"));
    QVERIFY(!hint->isVisible());
}

// Assistive tools read the tick of an entry from the list, whoever set it.
void WindowTest::tickingAnEntryAnnouncesItsState() {
    UiRig rig;
    // Items are added before the window exists, so the widget is filled from the logic control
    // when built.
    rig.f().DMSpawn_List.addItems({QStringLiteral("Slash"), QStringLiteral("Hitman")});
    rig.show();
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(rig.widget(QStringLiteral("DMSpawn_List")));
    // The tick of a row is read from the accessible table cell in column 0, as assistive tools see
    // it.
    auto ticked = [list](int row) { return list->tableInterface()->cellAt(row, 0)->state().checked; };
    QVERIFY(!ticked(1));
    // Ticking through the logic, not by a click, must still reach the accessible state, and only
    // for that row.
    rig.f().DMSpawn_List.setChecked(1, true);
    QVERIFY(ticked(1));
    QVERIFY(!ticked(0));
    rig.f().DMSpawn_List.setChecked(1, false);
    QVERIFY(!ticked(1));
}

// Every control a player sets or presses says in a tip what it does, and assistive tools read the same.
void WindowTest::everyControlExplainsItselfInATip() {
    UiRig rig;
    MainWindow& window = rig.show();
    visitEveryPage(window);
    for (Control* control : rig.f().controls()) {
        // Labels and frames are only shown, not set or pressed, so they need no tip.
        if (dynamic_cast<Label*>(control) || dynamic_cast<Frame*>(control))
            continue;
        QWidget* w = window.findChild<QWidget*>(control->name());
        // More than 20 characters rules out a tip that just repeats a short caption.
        QVERIFY2(w->toolTip().size() > 20, qPrintable(control->name()));
        // The accessible description is exactly the tip.
        QCOMPARE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description), w->toolTip());
    }
    // What each flag does in the game, not its caption again.
    QCOMPARE(
        window.findChild<QWidget*>(QStringLiteral("Flag_Check(12)"))->toolTip(),
        QStringLiteral("A player who reaches the map's exit ends the match; without it the exit kills."));
    // What the box does with an empty value, as leaving it does.
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Lag_Text"))->toolTip(),
             QStringLiteral("Your own network delay in milliseconds (1 to 999), which the bots take into "
                            "account. Use 1 when you play on this computer: an empty box or 0 becomes 1 when "
                            "you leave it."));
    // While disabled, the program's reason is the tip.
    rig.f().CTF_Option.setToolTip(QStringLiteral("CTF is not installed for the Eraser Bot"));
    rig.f().CTF_Option.setEnabled(false);
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("CTF_Option"))->toolTip(),
             QStringLiteral("CTF is not installed for the Eraser Bot"));
    rig.f().CTF_Option.setEnabled(true);
    QVERIFY(window.findChild<QWidget*>(QStringLiteral("CTF_Option"))
                ->toolTip()
                .startsWith(QStringLiteral("Two teams")));
}

void WindowTest::failedWriteShowsInTheStatusLine() {
    UiRig rig;
    MainWindow& window = rig.show();
    auto* line = window.statusBar()->findChild<QLabel*>(QStringLiteral("WriteStatus_Label"));
    QVERIFY(line);
    QCOMPARE(line->text(), QString());
    const QString file = QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg");
    // A failed write shows its message in the status line, and no dialog opens.
    rig.f().reportWrite(file, Status::failure(QStringLiteral("Cannot write C:\\Quake2\\eraser\\launcher.cfg: "
                                                             "Permission denied")));
    QCOMPARE(line->text(),
             QStringLiteral("Cannot write C:\\Quake2\\eraser\\launcher.cfg: Permission denied"));
    QVERIFY(line->isVisible());
    QVERIFY(rig.dialogs.messages().isEmpty());
    // A later successful write of the same file clears the line.
    rig.f().reportWrite(file, Status::success());
    QCOMPARE(line->text(), QString());
}

void WindowTest::closingRunsShutDownOnce() {
    UiRig rig;
    MainWindow& window = rig.show();
    int unloads = 0;
    // onClose runs when the window closes; the count shows it runs only once for one close.
    window.onClose = [&unloads] { ++unloads; };
    QVERIFY(window.close());
    QCOMPARE(unloads, 1);
}

// The window fits a 1024x768 screen with room for its frame and a panel; and (also run at 200 % scale)
// every caption and label gets at least the room its text needs.
void WindowTest::fitsTheScreenWithoutClippingText() {
    UiRig rig;
    MainWindow& window = rig.show();
    visitEveryPage(window);
    // At most 1000x700 leaves 24 pixels of width and 68 of height on a 1024x768 screen for the
    // frame and a panel.
    QVERIFY2(window.minimumSizeHint().width() <= 1000 && window.minimumSizeHint().height() <= 700,
             qPrintable(QStringLiteral("%1x%2")
                            .arg(window.minimumSizeHint().width())
                            .arg(window.minimumSizeHint().height())));
    // At its minimum size, every visible label and button on every page must still get its own
    // minimum size hint.
    window.resize(window.minimumSizeHint());
    for (int page = 0; page < window.tabs()->count(); ++page) {
        window.tabs()->setCurrentIndex(page);
        QApplication::processEvents();
        // Pages are shown one at a time, and hidden widgets are skipped, so each page is checked
        // while it is in view.
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
                continue;
            const QSize need = w->minimumSizeHint();
            QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                     qPrintable(QStringLiteral("%1 is %2x%3, needs %4x%5")
                                    .arg(w->objectName())
                                    .arg(w->width())
                                    .arg(w->height())
                                    .arg(need.width())
                                    .arg(need.height())));
        }
    }
    QLineEdit* limit = rig.widget<QLineEdit>(QStringLiteral("TimeLimit_Text"));
    // The time limit box is wider than three digits as drawn in its own font.
    QVERIFY(limit->width() > limit->fontMetrics().horizontalAdvance(QStringLiteral("999")));
}

// No colour of the main window is fixed: a dark desktop palette gives a dark window.
void WindowTest::followsTheSystemPalette() {
    const QPalette before = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x12));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x36));
    // Widgets made after this take the dark palette as the application default.
    QApplication::setPalette(dark);
    {
        UiRig rig;
        MainWindow& window = rig.show();
        visitEveryPage(window);
        QCOMPARE(window.palette().color(QPalette::Window), dark.color(QPalette::Window));
        auto* commandLine = rig.widget<QPlainTextEdit>(QStringLiteral("CommLine_Text"));
        QCOMPARE(commandLine->palette().color(QPalette::Base), dark.color(QPalette::Base));
        auto* batch = rig.widget<QPlainTextEdit>(QStringLiteral("Batch_Text"));
        // The read-only batch box shows the Button colour behind its text, taken from the palette
        // rather than fixed.
        QCOMPARE(batch->viewport()->palette().color(batch->viewport()->backgroundRole()),
                 dark.color(QPalette::Button));
        for (QWidget* w : window.findChildren<QWidget*>()) {
            QVERIFY2(w->styleSheet().isEmpty(), qPrintable(w->objectName()));
            // No style sheet and no explicitly set palette on any widget, since either would pin
            // colours against the system.
            QVERIFY2(!w->testAttribute(Qt::WA_SetPalette), qPrintable(w->objectName()));
        }
    }
    QApplication::setPalette(before);
}

void WindowTest::dialogsAskWithQtBoxes_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("press");
    QTest::addColumn<QString>("answer");

    // Each row gives the call to make, the icon asked for, the button or result to give, and the
    // answer expected back. The input rows have no icon; it is not checked for them.
    QTest::newRow("message, error icon")
        << "message" << int(MessageIcon::Critical) << int(QMessageBox::Ok) << "";
    QTest::newRow("message, information icon")
        << "message" << int(MessageIcon::Information) << int(QMessageBox::Ok) << "";
    QTest::newRow("question, Yes") << "question" << int(MessageIcon::Question) << int(QMessageBox::Yes)
                                   << "yes";
    QTest::newRow("question, No") << "question" << int(MessageIcon::None) << int(QMessageBox::No) << "no";
    QTest::newRow("input, OK") << "input" << 0 << int(QDialog::Accepted) << "q2dm1";
    QTest::newRow("input, cancel") << "input" << 0 << int(QDialog::Rejected) << "";
}

void WindowTest::dialogsAskWithQtBoxes() {
    QFETCH(QString, kind);
    QFETCH(int, icon);
    QFETCH(int, press);
    QFETCH(QString, answer);
    // Maps the program's own icon values to Qt's, so the icon the box shows can be compared.
    static const QHash<int, QMessageBox::Icon> boxIcons{
        {int(MessageIcon::None), QMessageBox::NoIcon},
        {int(MessageIcon::Critical), QMessageBox::Critical},
        {int(MessageIcon::Information), QMessageBox::Information},
        {int(MessageIcon::Question), QMessageBox::Question}};

    QtDialogs dialogs;
    QString seenText, seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    // Each QtDialogs call below blocks in the box's own event loop. A zero timer fires inside that
    // loop, when the box is the active modal widget, and answers it.
    QTimer::singleShot(0, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            // Presses the standard button the row names, which closes the box and returns from the
            // blocking call.
            box->button(QMessageBox::StandardButton(press))->click();
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            seenText = input->labelText();
            seenTitle = input->windowTitle();
            // The input box gets "q2dm1" typed in and is closed with the row's result. A rejected
            // box gives an empty answer, not the typed text or the "base1" default.
            input->setTextValue(QStringLiteral("q2dm1"));
            input->done(press);
        }
    });
    QString got;
    if (kind == QLatin1String("message"))
        dialogs.message(QStringLiteral("That drive is currently unavailable"), QStringLiteral("Drive Error"),
                        MessageIcon(icon));
    else if (kind == QLatin1String("question"))
        got = dialogs.question(QStringLiteral("Are you sure?"), QStringLiteral("Drive Error"),
                               MessageIcon(icon))
                  ? QStringLiteral("yes")
                  : QStringLiteral("no");
    else
        got = dialogs.input(QStringLiteral("Map code:"), QStringLiteral("Drive Error"),
                            QStringLiteral("base1"));
    // A message returns nothing, so got stays empty, matching the empty answer in its rows.
    QCOMPARE(got, answer);
    QCOMPARE(seenTitle, QStringLiteral("Drive Error"));
    QVERIFY(!seenText.isEmpty());
    if (kind != QLatin1String("input"))
        QCOMPARE(seenIcon, boxIcons.value(icon));
}

// Start-up runs before the window is there: what it says waits, and comes in one box over the window, with
// the first question (the offer of a game folder found) when there is one.
void WindowTest::startUpMessagesComeInOneBoxOverTheWindow_data() {
    // asks says whether a question comes before release, and text, title and icon describe the one
    // combined box expected first.
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    // Held messages are joined with blank lines. The question, when there is one, is added to
    // them, and its title and icon are used for the whole box.
    QTest::newRow("welcome and the found folder")
        << true
        << "Welcome! You have successfully installed version 1.06.\n\nSaved path no longer exists!!!\n\n"
           "Use the Quake 2 folder found at C:\\Games\\Quake2?"
        << "Quake 2 Found" << int(QMessageBox::Question);
    // Without a question, the box has the first message's title and the Critical icon of the
    // second.
    QTest::newRow("no folder found: the messages alone")
        << false << "Welcome! You have successfully installed version 1.06.\n\nSaved path no longer exists!!!"
        << "Successful Install" << int(QMessageBox::Critical);
}

void WindowTest::startUpMessagesComeInOneBoxOverTheWindow() {
    QFETCH(bool, asks);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, icon);
    struct Box {
        QString text, title;
        QMessageBox::Icon icon;
        QWidget* parent;
    };
    QList<Box> boxes;
    QTimer watch;
    // Polls every 10 ms for a modal box, records what it shows and its parent, and presses Yes
    // where there is one, otherwise OK.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.append({box->text(), box->windowTitle(), box->icon(), box->parentWidget()});
            box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)->click();
        }
    });
    watch.start(10);
    QtDialogs dialogs;
    // Holding queues what is said instead of opening a box. Both messages come before the window
    // exists.
    dialogs.hold();
    dialogs.message(QStringLiteral("Welcome! You have successfully installed version 1.06."),
                    QStringLiteral("Successful Install"), MessageIcon::Information);
    dialogs.message(QStringLiteral("Saved path no longer exists!!!"), QStringLiteral("Path Error"),
                    MessageIcon::Critical);
    QWidget window;
    dialogs.setParentWindow(&window);
    window.show();
    // Showing the window alone opens nothing, so the held messages are still waiting.
    QCOMPARE(boxes.size(), 0);

    if (asks)
        QVERIFY(dialogs.question(QStringLiteral("Use the Quake 2 folder found at C:\\Games\\Quake2?"),
                                 QStringLiteral("Quake 2 Found"), MessageIcon::Question));
    // Release shows whatever is still held. In the question row everything has already been said,
    // so nothing more opens.
    dialogs.release();
    // Said once: later messages show at once, each in its box.
    dialogs.message(QStringLiteral("Later"), QStringLiteral("Later"), MessageIcon::Information);

    // Two boxes only: the combined one, parented to the window, and the later message on its own.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].text, text);
    QCOMPARE(boxes[0].title, title);
    QCOMPARE(int(boxes[0].icon), icon);
    QCOMPARE(boxes[0].parent, &window);
    QCOMPARE(boxes[1].text, QStringLiteral("Later"));
}

void WindowTest::enterGivesTheQuestionsDefaultAnswer_data() {
    QTest::addColumn<int>("preferred");
    QTest::addColumn<bool>("answer");
    // Each row gives the default answer the logic asks for and the answer Enter must return.
    QTest::newRow("Yes by default") << int(DefaultAnswer::Yes) << true;
    QTest::newRow("No by default, where Yes does harm") << int(DefaultAnswer::No) << false;
}

// Enter on a question presses the button the logic chose as the default, whichever has the focus first.
void WindowTest::enterGivesTheQuestionsDefaultAnswer() {
    QFETCH(int, preferred);
    QFETCH(bool, answer);
    QtDialogs dialogs;
    QString focused;
    // Runs inside the question's event loop. It notes which button is the default, then presses
    // Return on the box.
    QTimer::singleShot(0, this, [&focused] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        focused = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(dialogs.question(QStringLiteral("The match will not start as it is set up. Launch anyway?"),
                              QStringLiteral("Match Check"), MessageIcon::Warning, DefaultAnswer(preferred)),
             answer);
    // The default button is the one of the chosen answer, so Return gave the default whichever
    // button had the focus.
    QCOMPARE(focused, answer ? QStringLiteral("&Yes") : QStringLiteral("&No"));
}

// QTEST_MAIN builds a QApplication here because QtWidgets is linked, which the main window and
// dialogs need.
QTEST_MAIN(WindowTest)
#include "tst_window.moc"
