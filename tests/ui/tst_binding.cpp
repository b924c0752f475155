/*
 * Checks that each Main_Form control and the widget MainWindow builds for it stay two views of one
 * value. Every slot builds its own UiRig, sets handlers or items on the form, shows the window,
 * and then acts either as a user (mouse, keys, accessibility calls) or as code (setters on the
 * control). It then compares the control, the widget and a count of handler runs.
 * userActionAndCodeWrite runs one row per control kind: each row is a Case whose lambdas prepare,
 * act and read both sides back as text. The other slots each cover one behaviour: key filtering,
 * length limits, focus, batched redraws, stacked frames, captions and accessibility.
 */
#include "AboutForm.h"
#include "ControlWidgets.h"
#include "UiRig.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStyleOptionButton>
#include <QTest>
#include <functional>

// The widgets are a view of the form: a user's action on a widget reaches the control's user entry point
// (and so its handler) once, and a write from code shows in the widget without running anything twice.
class BindingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this _data slot first and runs userActionAndCodeWrite once per row it adds,
    // handing the row's values over through QFETCH.
    void userActionAndCodeWrite_data();
    void userActionAndCodeWrite();
    void keyPressHandlerSeesEveryKey();
    void typingStopsAtTheLimitButCodeTextShowsWhole();
    void focusRunsGotFocusAndLostFocusOnce();
    void logicMovesTheFocus();
    void oneActionRedrawsAListOnce();
    void styleFramesFollowTheFrontOne();
    void captionAndEnabledStateFollowTheControl();
    void assistiveToolsDriveTheControls();
};

namespace {

// Asks the button's own style where its check or radio indicator is drawn, so the click lands on
// the box itself and does not depend on the style's layout.
QPoint indicatorOf(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    return button->style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option,
                         button)
        .center();
}

// Mouse events of an item view go to its viewport, not the view, so the click is sent there at the
// centre of the row's rectangle; the widget is expected to be a QListWidget.
void clickRow(QWidget* widget, int row) {
    auto* view = qobject_cast<QListWidget*>(widget);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(row)).center());
}

// Searches every level of the tree for an exact text match in column 0 and returns the first hit,
// or nullptr when there is none.
QTreeWidgetItem* dirItem(QWidget* widget, const QString& text) {
    const auto found =
        qobject_cast<QTreeWidget*>(widget)->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Renders the widget as the current row, then each entry's text, with [x] or [ ] only on entries
// that carry a check state. For example, current row 1 with Blade checked gives "1 Ranger[ ]
// Blade[x]".
QString listState(const QListWidget* view) {
    QString state = QString::number(view->currentRow());
    for (int i = 0; i < view->count(); ++i) {
        const QListWidgetItem* item = view->item(i);
        state += QLatin1Char(' ') + item->text();
        if (item->data(Qt::CheckStateRole).isValid())
            state += item->checkState() == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    }
    return state;
}

// The same format read from the control, so that model and view strings can be compared directly;
// every entry gets a mark when the list is checkable. An emptied list gives just its index, "-1".
QString listState(const ListBox& list) {
    QString state = QString::number(list.listIndex());
    for (int i = 0; i < list.count(); ++i) {
        state += QLatin1Char(' ') + list.item(i);
        if (list.checkable())
            state += list.isChecked(i) ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    }
    return state;
}

// Reads the full path stored on the current tree item under DirView::PathRole, which uses the same
// form as the control's path(), e.g. "C:\Quake2\eraser"; gives an empty string when nothing is
// current.
QString dirState(QWidget* widget) {
    auto* tree = qobject_cast<QTreeWidget*>(widget);
    QTreeWidgetItem* current = tree->currentItem();
    return current ? current->data(0, DirView::PathRole).toString() : QString();
}

// One kind of control: how to prepare it, what the user does on its widget, and how the control and the
// widget are read back as text.
struct Case {
    // Object name of the widget, passed to UiRig::widget, e.g. "Flag_Check(13)" for element 13 of
    // a control array.
    QString widget;
    // Receives the test's run counter by reference, so the handlers it installs can count into it.
    std::function<void(UiRig&, int& runs)> prepare;
    std::function<void(QWidget*)> act;
    // Reads the control side as text; view reads the widget side in the same format so that both
    // compare against one expected string.
    std::function<QString(Main_Form&)> model;
    std::function<QString(QWidget*)> view;
    // The write from code whose effect the second half of the test checks.
    std::function<void(Main_Form&)> write;
};

} // namespace

