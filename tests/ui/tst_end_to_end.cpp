/*
 * Drives the main window over the real form handlers the way a user would, with mouse clicks, key
 * presses and menu actions, and then checks both the widgets and the files on the fixture's drive.
 * Most tests build a Started value, which makes the game folder, loads the form with bot chat off
 * and shows a MainWindow on it. The directory and drive tests build a bare UiRig and load its form
 * themselves, and the log viewer test uses a GameLogViewer on its own. Results are read back
 * through object-name lookups, the fixture's recorded dialogs and starts, and host files such as
 * launcher.cfg. The preset tests rebuild the form and window over the same store to see what a
 * restart keeps.
 */
#include "FormFixture.h"
#include "GameLogViewer.h"
#include "MainWindow.h"
#include "Main_Form.h"
#include "PresetBar.h"
#include "Presets.h"
#include "Startup.h"
#include "UiRig.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeWidget>

// The window over the real handlers: what the user does in the widgets reaches the game's files, and what
// the handlers decide shows in the widgets.
class EndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With this off, closing a test's last visible window, such as the log viewer, does not quit
    // the application, so the tests after it still run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void tickingBotChatRecomposesAndWritesLauncherCfg();
    void failedLauncherCfgWriteStaysInTheStatusLine();
    void enteringTheGameFolderChecksItAndComposes();
    void unavailableDriveSaysSoAndGoesBack();
    void launchedGameShowsInTheStatusLineUntilItEnds();
    void presetRowChoosesSavesAndShowsChanged();
    void presetChosenLastIsShownAfterARestart();
    void logViewerNamesItsFileAndWrapsLongLines();
};