// Lets Case live in a QVariant, which QTest::addColumn<Case> and QFETCH need.
Q_DECLARE_METATYPE(Case)

void BindingTest::userActionAndCodeWrite_data() {
    // The expected run counts are cumulative: runsAfterWrite includes the runs made by the user's
    // action.
    QTest::addColumn<Case>("kind");
    QTest::addColumn<QString>("afterUser");
    QTest::addColumn<int>("runsAfterUser");
    QTest::addColumn<QString>("afterWrite");
    QTest::addColumn<int>("runsAfterWrite");

    // QString::number on the bool gives "1" or "0", the same form the control rows use for value()
    // and enabled().
    auto checkView = [](QWidget* w) {
        return QString::number(qobject_cast<QAbstractButton*>(w)->isChecked());
    };
    auto clickIndicator = [](QWidget* w) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        QTest::mouseClick(button, Qt::LeftButton, {}, indicatorOf(button));
    };

    // The user's click checks the box and runs Click once; setValue(0) from code unchecks it and
    // runs Click again, for 2 in all.
    QTest::newRow("check box") << Case{QStringLiteral("BotChat_Check"),
                                       [](UiRig& r, int& runs) {
                                           r.f().BotChat_Check.Click = [&runs] { ++runs; };
                                       },
                                       clickIndicator,
                                       [](Main_Form& f) { return QString::number(f.BotChat_Check.value()); },
                                       checkView,
                                       [](Main_Form& f) { f.BotChat_Check.setValue(0); }}
                               << "1" << 1 << "0" << 2;

    // An element of a control array binds like a single control, through a widget named with its
    // index.
    QTest::newRow("check box of the flag array")
        << Case{QStringLiteral("Flag_Check(13)"),
                [](UiRig& r, int& runs) { r.f().Flag_Check[13].Click = [&runs] { ++runs; }; },
                clickIndicator,
                [](Main_Form& f) { return QString::number(f.Flag_Check[13].value()); },
                checkView,
                [](Main_Form& f) { f.Flag_Check[13].setValue(0); }}
        << "1" << 1 << "0" << 2;

    // Selecting the other button of the group from code runs only that button's handler.
    QTest::newRow("option button") << Case{
                                          QStringLiteral("SMap_Option"),
                                          [](UiRig& r, int& runs) {
                                              // The weights tell which handler ran: 11 is SMap's
                                              // run from the user's click (1) plus one run of
                                              // LMap's handler from the code write (10).
                                              // SMap_Option reading "0" shows the group cleared
                                              // it.
                                              r.f().SMap_Option.Click = [&runs] { ++runs; };
                                              r.f().LMap_Option.Click = [&runs] { runs += 10; };
                                          },
                                          clickIndicator,
                                          [](Main_Form& f) { return QString::number(f.SMap_Option.value()); },
                                          checkView,
                                          [](Main_Form& f) { f.LMap_Option.setValue(true); }}
                                   << "1" << 1 << "0" << 11;

    // Clicking row 1 makes it current and runs Click once; setListIndex(2) from code moves the row
    // and runs Click a second time.
    QTest::newRow("list box") << Case{QStringLiteral("Map_List"),
                                      [](UiRig& r, int& runs) {
                                          r.f().Map_List.addItems({QStringLiteral("The Edge"),
                                                                   QStringLiteral("The Pits"),
                                                                   QStringLiteral("Lava Tomb")});
                                          r.f().Map_List.Click = [&runs] { ++runs; };
                                      },
                                      [](QWidget* w) { clickRow(w, 1); },
                                      [](Main_Form& f) { return listState(f.Map_List); },
                                      [](QWidget* w) { return listState(qobject_cast<QListWidget*>(w)); },
                                      [](Main_Form& f) { f.Map_List.setListIndex(2); }}
                              << "1 The Edge The Pits Lava Tomb" << 1 << "2 The Edge The Pits Lava Tomb" << 2;

    // A click anywhere on an entry of a check-box list toggles it, as the control does.
    QTest::newRow("check-box list")
        << Case{QStringLiteral("RedTeam_List"),
                [](UiRig& r, int& runs) {
                    // Clicking Blade both checks it and makes row 1 current; setChecked(1, false)
                    // from code unchecks it and runs Click again, and row 1 stays current.
                    r.f().RedTeam_List.addItems({QStringLiteral("Ranger"), QStringLiteral("Blade")});
                    r.f().RedTeam_List.Click = [&runs] { ++runs; };
                },
                [](QWidget* w) { clickRow(w, 1); },
                [](Main_Form& f) { return listState(f.RedTeam_List); },
                [](QWidget* w) { return listState(qobject_cast<QListWidget*>(w)); },
                [](Main_Form& f) { f.RedTeam_List.setChecked(1, false); }}
        << "1 Ranger[ ] Blade[x]" << 1 << "1 Ranger[ ] Blade[ ]" << 2;

    QTest::newRow("check-box list, Space")
        << Case{QStringLiteral("DMSpawn_List"),
                [](UiRig& r, int& runs) {
                    // Click is installed before the list is filled and a row selected, so runs is
                    // zeroed afterwards; only the Space key and the write are counted.
                    r.f().DMSpawn_List.Click = [&runs] { ++runs; };
                    r.f().DMSpawn_List.addItems({QStringLiteral("Ranger"), QStringLiteral("Blade")});
                    r.f().DMSpawn_List.setListIndex(0);
                    runs = 0;
                },
                [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); },
                [](Main_Form& f) { return listState(f.DMSpawn_List); },
                [](QWidget* w) { return listState(qobject_cast<QListWidget*>(w)); },
                [](Main_Form& f) { f.DMSpawn_List.setChecked(1, true); }}
        << "0 Ranger[x] Blade[ ]" << 1 << "0 Ranger[x] Blade[x]" << 2;

    QTest::newRow("list box, arrow key")
        << Case{QStringLiteral("JoinTeam_List"),
                [](UiRig& r, int& runs) {
                    // Same order as the Space row: handler first, then setup, then the counter is
                    // reset.
                    r.f().JoinTeam_List.Click = [&runs] { ++runs; };
                    r.f().JoinTeam_List.addItems({QStringLiteral("Red"), QStringLiteral("Blue")});
                    r.f().JoinTeam_List.setListIndex(0);
                    runs = 0;
                },
                [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); },
                [](Main_Form& f) { return listState(f.JoinTeam_List); },
                [](QWidget* w) { return listState(qobject_cast<QListWidget*>(w)); },
                [](Main_Form& f) { f.JoinTeam_List.clear(); }}
        << "1 Red Blue" << 1 << "-1" << 1;

    // Picking an entry runs the handler; setting the text from code runs nothing.
    QTest::newRow("combo box, pick")
        << Case{QStringLiteral("BotSkill_Combo"),
                [](UiRig& r, int& runs) {
                    // Down picks an entry, and the expected text is the first one, "Auto". Setting
                    // a text that is not in the list, "2", shows on both sides and runs nothing,
                    // so the count stays at 1.
                    r.f().BotSkill_Combo.addItems(
                        {QStringLiteral("Auto"), QStringLiteral("0"), QStringLiteral("1")});
                    r.f().BotSkill_Combo.Click = [&runs] { ++runs; };
                },
                [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); },
                [](Main_Form& f) { return f.BotSkill_Combo.text(); },
                [](QWidget* w) { return qobject_cast<QComboBox*>(w)->currentText(); },
                [](Main_Form& f) { f.BotSkill_Combo.setText(QStringLiteral("2")); }}
        << "Auto" << 1 << "2" << 1;

    QTest::newRow("combo box, typing")
        << Case{QStringLiteral("FreeClients_Combo"),
                [](UiRig& r, int& runs) {
                    // Typing into the editable combo changes its text without running Click (0
                    // runs); picking entry 1 from code shows "1" and runs Click once.
                    r.f().FreeClients_Combo.addItems({QStringLiteral("0"), QStringLiteral("1")});
                    r.f().FreeClients_Combo.Click = [&runs] { ++runs; };
                },
                [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("12")); },
                [](Main_Form& f) { return f.FreeClients_Combo.text(); },
                [](QWidget* w) { return qobject_cast<QComboBox*>(w)->currentText(); },
                [](Main_Form& f) { f.FreeClients_Combo.setListIndex(1); }}
        << "12" << 0 << "1" << 1;

    // Change runs for each edit, whichever side makes it: once for the typed "Q" and once more for
    // setText.
    QTest::newRow("text box")
        << Case{QStringLiteral("FullName_Text"),
                [](UiRig& r, int& runs) { r.f().FullName_Text.Change = [&runs] { ++runs; }; },
                [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("Q")); },
                [](Main_Form& f) { return f.FullName_Text.text(); },
                [](QWidget* w) { return qobject_cast<QLineEdit*>(w)->text(); },
                [](Main_Form& f) { f.FullName_Text.setText(QStringLiteral("The Edge")); }}
        << "Q" << 1 << "The Edge" << 2;

    // The same contract as the single-line box, with a QPlainTextEdit as the widget.
    QTest::newRow("multi-line text box")
        << Case{QStringLiteral("CommLine_Text"),
                [](UiRig& r, int& runs) { r.f().CommLine_Text.Change = [&runs] { ++runs; }; },
                [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("+")); },
                [](Main_Form& f) { return f.CommLine_Text.text(); },
                [](QWidget* w) { return qobject_cast<QPlainTextEdit*>(w)->toPlainText(); },
                [](Main_Form& f) { f.CommLine_Text.setText(QStringLiteral("quake2.exe +set game eraser")); }}
        << "+" << 1 << "quake2.exe +set game eraser" << 2;

    // A click runs Click once; disabling from code reaches the widget and runs nothing, so the
    // count stays at 1.
    QTest::newRow("button") << Case{QStringLiteral("AddNewBot_Com"),
                                    [](UiRig& r, int& runs) {
                                        r.f().AddNewBot_Com.Click = [&runs] { ++runs; };
                                    },
                                    [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); },
                                    [](Main_Form& f) { return QString::number(f.AddNewBot_Com.enabled()); },
                                    [](QWidget* w) { return QString::number(w->isEnabled()); },
                                    [](Main_Form& f) { f.AddNewBot_Com.setEnabled(false); }}
                            << "1" << 1 << "0" << 1;

    QTest::newRow("drive box") << Case{QStringLiteral("Drive1"),
                                       [](UiRig& r, int& runs) {
                                           // Starting on c: and then resetting runs means Down
                                           // moves to d:, the rig's second drive, and counts once;
                                           // setting c: back from code counts again.
                                           r.f().Drive1.Change = [&runs] { ++runs; };
                                           r.f().Drive1.setDrive(QStringLiteral("c:"));
                                           runs = 0;
                                       },
                                       [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); },
                                       [](Main_Form& f) { return f.Drive1.drive(); },
                                       [](QWidget* w) { return qobject_cast<QComboBox*>(w)->currentText(); },
                                       [](Main_Form& f) { f.Drive1.setDrive(QStringLiteral("c:")); }}
                               << "d:" << 1 << "c:" << 2;

    QTest::newRow("directory box, double click")
        << Case{QStringLiteral("Dir1"),
                [](UiRig& r, int& runs) {
                    // Two child folders under C:\Quake2, so "eraser" appears as an item of the
                    // tree once the path is set; the setPath run is then cleared from the count.
                    r.folder(QStringLiteral("Quake2/eraser"));
                    r.folder(QStringLiteral("Quake2/baseq2"));
                    r.f().Dir1.Change = [&runs] { ++runs; };
                    r.f().Dir1.setPath(QStringLiteral("C:\\Quake2"));
                    runs = 0;
                },
                [](QWidget* w) {
                    auto* tree = qobject_cast<QTreeWidget*>(w);
                    const QRect at = tree->visualItemRect(dirItem(w, QStringLiteral("eraser")));
                    // A double-click on a folder enters it, making it the control's path and
                    // running Change once.
                    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at.center());
                },
                [](Main_Form& f) { return f.Dir1.path(); },
                dirState,
                [](Main_Form& f) { f.Dir1.setPath(QStringLiteral("C:\\")); }}
        << "C:\\Quake2\\eraser" << 1 << "C:\\" << 2;

    QTest::newRow("directory box, Enter")
        << Case{QStringLiteral("Batch_Dir"),
                [](UiRig& r, int& runs) {
                    r.folder(QStringLiteral("Scripts"));
                    r.f().Batch_Dir.Change = [&runs] { ++runs; };
                    r.f().Batch_Dir.setPath(QStringLiteral("C:\\"));
                    runs = 0;
                },
                [](QWidget* w) {
                    // Return on the current item opens it, as a double-click does, so the path
                    // becomes C:\Scripts.
                    qobject_cast<QTreeWidget*>(w)->setCurrentItem(dirItem(w, QStringLiteral("Scripts")));
                    QTest::keyClick(w, Qt::Key_Return);
                },
                [](Main_Form& f) { return f.Batch_Dir.path(); },
                dirState,
                [](Main_Form& f) { f.Batch_Dir.setPath(QStringLiteral("C:\\")); }}
        << "C:\\Scripts" << 1 << "C:\\" << 2;

    QTest::newRow("file box") << Case{QStringLiteral("Batch_File"),
                                      [](UiRig& r, int& runs) {
                                          // The expected rows list only glide.bat and q2.bat, so
                                          // notes.txt does not appear in this box. Click is
                                          // installed after setPath, so filling the box is not
                                          // counted.
                                          r.file(QStringLiteral("Scripts/glide.bat"));
                                          r.file(QStringLiteral("Scripts/q2.bat"));
                                          r.file(QStringLiteral("Scripts/notes.txt"));
                                          r.f().Batch_File.setPath(QStringLiteral("C:\\Scripts"), r.fs);
                                          r.f().Batch_File.Click = [&runs] { ++runs; };
                                      },
                                      [](QWidget* w) { clickRow(w, 1); },
                                      [](Main_Form& f) {
                                          // Built by hand in listState's format, without check
                                          // marks, from the box's index and items().
                                          return QString::number(f.Batch_File.listIndex()) +
                                                 QLatin1Char(' ') +
                                                 f.Batch_File.items().join(QLatin1Char(' '));
                                      },
                                      [](QWidget* w) { return listState(qobject_cast<QListWidget*>(w)); },
                                      [](Main_Form& f) { f.Batch_File.setListIndex(0); }}
                              << "1 glide.bat q2.bat" << 1 << "0 glide.bat q2.bat" << 2;
}

void BindingTest::userActionAndCodeWrite() {
    QFETCH(Case, kind);
    QFETCH(QString, afterUser);
    QFETCH(int, runsAfterUser);
    QFETCH(QString, afterWrite);
    QFETCH(int, runsAfterWrite);

    // A fresh rig per row, so handlers and items never carry over between rows.
    UiRig rig;
    int runs = 0;
    // Runs before show(), so the window is built over the form as prepared.
    kind.prepare(rig, runs);
    rig.show();
    // Also brings the widget's page to the front, which builds the page if it has not been visited
    // yet.
    QWidget* widget = rig.widget(kind.widget);
    QVERIFY2(widget, qPrintable(kind.widget));

    kind.act(widget);
    QCOMPARE(kind.model(rig.f()), afterUser);
    QCOMPARE(kind.view(widget), afterUser);
    QCOMPARE(runs, runsAfterUser);

    kind.write(rig.f());
    // The view is read before any event processing, so a code write must reach the widget at once.
    QCOMPARE(kind.view(widget), afterWrite);
    QCOMPARE(kind.model(rig.f()), afterWrite);
    // Flushes queued events before counting, so a handler run delivered late would still show up
    // in the total.
    QApplication::processEvents();
    QCOMPARE(runs, runsAfterWrite);
}