namespace {

// Aims at the center of the indicator square as the widget's style lays it out, not at the
// widget's center, so the click lands where a user would aim whatever the label's length.
void clickCheckBox(QAbstractButton* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    QTest::mouseClick(box, Qt::LeftButton, {},
                      box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

// A started program on C:\Quake2 with the add-on, bot chat off, and its window shown.
struct Started {
    // Owns the form together with the drive, dialogs and starter that the tests inspect
    // afterwards.
    FormFixture fx{QStringLiteral("C:\\Quake2")};
    // Held by pointer so the restart lambda in presetChosenLastIsShownAfterARestart can destroy
    // and rebuild the window while the fixture stays.
    std::unique_ptr<MainWindow> window;

    // `before` runs on the started form before the window is made on the preset `preset`.
    explicit Started(const std::function<void(Main_Form&)>& before = {}, const QString& preset = {}) {
        // The order is needed: folder, Form_Load, the bot chat reset, then `before`, and the
        // window last, so the window is built on the form exactly as these steps left it.
        makeGameFolder(fx.drive);
        Form_Load(fx.f());
        // Starting from 0 lets every test expect " +set bot_chat 0 " at first and " +set bot_chat
        // 1 " after one click.
        fx.f().BotChat_Check.setValue(0);
        if (before)
            before(fx.f());
        // With an empty preset and none chosen before in the store, the combo starts with no
        // current row, index -1, as presetChosenLastIsShownAfterARestart checks first.
        window = std::make_unique<MainWindow>(fx.f(), preset);
        window->show();
        window->activateWindow();
        // Only warns, so a display that does not activate the window still runs the tests rather
        // than failing every one here.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
    }
    // Finds a widget on the window's pages by object name through pageWidget, typed as W.
    template <class W = QWidget> W* widget(const QString& name) { return pageWidget<W>(*window, name); }
    // The command line as the window shows it; tests compare it with the form's CommLine_Text to
    // see that the two agree.
    QString commandLine() { return widget<QPlainTextEdit>(QStringLiteral("CommLine_Text"))->toPlainText(); }
};

} // namespace

void EndToEndTest::tickingBotChatRecomposesAndWritesLauncherCfg() {
    Started app;
    // drive.host turns the game-side Windows path into the path of the file behind it on the host,
    // where QFile can reach it.
    const QString launcherCfg = app.fx.drive.host(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"));
    QVERIFY(app.commandLine().contains(QLatin1String(" +set bot_chat 0 ")));
    // Deleting launcher.cfg first means the content read back at the end can only come from the
    // write that the click causes.
    QVERIFY(QFile::remove(launcherCfg));

    clickCheckBox(app.widget<QAbstractButton>(QStringLiteral("BotChat_Check")));

    // The form's own state, and not only the widget's, must follow the click.
    QVERIFY(app.fx.f().BotChat_Check.checked());
    const QString shown = app.commandLine();
    // The start of the line must still be the executable and basedir, so the click recomposes the
    // whole line rather than patching the bot_chat part.
    QVERIFY2(shown.startsWith(QLatin1String("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 ")),
             qPrintable(shown));
    QVERIFY2(shown.contains(QLatin1String(" +set bot_chat 1 ")), qPrintable(shown));
    // The widget shows the form's text exactly, with nothing added or lost.
    QCOMPARE(shown, app.fx.f().CommLine_Text.text());
    // The expected content ends in CRLF; the comparison is byte for byte, so a plain LF line end
    // would fail it.
    QCOMPARE(readHostFile(launcherCfg), QByteArray("cmd lag 1\r\n"));
    // The change must leave Launch usable.
    QVERIFY(app.widget(QStringLiteral("Launch_Com"))->isEnabled());
}

// A launcher.cfg that cannot be written is reported under the command line, not in a message box, and
// the report goes once the file is written again.
void EndToEndTest::failedLauncherCfgWriteStaysInTheStatusLine() {
    Started app;
    const QString launcherCfg = app.fx.drive.host(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"));
    QVERIFY(QFile::remove(launcherCfg));
    QVERIFY(QDir().mkpath(launcherCfg)); // a folder in its place: every write fails
    // Drops dialogs raised during startup, so the final check sees only what the failed writes
    // might raise.
    app.fx.dialogs.clear();
    // The write report lives in the status bar, so it is looked up there by name rather than
    // through the window's pages.
    auto* status = app.window->statusBar()->findChild<QLabel*>(QStringLiteral("WriteStatus_Label"));
    auto* botChat = app.widget<QAbstractButton>(QStringLiteral("BotChat_Check"));

    clickCheckBox(botChat);
    // The report names the game-side path the user knows, not the host path.
    QVERIFY2(status->text().contains(QLatin1String("C:\\Quake2\\eraser\\launcher.cfg")),
             qPrintable(status->text()));
    QVERIFY(status->isVisible());
    // A second failing write still leaves a report showing, so the report is not a one-time
    // message that vanishes.
    clickCheckBox(botChat);
    QVERIFY(!status->text().isEmpty());
    QVERIFY(app.fx.dialogs.messages().isEmpty());

    // Removing the folder lets the next write create the file again, and that success must empty
    // the report.
    QVERIFY(QDir(launcherCfg).removeRecursively());
    clickCheckBox(botChat);
    // Three clicks leave bot chat on, as the single click did in the test above, so the same file
    // content is expected.
    QCOMPARE(status->text(), QString());
    QCOMPARE(readHostFile(launcherCfg), QByteArray("cmd lag 1\r\n"));
}

// Double-clicking the game folder in the directory box runs the directory change: the check, the add-on
// and the command line all follow.
void EndToEndTest::enteringTheGameFolderChecksItAndComposes() {
    // A bare rig with no game folder made; the test adds only the executable and the add-on folder
    // this check needs.
    UiRig rig;
    rig.file(QStringLiteral("Quake2/quake2.exe"), "MZ");
    rig.folder(QStringLiteral("Quake2/eraser"));
    Form_Load(rig.f());
    // Form_Load starts at the drive root, where there is no executable, hence the "Incorrect
    // directory!!!" label below.
    QCOMPARE(rig.f().Dir1.path(), QStringLiteral("C:\\"));
    rig.show();
    auto* label = rig.widget<QLabel>(QStringLiteral("ExeFound_Label"));
    QCOMPARE(label->text(), QStringLiteral("Incorrect directory!!!"));
    auto* tree = rig.widget<QTreeWidget>(QStringLiteral("Dir1"));
    // MatchRecursive searches the whole tree; exactly one item named Quake2 must exist so the
    // double-click has one clear target.
    const auto found = tree->findItems(QStringLiteral("Quake2"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    // Mouse events on a tree go to its viewport; the item's rect is valid only once the tree is
    // shown and laid out, which rig.show() above provides.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());

    // After the one double-click the label, the tree's current item, the add-on list and the
    // command line all follow the new folder, with nothing else driven by the test.
    QCOMPARE(label->text(), QStringLiteral("Correct directory"));
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Quake2"));
    auto* useBot = rig.widget<QListWidget>(QStringLiteral("UseBot_List"));
    // Only the one add-on folder made above is listed, and it is selected.
    QCOMPARE(useBot->count(), 1);
    QCOMPARE(useBot->currentItem()->text(), QStringLiteral("Eraser Bot"));
    const QString shown = rig.widget<QPlainTextEdit>(QStringLiteral("CommLine_Text"))->toPlainText();
    QVERIFY2(shown.contains(QLatin1String(" +set basedir C:\\Quake2 ")), qPrintable(shown));
}

void EndToEndTest::unavailableDriveSaysSoAndGoesBack() {
    UiRig rig;
    Form_Load(rig.f());
    rig.show();
    // Drops dialogs from the load so exactly one message can be expected below.
    rig.dialogs.clear();
    auto* drives = rig.widget<QComboBox>(QStringLiteral("Drive1"));
    QCOMPARE(drives->currentText(), QStringLiteral("c:"));
    // The last entry is e:, which the rig lists but cannot open; End moves the combo there as a
    // keyboard user would.
    QCOMPARE(drives->itemText(drives->count() - 1), QStringLiteral("e:"));
    QTest::keyClick(drives, Qt::Key_End);

    const auto messages = rig.dialogs.messages();
    // Exactly one critical message, and afterwards both the combo and the directory are back on c:
    // and C:\.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, QStringLiteral("That drive is currently unavailable"));
    QCOMPARE(messages.first().title, QStringLiteral("Drive Error"));
    QCOMPARE(messages.first().icon, MessageIcon::Critical);
    QCOMPARE(drives->currentText(), QStringLiteral("c:"));
    QCOMPARE(rig.f().Dir1.path(), QStringLiteral("C:\\"));
}

// Launch shows the game running; its end shows the exit code, and an early end offers the log, which opens
// read-only in the viewer. Help > Show Game Log opens the newest log.
void EndToEndTest::launchedGameShowsInTheStatusLineUntilItEnds() {
    Started app;
    // The launch runs against a prefix in a scratch folder whose dosdevices/c: links to the
    // fixture's drive root, so paths on C: reach the fixture's files; logs go under the scratch
    // state folder.
    QTemporaryDir scratch;
    const QString prefix = scratch.filePath(QStringLiteral("prefix"));
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/dosdevices")));
    QVERIFY(QFile::link(app.fx.drive.root, prefix + QStringLiteral("/dosdevices/c:")));
    qputenv("WINEPREFIX", QFile::encodeName(prefix));
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("state"))));
    // Clears SKARNHOLD_RUNNER so a value left in the environment cannot change how the launch is
    // planned.
    qunsetenv("SKARNHOLD_RUNNER");
    auto* status = app.window->findChild<QLabel*>(QStringLiteral("GameStatus_Label"));
    QVERIFY(status);
    QCOMPARE(status->text(), QString());

    // The starter only records the start, so the status shows the running text at once, with 0:00
    // elapsed.
    QTest::mouseClick(app.widget<QAbstractButton>(QStringLiteral("Launch_Com")), Qt::LeftButton);
    QCOMPARE(app.fx.starter.starts.size(), 1);
    QCOMPARE(status->text(), QStringLiteral("Quake 2 is running (0:00)"));
    // The log path the start was given; appending a line imitates what the game would write into
    // it.
    const QString log = app.fx.starter.starts.first().logFile;
    QFile file(log);
    QVERIFY(file.open(QIODevice::Append));
    file.write("wine: could not load the game\n");
    file.close();

    // One yes answer is queued for the question the early end asks, so the viewer opens.
    app.fx.dialogs.answers = {true};
    // Ends the recorded start right away with exit code 3, so the run lasted 0:00 and counts as an
    // early end.
    app.fx.starter.finish({false, 3});
    QCOMPARE(status->text(), QStringLiteral("Quake 2 ended with exit code 3 after 0:00"));
    QCOMPARE(app.fx.dialogs.questions().size(), 1);
    GameLogViewer* viewer = app.window->gameLogViewer();
    QVERIFY(viewer && viewer->isVisible());
    auto* text = viewer->findChild<QPlainTextEdit*>(QStringLiteral("GameLog_Text"));
    // The log is read-only but still selectable with the mouse.
    QVERIFY(text->isReadOnly());
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The leading newline proves the appended line follows earlier content, and that content
    // begins with the command line.
    QVERIFY2(text->toPlainText().contains(QStringLiteral("\nwine: could not load the game\n")),
             qPrintable(text->toPlainText()));
    QVERIFY(text->toPlainText().startsWith(QStringLiteral("Command line: C:\\Quake2\\quake2.exe ")));

    // Closing the viewer and clearing its text first proves the menu item reloads the newest log
    // rather than showing what was left in the widget.
    viewer->close();
    text->clear();
    app.window->findChild<QAction*>(QStringLiteral("ShowGameLog_MenuItem"))->trigger();
    QVERIFY(viewer->isVisible());
    QVERIFY(text->toPlainText().startsWith(QStringLiteral("Command line: C:\\Quake2\\quake2.exe ")));
    QCOMPARE(app.window->findChild<QAction*>(QStringLiteral("OpenLogFolder_MenuItem"))->text(),
             QStringLiteral("Open Log Folder"));
}

// Started on a preset (as --preset starts the window): the row shows it, a change shows "(changed)", picking
// the other preset in the combo applies it, and Save As in the Presets menu adds one.
void EndToEndTest::presetRowChoosesSavesAndShowsChanged() {
    // Saves two presets straight into the store before the window exists, Hard with skill pick 4
    // and Easy with pick 0, and then starts the window on Easy.
    Started app(
        [](Main_Form& form) {
            form.BotSkill_Combo.pick(4); // "3"
            Save_Preset(form.store, Preset_From_Form(form, QStringLiteral("Hard")));
            form.BotSkill_Combo.pick(0); // "Auto"
            Save_Preset(form.store, Preset_From_Form(form, QStringLiteral("Easy")));
        },
        QStringLiteral("Easy"));
    auto* combo = app.window->findChild<QComboBox*>(QStringLiteral("Preset_Combo"));
    auto* changed = app.window->findChild<QLabel*>(QStringLiteral("PresetChanged_Label"));
    QCOMPARE(combo->currentText(), QStringLiteral("Easy"));
    QCOMPARE(combo->count(), 2);
    // An empty label means the form still matches the current preset.
    QCOMPARE(changed->text(), QString());
    QVERIFY(app.window->findChild<QAction*>(QStringLiteral("PresetSave_MenuItem"))->isEnabled());

    clickCheckBox(app.widget<QAbstractButton>(QStringLiteral("BotChat_Check")));
    QCOMPARE(changed->text(), QStringLiteral("(changed)"));

    combo->setFocus();
    // The combo lists Easy above Hard, so one Down moves from Easy to Hard and applies it.
    QTest::keyClick(combo, Qt::Key_Down); // from "Easy" to "Hard"
    QCOMPARE(combo->currentText(), QStringLiteral("Hard"));
    // Applying Hard sets all of its values: skill 3, and bot chat back to 0 because it was off
    // when Hard was saved, which also clears "(changed)".
    QVERIFY2(app.commandLine().contains(QLatin1String(" +skill 3 ")), qPrintable(app.commandLine()));
    QVERIFY(app.commandLine().contains(QLatin1String(" +set bot_chat 0 ")));
    QVERIFY(!app.widget<QAbstractButton>(QStringLiteral("BotChat_Check"))->isChecked());
    QCOMPARE(changed->text(), QString());

    // The queued input answers the name prompt of Save As.
    app.fx.dialogs.inputs << QStringLiteral("Hard with chat");
    // Bot chat is turned on before Save As, so the new preset differs from Hard and the combo
    // grows to three entries.
    clickCheckBox(app.widget<QAbstractButton>(QStringLiteral("BotChat_Check")));
    app.window->findChild<QAction*>(QStringLiteral("PresetSaveAs_MenuItem"))->trigger();
    QCOMPARE(combo->currentText(), QStringLiteral("Hard with chat"));
    QCOMPARE(combo->count(), 3);
    QCOMPARE(changed->text(), QString());

    // Without a current preset only the actions that need none are offered.
    auto* menu = app.window->findChild<QMenu*>(QStringLiteral("Presets_Menu"));
    QStringList items;
    // Collects the item texts with their mnemonic ampersands, as the menu holds them.
    for (QAction* item : menu->actions())
        items << item->text();
    QCOMPARE(items,
             (QStringList{"&Save", "Save &As...", "Re&name...", "De&lete", "&Export...", "&Import..."}));
    // The yes answer confirms the delete.
    app.fx.dialogs.answers << true;
    app.window->findChild<QAction*>(QStringLiteral("PresetDelete_MenuItem"))->trigger();
    // Deleting the current preset leaves none current (index -1) and two left; Export is then
    // disabled while Import stays enabled.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->count(), 2);
    QVERIFY(!app.window->findChild<QAction*>(QStringLiteral("PresetExport_MenuItem"))->isEnabled());
    QVERIFY(app.window->findChild<QAction*>(QStringLiteral("PresetImport_MenuItem"))->isEnabled());
}

// The preset chosen last is still the current one after a restart, unchanged; once it is deleted, the next
// start shows none.
void EndToEndTest::presetChosenLastIsShownAfterARestart() {
    // Rebuilds the program in place: unload the form, destroy the window built on it, make a new
    // form over the same store, file system, dialogs and starter, load it, and show a window
    // without a preset argument, so the current preset can only come from the store.
    auto restart = [](Started& app) {
        Form_Unload(app.fx.f());
        app.window.reset();
        app.fx.form = Create_Main_Form(Services{app.fx.store, app.fx.fs, app.fx.dialogs, app.fx.starter});
        Form_Load(app.fx.f());
        app.window = std::make_unique<MainWindow>(app.fx.f());
        app.window->show();
        return app.window->findChild<QComboBox*>(QStringLiteral("Preset_Combo"));
    };
    Started app([](Main_Form& form) {
        form.BotSkill_Combo.pick(4); // "3"
        Save_Preset(form.store, Preset_From_Form(form, QStringLiteral("Hard")));
        form.BotSkill_Combo.pick(0); // "Auto"
        Save_Preset(form.store, Preset_From_Form(form, QStringLiteral("Easy")));
    });
    auto* combo = app.window->findChild<QComboBox*>(QStringLiteral("Preset_Combo"));
    // On the first start no preset was ever chosen, so none is current.
    QCOMPARE(combo->currentIndex(), -1);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("Easy"));
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("Hard"));

    combo = restart(app);
    // After the restart Hard is current and applied, giving skill 3 on the command line.
    QCOMPARE(combo->currentText(), QStringLiteral("Hard"));
    QVERIFY(app.commandLine().contains(QLatin1String(" +skill 3 ")));
    // isVisibleTo checks the label's own visibility inside the window, so the check does not
    // depend on the window being on screen.
    QVERIFY(!app.window->findChild<QLabel*>(QStringLiteral("PresetChanged_Label"))
                 ->isVisibleTo(app.window.get()));
    QVERIFY(app.window->findChild<QAction*>(QStringLiteral("PresetSave_MenuItem"))->isEnabled());

    app.fx.dialogs.answers << true;
    app.window->findChild<QAction*>(QStringLiteral("PresetDelete_MenuItem"))->trigger();
    // After Hard is deleted, the next start has none current and only Easy left in the combo.
    combo = restart(app);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->count(), 1);
}