// The key handler sees each key first and may swallow or replace it; the key it leaves lands where the
// cursor is, not at the end.
void BindingTest::keyPressHandlerSeesEveryKey() {
    UiRig rig;
    QList<int> seen;
    // Setting key to 0 swallows it; assigning another code replaces it. "qxa" therefore leaves
    // "qb".
    rig.f().MapCode_Text.KeyPress = [&seen](int& key) {
        seen.append(key);
        if (key == 'x')
            key = 0;
        else if (key == 'a')
            key = 'b';
    };
    rig.show();
    auto* edit = rig.widget<QLineEdit>(QStringLiteral("MapCode_Text"));
    QTest::keyClicks(edit, QStringLiteral("qxa"));
    QCOMPARE(rig.f().MapCode_Text.text(), QStringLiteral("qb"));
    // With the cursor at 0, Z goes in front, and the cursor then sits after it at 1.
    edit->setCursorPosition(0);
    QTest::keyClick(edit, 'Z');
    QCOMPARE(rig.f().MapCode_Text.text(), QStringLiteral("Zqb"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Return adds nothing to the text; Backspace at position 1 deletes Z, leaving "qb". The
    // handler still sees both, as 13 and 8.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(seen, (QList<int>{'q', 'x', 'a', 'Z', 13, 8}));
    QCOMPARE(rig.f().MapCode_Text.text(), QStringLiteral("qb"));
    QCOMPARE(edit->text(), QStringLiteral("qb"));
}

void BindingTest::typingStopsAtTheLimitButCodeTextShowsWhole() {
    UiRig rig;
    rig.show();
    auto* edit = rig.widget<QLineEdit>(QStringLiteral("TimeLimit_Text"));
    // Typing stops after three characters, so "45" never arrives.
    QTest::keyClicks(edit, QStringLiteral("12345"));
    QCOMPARE(rig.f().TimeLimit_Text.text(), QStringLiteral("123"));
    QCOMPARE(edit->text(), QStringLiteral("123"));
    // A code write is not cut to the typing limit: all five characters show in the widget.
    rig.f().TimeLimit_Text.setText(QStringLiteral("98765"));
    QCOMPARE(edit->text(), QStringLiteral("98765"));
}

// Moving between boxes runs the lost-focus handling of the one left and the got-focus handling of the one
// entered, once each; another window taking the focus is not the user leaving the box.
void BindingTest::focusRunsGotFocusAndLostFocusOnce() {
    UiRig rig;
    QStringList events;
    rig.f().FullName_Text.GotFocus = [&events] { events << QStringLiteral("FullName got"); };
    rig.f().FullName_Text.LostFocus = [&events] { events << QStringLiteral("FullName lost"); };
    rig.f().MapCode_Text.GotFocus = [&events] { events << QStringLiteral("MapCode got"); };
    rig.f().MapCode_Text.LostFocus = [&events] { events << QStringLiteral("MapCode lost"); };
    rig.show();
    auto* code = rig.widget<QLineEdit>(QStringLiteral("MapCode_Text"));
    auto* name = rig.widget<QLineEdit>(QStringLiteral("FullName_Text"));
    // The form's focused pointer follows the widget focus, here MapCode_Text.
    code->setFocus(Qt::MouseFocusReason);
    QCOMPARE(rig.f().focused, &rig.f().MapCode_Text);
    // Tab follows the window's tab order from MapCode_Text to FullName_Text; QTRY_VERIFY waits for
    // the focus change to land.
    QTest::keyClick(code, Qt::Key_Tab);
    QTRY_VERIFY(name->hasFocus());
    QCOMPARE(rig.f().focused, &rig.f().FullName_Text);

    // The about box takes the activation away and then gives it back. The event list below must
    // hold no FullName lost or got from that round trip, only the three entries from moving
    // between the boxes.
    rig.window->showAbout();
    QVERIFY(QTest::qWaitForWindowActive(rig.window->aboutBox()));
    rig.window->aboutBox()->close();
    rig.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    QTRY_VERIFY(name->hasFocus());
    QCOMPARE(events, (QStringList{QStringLiteral("MapCode got"), QStringLiteral("MapCode lost"),
                                  QStringLiteral("FullName got")}));
}

// A handler that moves the focus (as saving a map does) moves the widget focus with it, and the box
// entered that way does not run its got-focus handling a second time.
void BindingTest::logicMovesTheFocus() {
    UiRig rig;
    int gotFocus = 0;
    rig.f().MapCode_Text.GotFocus = [&gotFocus] { ++gotFocus; };
    // Enabled first, since a disabled button ignores the click.
    rig.f().AddMap_Com.setEnabled(true);
    // The handler moves the focus through the form, not the widget; the widget must follow it.
    rig.f().AddMap_Com.Click = [&rig] { rig.f().setFocus(rig.f().MapCode_Text); };
    rig.show();
    auto* save = rig.widget<QPushButton>(QStringLiteral("AddMap_Com"));
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_VERIFY(rig.widget(QStringLiteral("MapCode_Text"))->hasFocus());
    // 1 and not 2: the focus moved by the form's own call does not run GotFocus again when the
    // widget reports it.
    QCOMPARE(gotFocus, 1);
    QCOMPARE(rig.f().focused, &rig.f().MapCode_Text);
}

// A handler that refills a list entry by entry still leaves one redraw of the widget, at the end.
void BindingTest::oneActionRedrawsAListOnce() {
    UiRig rig;
    rig.f().ResetMaps_Com.Click = [&rig] {
        rig.f().CurMaps_List.clear();
        for (int i = 0; i < 500; ++i)
            rig.f().CurMaps_List.addItem(QStringLiteral("map%1").arg(i));
    };
    rig.show();
    auto* list = rig.widget<QListWidget>(QStringLiteral("CurMaps_List"));
    int inserts = 0;
    // Connected after show(), so rows added while the window was built are not counted; a single
    // rowsInserted for 500 adds shows the handler's changes reach the widget as one batch.
    connect(list->model(), &QAbstractItemModel::rowsInserted, this, [&inserts] { ++inserts; });
    QTest::mouseClick(rig.widget(QStringLiteral("ResetMaps_Com")), Qt::LeftButton);
    QCOMPARE(list->count(), 500);
    QCOMPARE(list->item(499)->text(), QStringLiteral("map499"));
    QCOMPARE(inserts, 1);
}

void BindingTest::styleFramesFollowTheFrontOne() {
    UiRig rig;
    rig.show();
    auto* teamplay = rig.widget<QGroupBox>(QStringLiteral("Teamplay_Frame"));
    auto* ctf = rig.widget<QGroupBox>(QStringLiteral("CTF_Frame"));
    // Found directly rather than through rig.widget, so the check that follows sees the stack as
    // the window first shows it.
    auto* deathmatch = rig.window->findChild<QGroupBox*>(QStringLiteral("Deathmatch_Frame"));
    QVERIFY(deathmatch->isVisible()); // none in front yet: the first of the stack
    rig.f().Teamplay_Frame.bringToFront();
    QVERIFY(teamplay->isVisible());
    QVERIFY(!deathmatch->isVisible());
    QVERIFY(!ctf->isVisible());
    // Bringing CTF in front hides the frame that was in front before.
    rig.f().CTF_Frame.bringToFront();
    QVERIFY(ctf->isVisible());
    QVERIFY(!teamplay->isVisible());
    // Stacked frames share one place, so the front one covers the same area.
    QCOMPARE(ctf->geometry(), teamplay->geometry());
}

void BindingTest::captionAndEnabledStateFollowTheControl() {
    UiRig rig;
    rig.show();
    // Caption, enabled state and tool tip set on the controls after show() must reach the widgets:
    // a group box title, a label text, a button and a label.
    rig.f().AddMap_Frame.setCaption(QStringLiteral("Edit Selected Map"));
    QCOMPARE(rig.widget<QGroupBox>(QStringLiteral("AddMap_Frame"))->title(),
             QStringLiteral("Edit Selected Map"));
    rig.f().ExeFound_Label.setCaption(QStringLiteral("Incorrect directory!!!"));
    QCOMPARE(rig.widget<QLabel>(QStringLiteral("ExeFound_Label"))->text(),
             QStringLiteral("Incorrect directory!!!"));
    rig.f().CTF_Option.setEnabled(false);
    rig.f().CTF_Option.setToolTip(QStringLiteral("CTF is not installed for the Eraser Bot"));
    auto* ctf = rig.widget(QStringLiteral("CTF_Option"));
    QVERIFY(!ctf->isEnabled());
    QCOMPARE(ctf->toolTip(), QStringLiteral("CTF is not installed for the Eraser Bot"));
    rig.f().TimeLimit_Label.setEnabled(false);
    QVERIFY(!rig.widget(QStringLiteral("TimeLimit_Label"))->isEnabled());
}

// What a tool on the accessibility bus does (press a box, select an entry, set a text, choose a drive)
// reaches the controls as the user's action would.
void BindingTest::assistiveToolsDriveTheControls() {
    UiRig rig;
    QStringList ran;
    rig.f().ClientCommands_Check.Click = [&ran] { ran << QStringLiteral("check"); };
    rig.f().Map_List.Click = [&ran] { ran << QStringLiteral("list"); };
    rig.f().Lag_Text.Change = [&ran] { ran << QStringLiteral("text"); };
    rig.f().Drive1.Change = [&ran] { ran << QStringLiteral("drive"); };
    rig.f().Map_List.addItems({QStringLiteral("The Edge"), QStringLiteral("The Pits")});
    rig.show();
    // Looks up the accessible interface of the widget, after rig.widget has brought its page to
    // the front.
    auto face = [&rig](const QString& name) {
        return QAccessible::queryAccessibleInterface(rig.widget(name));
    };

    face(QStringLiteral("ClientCommands_Check"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    // QTRY_COMPARE allows for the toggle arriving through the event loop rather than at once.
    QTRY_COMPARE(rig.f().ClientCommands_Check.value(), 1);
    face(QStringLiteral("Map_List"))->tableInterface()->selectRow(1);
    QCOMPARE(rig.f().Map_List.listIndex(), 1);
    // Inserting "25" at offset 0 of the empty box through the editable-text interface runs Change
    // like typing does.
    face(QStringLiteral("Lag_Text"))->editableTextInterface()->insertText(0, QStringLiteral("25"));
    QCOMPARE(rig.f().Lag_Text.text(), QStringLiteral("25"));
    // The drive is chosen on the combo widget itself rather than through an accessibility
    // interface, and must reach the control as d: and run its Change handler.
    qobject_cast<QComboBox*>(rig.widget(QStringLiteral("Drive1")))->setCurrentIndex(1);
    QCOMPARE(rig.f().Drive1.drive(), QStringLiteral("d:"));
    // Each of the four handlers ran once, in the order of the actions.
    QCOMPARE(ran, (QStringList{QStringLiteral("check"), QStringLiteral("list"), QStringLiteral("text"),
                               QStringLiteral("drive")}));
}

// Creates the QApplication the widgets need and runs each private slot in turn.
QTEST_MAIN(BindingTest)
#include "tst_binding.moc"