// The viewer says which file it shows, wraps a long line to its width, and shows it whole on one line when
// the player turns wrapping off.
void EndToEndTest::logViewerNamesItsFileAndWrapsLongLines() {
    QTemporaryDir scratch;
    // The file name holds spaces, and the label must show the path in native form as it is.
    const QString file = scratch.filePath(QStringLiteral("2026-12-13 10.00.00 quake2.log"));
    // The first line is a 34-character prefix plus 40 copies of the 16-character " +set bot_chat
    // 1", 674 characters in all, long enough to wrap at a normal window width.
    const QByteArray longLine =
        "Command line: C:\\Quake2\\quake2.exe" + QByteArray(" +set bot_chat 1").repeated(40);
    writeHostFile(file, longLine + "\nwine: could not load the game\n");
    GameLogViewer viewer;
    viewer.showLog(file);
    // Waiting for exposure gives the text a real width to wrap against before line counts are
    // read.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.findChild<QLabel*>(QStringLiteral("GameLogFile_Label"))->text(),
             QStringLiteral("Showing ") + QDir::toNativeSeparators(file));
    auto* text = viewer.findChild<QPlainTextEdit*>(QStringLiteral("GameLog_Text"));
    auto* wrap = viewer.findChild<QAbstractButton*>(QStringLiteral("GameLogWrap_Check"));
    QCOMPARE(wrap->text(), QStringLiteral("&Wrap long lines"));
    QVERIFY(wrap->isChecked());
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The first block is the long line, so more than one layout line means it was wrapped.
    QVERIFY(text->document()->firstBlock().layout()->lineCount() > 1);
    QVERIFY(!text->horizontalScrollBar()->isVisible());
    // Clicking the check turns wrapping off, and the same line must then lay out as one.
    wrap->click();
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(text->document()->firstBlock().layout()->lineCount(), 1);
    // Wrapping changes only the layout; the text read back is the file's content unchanged.
    QCOMPARE(text->toPlainText(), QString::fromLatin1(longLine + "\nwine: could not load the game\n"));
}

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
