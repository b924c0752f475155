/*
 * Checks the main window's start-up and shut-down against a fixture that supplies a settings
 * store, a drive, a file system, recorded dialogs and a process starter. Each test lays out game
 * folders with makeGameFolder, seeds the store's "Startup" section through save(), calls
 * Form_Load, and then compares widgets, recorded dialogs, files on the drive and stored settings.
 * Many tests go on to call Form_Unload and read the store again to see what shut-down wrote back.
 * The data-driven tests pair a _data function with the test of the same name, and QTest runs that
 * test once per row. The helpers in the anonymous namespace are shared by every test.
 */
#include "FormFixture.h"
#include "Game_Search.h"
#include "Main_Form.h"
#include "SettingsStore.h"
#include "Startup.h"

#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// Start-up and shut-down on the headless window: the upgrade notices, the first start, the fallbacks for
// saved folders and drives that are gone, the style restore against the add-on's packs, and the limits
// kept apart from capture the flag.
class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartRestoresDefaultsAndComposes();
    // Supplies the rows for upgradeStep: the stored version, the single expected notice (empty for
    // none) and the latency the window should show afterwards.
    void upgradeStep_data();
    void upgradeStep();
    void removedGameFolderFallsBackToStartupDir();
    void gameFolderFoundElsewhereIsOffered_data();
    void gameFolderFoundElsewhereIsOffered();
    void startupDirHoldingTheGameIsNotSearchedFrom();
    void removedBatchFolderFallsBackToStartupDir();
    void shutDownWritesOnlyWhatChanged();
    void storeThatCannotBeSavedIsSaidBeforeStart();
    void unavailableSavedDriveContinuesOnStartupDrive();
    void savedFoldersAndBatchFileComeBack();
    void captureTheFlagRestoredOnlyWithItsPack_data();
    void captureTheFlagRestoredOnlyWithItsPack();
    void limitsSurviveStartAndCloseInCaptureTheFlag();
    void shutDownWritesKeysInItsOrder();
    void startInAnotherGameFolderLeavesItsFilesAlone();
    void unchangedStartLeavesLauncherCfgAlone();
    void engineChoiceSurvivesARestart();
};

namespace {

// The section every helper below reads and writes. The start-up keys the tests seed and check all
// live here.
const QString Startup = QStringLiteral("Startup");

// Writes each pair in list order. A QVERIFY failure inside this void helper marks the test as
// failed but only returns from the helper, so the calling test keeps running after a failed save.
void save(FormFixture& fx, const QList<QPair<QString, QString>>& keys) {
    for (const auto& [key, value] : keys)
        QVERIFY(fx.store.Save_Setting(Startup, key, value).ok());
}

// The tests compare the result with an empty QString where they expect a key to be absent.
QString setting(FormFixture& fx, const QString& key) {
    return fx.store.Read_Setting(Startup, key);
}

// Gives the file a second name: it keeps two names for as long as no write replaces it.
void secondName(const QString& hostPath) {
    // link() adds a hard link named "<path>.second" and returns 0 on success, which leaves the
    // file with a link count of 2. A later write that replaces the file with a new one breaks the
    // pairing, and replaced() detects that.
    QVERIFY(::link(QFile::encodeName(hostPath).constData(),
                   QFile::encodeName(hostPath + QStringLiteral(".second")).constData()) == 0);
}
// True when the path no longer exists or its link count is no longer 2. A write made in place
// keeps the count at 2, so this only tells whether the name now points at a different file, not
// whether the bytes changed.
bool replaced(const QString& hostPath) {
    struct stat st;
    return ::stat(QFile::encodeName(hostPath).constData(), &st) != 0 || st.st_nlink != 2;
}

// Flattens only the recorded messages into "title: text" so one QCOMPARE can check their order and
// wording. Questions and choices are left out.
QStringList messageLines(const RecordingDialogs& dialogs) {
    QStringList lines;
    for (const auto& m : dialogs.messages())
        lines << m.title + QStringLiteral(": ") + m.text;
    return lines;
}

} // namespace

// A first start with an empty store: one welcome notice, Version and PresetAdded written, the
// preset maps added, and a command line composed from the defaults.
void StartupTest::firstStartRestoresDefaultsAndComposes() {
    FormFixture fx(QStringLiteral("C:\\Quake2"));
    makeGameFolder(fx.drive);
    // The folders are created male first, yet the combo is expected to list female before male, so
    // the order does not follow creation.
    fx.drive.mkdir(QStringLiteral("C:\\Quake2\\baseq2\\players\\male"));
    fx.drive.mkdir(QStringLiteral("C:\\Quake2\\baseq2\\players\\female"));
    Main_Form& form = fx.f();

    Form_Load(form);

    QCOMPARE(messageLines(fx.dialogs),
             QStringList{"Successful Install: Welcome! You have successfully installed version 1.06."});
    QCOMPARE(fx.dialogs.messages().first().icon, MessageIcon::Information);
    QCOMPARE(setting(fx, "Version"), QStringLiteral("1.06"));
    QCOMPARE(setting(fx, "PresetAdded"), QStringLiteral("1"));
    // A kept store in upgradeStep holds only its single user map, so this count shows the presets
    // were written on this first start.
    QCOMPARE(fx.store.Read_Section(QStringLiteral("Maps")).size(), 47);

    QCOMPARE(form.StartupDir, QStringLiteral("C:\\Quake2"));
    QCOMPARE(form.Dir1.path(), QStringLiteral("C:\\Quake2"));
    // The drive is reported in lower case even though the folder path is given as "C:\\Quake2".
    QCOMPARE(form.Drive1.drive(), QStringLiteral("c:"));
    QCOMPARE(form.Batch_Dir.path(), QStringLiteral("C:\\Quake2"));
    QCOMPARE(form.ExeFound_Label.caption(), QStringLiteral("Correct directory"));

    QVERIFY(form.DM_Option.value());
    QVERIFY(form.Deathmatch_Frame.inFront());
    QVERIFY(form.LMap_Option.value());
    QVERIFY(form.CycleShortNames_Option.value());
    QVERIFY(form.SpawnRandom_Option.value());
    QVERIFY(form.ExeLaunch_Option.value());
    QCOMPARE(form.BotSkill_Combo.text(), QStringLiteral("1"));
    QCOMPARE(form.BotSkill_Combo.items(), (QStringList{"Auto", "0", "1", "2", "3"}));
    QCOMPARE(form.FreeClients_Combo.count(), 32);
    QCOMPARE(form.SavedUseBot, 0);
    // The selected list entry is expected to be "The Edge", and the composed command line below
    // carries "+map q2dm1".
    QCOMPARE(form.Map_List.item(form.Map_List.listIndex()), QStringLiteral("The Edge"));
    QCOMPARE(form.Model_Combo.items(), (QStringList{"female", "male"})); // each model once
    QVERIFY(form.ChatCategory_List.items().isEmpty()); // no chat.txt: the step is given up, start-up goes on

    QCOMPARE(
        form.CommLine_Text.text(),
        QStringLiteral("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set gamedir eraser +set game eraser "
                       "+skill 1 +teamplay 0 +map q2dm1 +set bot_show_connect_info 1 "
                       "+set bot_allow_client_commands 0 +set bot_num 1 +dmflags 0 +set view_weapons 0 "
                       "+timelimit 0 +fraglimit 0 +set bot_free_clients 0 +set bot_chat 1 "
                       "+set bot_calc_nodes 1"));
    // The latency of 1 from BotSkill/Lag defaults is written as a single CRLF-ended line, as a
    // side effect of composing.
    QCOMPARE(fx.drive.read(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg")), QByteArray("cmd lag 1\r\n"));
    QVERIFY(form.Launch_Com.enabled());
}

void StartupTest::upgradeStep_data() {
    QTest::addColumn<QString>("version"); // "" for no "Version" key
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("lag"); // what the stored latency "5" becomes

    QTest::newRow("options without a version are removed")
        << ""
        << "Successfully Updated!: Your previous version of Skarnhold has just been updated to version 1.06"
        << "1";
    QTest::newRow("older version is kept, number after the word with no blank")
        << "1.05"
        << "Successfully Updated: You have successfully updated Skarnhold version1.05 to version 1.06."
        << "5";
    QTest::newRow("this version says nothing") << "1.06"
                                               << ""
                                               << "5";
}

// Worked through the rows: with no Version, the stored options are dropped and the run starts over
// as a first start, so Lag goes from "5" back to "1" and Maps returns to the presets. With "1.05"
// or "1.06" the options stay, so Lag stays "5" and Maps holds only "My Map", because the seeded
// PresetAdded "1" keeps the presets out.
void StartupTest::upgradeStep() {
    QFETCH(QString, version);
    QFETCH(QString, message);
    QFETCH(QString, lag);
    FormFixture fx(QStringLiteral("C:\\Quake2"));
    makeGameFolder(fx.drive);
    // PresetAdded is seeded so that a kept store is not given the presets again, which is what
    // makes the count of 1 below hold.
    save(fx, {{"Lag", "5"}, {"PresetAdded", "1"}});
    QVERIFY(fx.store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("My Map"), QStringLiteral("mymap"))
                .ok());
    // The empty-version row leaves the key out entirely rather than storing an empty value.
    if (!version.isEmpty())
        save(fx, {{"Version", version}});

    Form_Load(fx.f());

    QCOMPARE(messageLines(fx.dialogs), message.isEmpty() ? QStringList() : QStringList{message});
    // The icon is only checked when a notice is expected, because first() on an empty list is not
    // allowed.
    if (!message.isEmpty())
        QCOMPARE(fx.dialogs.messages().first().icon, MessageIcon::Information);
    QCOMPARE(fx.f().Lag_Text.text(), lag);
    QCOMPARE(setting(fx, "Version"), QStringLiteral("1.06"));
    // Removed settings start over as a first start: the presets come back, the user's own map does not.
    const bool removed = version.isEmpty();
    QCOMPARE(fx.store.Read_Setting(QStringLiteral("Maps"), QStringLiteral("My Map")),
             removed ? QString() : QStringLiteral("mymap"));
    QCOMPARE(fx.store.Read_Section(QStringLiteral("Maps")).size(), removed ? 47 : 1);
}

// A saved game folder that no longer exists is reported as a Critical message, and Dir1 falls back
// to the start-up folder. The fixture has no game there, so no command line is composed.
void StartupTest::removedGameFolderFallsBackToStartupDir() {
    FormFixture fx(QStringLiteral("C:\\Work"));
    save(fx, {{"Version", "1.06"}, {"Drive", "c:"}, {"Path", "C:\\Gone"}});
    Main_Form& form = fx.f();

    Form_Load(form);

    QCOMPARE(messageLines(fx.dialogs), QStringList{"Path Error: Saved path no longer exists!!!"});
    QCOMPARE(fx.dialogs.messages().first().icon, MessageIcon::Critical);
    QCOMPARE(form.Dir1.path(), QStringLiteral("C:\\Work"));
    QCOMPARE(form.ExeFound_Label.caption(), QStringLiteral("Incorrect directory!!!"));
    QCOMPARE(form.CommLine_Text.text(), QString());

    // The fallback is no choice of the player's: the saved folder (a drive not mounted yet) is kept.
    Form_Unload(form);
    // The fallback is not written at close, so the saved path and drive survive until the player
    // picks another folder.
    QCOMPARE(setting(fx, "Path"), QStringLiteral("C:\\Gone"));
    QCOMPARE(setting(fx, "Drive"), QStringLiteral("c:"));

    // A folder the player chooses is saved.
    makeGameFolder(fx.drive);
    // The game folder exists only from this point on, so the second unload saves a folder that
    // holds the game.
    form.Dir1.setPath(QStringLiteral("C:\\Quake2"));
    Form_Unload(form);
    QCOMPARE(setting(fx, "Path"), QStringLiteral("C:\\Quake2"));
}

// Shut-down compares against what it read at load and writes only the keys this window changed or
// that were absent at the start. Keys another writer changed meanwhile are left with that writer's
// value.
void StartupTest::shutDownWritesOnlyWhatChanged() {
    FormFixture fx(QStringLiteral("C:\\Quake2"));
    makeGameFolder(fx.drive);
    save(fx, {{"Version", "1.06"}, {"Skill", "2"}, {"Lag", "3"}, {"FreeClients", "4"}});
    Main_Form& form = fx.f();
    Form_Load(form);

    // Another copy (the command line, or a second window) changes the store while this one runs.
    SettingsStore other(fx.store.path());
    // A second SettingsStore on the same file stands in for the other copy writing while the
    // window is open.
    for (const auto& [key, value] : QList<QPair<QString, QString>>{
             {"Skill", "0"}, {"Lag", "7"}, {"Spawn", "Specific"}, {"FreeClients", "9"}})
        QVERIFY(other.Save_Setting(Startup, key, value).ok());
    // The only change made in this window. Skill was "2" at load and becomes "3", which shut-down
    // must write over the other copy's "0".
    form.BotSkill_Combo.setText(QStringLiteral("3"));
    Form_Unload(form);

    QCOMPARE(setting(fx, "Skill"), QStringLiteral("3"));        // changed here: this run's choice
    QCOMPARE(setting(fx, "Lag"), QStringLiteral("7"));          // left alone here: the other copy's
    QCOMPARE(setting(fx, "FreeClients"), QStringLiteral("9"));  // likewise
    QCOMPARE(setting(fx, "Spawn"), QStringLiteral("Specific")); // not stored at start, stored since
    QCOMPARE(setting(fx, "MapOption"), QStringLiteral("0"));    // not stored at all: this run's
}

// The columns are: games lists the folders holding the game; answers are the replies to yes/no
// questions; choices are the indexes picked from a choice list, with -1 for cancel; take sets
// Take_Found_Game_Folder; asked is the expected rendering of the dialogs; gameDir is the expected
// Dir1.
void StartupTest::gameFolderFoundElsewhereIsOffered_data() {
    QTest::addColumn<QStringList>("games");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<bool>("take");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("gameDir");
    QTest::addColumn<bool>("afterLoad"); // offered once the window is shown, after start-up

    const QStringList one{QStringLiteral("C:\\Games\\Quake2")};
    const QStringList two{QStringLiteral("C:\\Games\\Quake2"), QStringLiteral("C:\\Quake2")};
    // With a single folder found, a yes/no question is asked. With several, a choice dialog lists
    // them.
    const QString question =
        QStringLiteral("Quake 2 Found? Use the Quake 2 folder found at C:\\Games\\Quake2?");
    const QString choice = QStringLiteral("Quake 2 Found? Quake 2 was found in several folders. Which one do "
                                          "you play from? [C:\\Games\\Quake2|C:\\Quake2]");
    QTest::newRow("one, taken") << one << QList<bool>{true} << QList<int>{} << false << QStringList{question}
                                << QStringLiteral("C:\\Games\\Quake2") << false;
    QTest::newRow("one, taken once the window is shown")
        << one << QList<bool>{true} << QList<int>{} << false << QStringList{question}
        << QStringLiteral("C:\\Games\\Quake2") << true;
    // Declining leaves Dir1 at "C:\\", which every row expects when nothing is taken.
    QTest::newRow("one, declined") << one << QList<bool>{false} << QList<int>{} << false
                                   << QStringList{question} << QStringLiteral("C:\\") << false;
    QTest::newRow("several, the second chosen")
        << two << QList<bool>{} << QList<int>{1} << false << QStringList{choice}
        << QStringLiteral("C:\\Quake2") << false;
    // A choice of -1 cancels the dialog and leaves Dir1 as "C:\\", just as declining the question
    // does.
    QTest::newRow("several, cancelled") << two << QList<bool>{} << QList<int>{-1} << false
                                        << QStringList{choice} << QStringLiteral("C:\\") << false;
    // With take set, no question or choice is asked. The first folder found is used and a plain
    // message says so.
    QTest::newRow("without a window")
        << two << QList<bool>{} << QList<int>{} << true
        << QStringList{"Quake 2 Found: Using the Quake 2 folder found at C:\\Games\\Quake2"}
        << QStringLiteral("C:\\Games\\Quake2") << false;
    // With no game folder found, no dialog at all is expected and the start-up folder stays.
    QTest::newRow("none") << QStringList{} << QList<bool>{} << QList<int>{} << false << QStringList{}
                          << QStringLiteral("C:\\") << false;
}

// A first start in a folder that is not the game's looks for the game and offers what it found.
void StartupTest::gameFolderFoundElsewhereIsOffered() {
    QFETCH(QStringList, games);
    QFETCH(QList<bool>, answers);
    QFETCH(QList<int>, choices);
    QFETCH(bool, take);
    QFETCH(QStringList, asked);
    QFETCH(QString, gameDir);
    QFETCH(bool, afterLoad);
    // No start-up folder is given here. The rows expect "C:\\" as the start-up folder.
    FormFixture fx;
    for (const QString& game : games)
        makeGameFolder(fx.drive, game);
    Main_Form& form = fx.f();
    // Set before any load, so the first start already sees whether it may take a folder without
    // asking.
    form.Take_Found_Game_Folder = take;
    fx.dialogs.answers = answers;
    fx.dialogs.choices = choices;
    // Installs the search hook on the form. The hook runs the real Find_Game_Folders over the
    // fixture's file system and returns only the folder list.
    const auto look = [&] {
        form.Find_Game_Folders = [&fx] { return Find_Game_Folders(fx.fs, QString()).folders; };
    };

    // In the afterLoad rows, the hook is installed only after Form_Load, so the load itself cannot
    // search. Offer_Found_Game_Folder is then called directly, as it is once the window is shown.
    if (afterLoad) {
        Form_Load(form);
        look();
        Offer_Found_Game_Folder(form);
    } else {
        look();
        Form_Load(form);
    }

    QStringList seen;
    // The dialogs are rendered into one comparable form. The options of a choice arrive in
    // defaultText separated by newlines and are shown here joined by "|" inside brackets. The
    // "Successful Install" welcome of the first start is skipped, so only the search dialogs are
    // compared.
    for (const auto& call : fx.dialogs.calls) {
        if (call.kind == RecordingDialogs::Kind::Question)
            seen << call.title + QStringLiteral("? ") + call.text;
        else if (call.kind == RecordingDialogs::Kind::Choice)
            seen << call.title + QStringLiteral("? ") + call.text + QStringLiteral(" [") +
                        call.defaultText.split(QLatin1Char('\n')).join(QLatin1Char('|')) + QLatin1Char(']');
        else if (call.kind == RecordingDialogs::Kind::Message &&
                 call.title != QStringLiteral("Successful Install"))
            seen << call.title + QStringLiteral(": ") + call.text;
    }
    QCOMPARE(seen, asked);
    QCOMPARE(form.Dir1.path(), gameDir);
    // The caption follows whether a game folder was taken, so the "C:\\" rows expect the error
    // caption.
    QCOMPARE(form.ExeFound_Label.caption(),
             QString(gameDir == QStringLiteral("C:\\") ? "Incorrect directory!!!" : "Correct directory"));
    // The folder taken is the one the add-on's files are read from and the one shut-down keeps.
    QCOMPARE(form.UseBot_List.items(),
             gameDir == QStringLiteral("C:\\") ? QStringList() : QStringList{QStringLiteral("Eraser Bot")});
    // A command line is composed only when a game folder was taken, and it then begins with that
    // folder's quake2.exe.
    QCOMPARE(form.CommLine_Text.text().startsWith(gameDir + QStringLiteral("\\quake2.exe +set basedir ")),
             gameDir != QStringLiteral("C:\\"));
    Form_Unload(form);
    // The folder taken, or "C:\\" when none was, is what shut-down stores as Path.
    QCOMPARE(setting(fx, "Path"), gameDir);
}

// When the start-up folder already holds the game, the search hook must never be called and Dir1
// stays on the start-up folder.
void StartupTest::startupDirHoldingTheGameIsNotSearchedFrom() {
    FormFixture fx(QStringLiteral("C:\\Quake2"));
    makeGameFolder(fx.drive);
    makeGameFolder(fx.drive, QStringLiteral("C:\\Games\\Quake2"));
    // Counts the calls to the hook. The folder the hook returns also holds the game, so a call
    // would be caught here even if it went unused.
    int searches = 0;
    fx.f().Find_Game_Folders = [&searches] {
        ++searches;
        return QStringList{QStringLiteral("C:\\Games\\Quake2")};
    };
    Form_Load(fx.f());
    QCOMPARE(searches, 0);
    QCOMPARE(fx.f().Dir1.path(), QStringLiteral("C:\\Quake2"));
}

// A vanished saved batch folder gives the same "Path Error" message as a game folder would, and
// Batch_Dir falls back to the start-up folder.
void StartupTest::removedBatchFolderFallsBackToStartupDir() {
    FormFixture fx(QStringLiteral("C:\\Work"));
    makeGameFolder(fx.drive);
    save(fx,
         {{"Version", "1.06"}, {"Path", "C:\\Quake2"}, {"BatchDrive", "c:"}, {"BatchPath", "C:\\Old\\Bat"}});
    Main_Form& form = fx.f();

    Form_Load(form);

    QCOMPARE(messageLines(fx.dialogs), QStringList{"Path Error: Saved path no longer exists!!!"});
    QCOMPARE(form.Batch_Dir.path(), QStringLiteral("C:\\Work"));
    // The batch operations end with the game directory current again.
    QCOMPARE(fx.fs.currentDirectory(), QStringLiteral("C:\\Quake2"));
    // The game folder itself was restored, so composing still succeeds despite the batch fallback.
    QVERIFY(!form.CommLine_Text.text().isEmpty());
}

// "q:" is not a drive the fixture provides, so both saved drives are unavailable.
void StartupTest::unavailableSavedDriveContinuesOnStartupDrive() {
    FormFixture fx(QStringLiteral("C:\\Quake2"));
    makeGameFolder(fx.drive);
    save(fx, {{"Version", "1.06"}, {"Drive", "q:"}, {"BatchDrive", "q:"}});
    Main_Form& form = fx.f();

    Form_Load(form);

    // One message for the game drive; an unavailable batch drive is passed over in silence.
    QCOMPARE(messageLines(fx.dialogs), QStringList{"Drive Error: That drive is currently unavailable"});
    QCOMPARE(fx.dialogs.messages().first().icon, MessageIcon::Critical);
    QCOMPARE(form.Drive1.drive(), QStringLiteral("c:"));
    QCOMPARE(form.Dir1.path(), QStringLiteral("C:\\Quake2"));
    // The batch drive falls back to the start-up drive just as the game drive does.
    QCOMPARE(form.Batch_Drive.drive(), QStringLiteral("c:"));
    QVERIFY(form.CommLine_Text.text().startsWith(QStringLiteral("C:\\Quake2\\quake2.exe ")));
}

// Everything saved is present, so load restores it without any message and shut-down writes the
// same values back.
void StartupTest::savedFoldersAndBatchFileComeBack() {
    FormFixture fx(QStringLiteral("C:\\Work"));
    makeGameFolder(fx.drive, QStringLiteral("C:\\Games\\Quake2"));
    fx.drive.write(QStringLiteral("C:\\Bat\\a.bat"), "SET A=1\r\n");
    fx.drive.write(QStringLiteral("C:\\Bat\\b.bat"), "SET B=2\r\n");
    // LaunchType "1" restores batch launching. BatchFileIndex "0" selects a.bat ahead of b.bat in
    // the restored folder.
    save(fx, {{"Version", "1.06"},
              {"Drive", "c:"},
              {"Path", "C:\\Games\\Quake2"},
              {"LaunchType", "1"},
              {"BatchDrive", "c:"},
              {"BatchPath", "C:\\Bat"},
              {"BatchFileIndex", "0"}});
    Main_Form& form = fx.f();

    Form_Load(form);

    QCOMPARE(messageLines(fx.dialogs), QStringList());
    QCOMPARE(form.Dir1.path(), QStringLiteral("C:\\Games\\Quake2"));
    QCOMPARE(form.Batch_Dir.path(), QStringLiteral("C:\\Bat"));
    // The selected file's contents are loaded into the text box unchanged, CRLF included.
    QCOMPARE(form.Batch_File.fileName(), QStringLiteral("a.bat"));
    QCOMPARE(form.Batch_Text.text(), QStringLiteral("SET A=1\r\n"));
    QVERIFY(form.BatchLaunch_Option.value());
    // The last composition wrote the script from the restored batch file.
    QCOMPARE(fx.drive.read(QStringLiteral("C:\\Games\\Quake2\\skarnhld.bat")),
             QByteArray("SET A=1\r\nc:\r\ncd C:\\Games\\Quake2\r\n") + form.CommLine_Text.text().toLatin1() +
                 "\r\n");

    // Shut-down keeps the restored choices, since nothing was changed in between.
    Form_Unload(form);
    QCOMPARE(setting(fx, "Path"), QStringLiteral("C:\\Games\\Quake2"));
    QCOMPARE(setting(fx, "BatchPath"), QStringLiteral("C:\\Bat"));
    QCOMPARE(setting(fx, "BatchFileIndex"), QStringLiteral("0"));
    QCOMPARE(setting(fx, "LaunchType"), QStringLiteral("1"));
}

// The columns are: addon means the add-on is installed; ctfPack means its capture-the-flag pack is
// present; ctf is whether the stored style "2" should come back as capture the flag.
void StartupTest::captureTheFlagRestoredOnlyWithItsPack_data() {
    QTest::addColumn<bool>("addon");
    QTest::addColumn<bool>("ctfPack");
    QTest::addColumn<bool>("ctf");
    QTest::newRow("add-on without pak0.pak: deathmatch") << true << false << false;
    QTest::newRow("add-on with pak0.pak: capture the flag") << true << true << true;
    QTest::newRow("no add-on: capture the flag stays enabled") << false << false << true;
}

void StartupTest::captureTheFlagRestoredOnlyWithItsPack() {
    QFETCH(bool, addon);
    QFETCH(bool, ctfPack);
    QFETCH(bool, ctf);
    FormFixture fx(QStringLiteral("C:\\Quake2"));
    // The second and third flags follow the row's addon and ctfPack. The other two stay set.
    makeGameFolder(fx.drive, QStringLiteral("C:\\Quake2"), {true, addon, ctfPack, true});
    save(fx, {{"Version", "1.06"}, {"StyleOption", "2"}});
    Main_Form& form = fx.f();

    Form_Load(form);

    QCOMPARE(form.CTF_Option.value(), ctf);
    QCOMPARE(form.DM_Option.value(), !ctf);
    QCOMPARE(form.CTF_Frame.inFront(), ctf);
    // The option is disabled only when the add-on is installed without the pack.
    QCOMPARE(form.CTF_Option.enabled(), ctfPack || !addon);
    QCOMPARE(form.UseBot_List.count(), addon ? 1 : 0);
    // The time-limit field is disabled whenever capture the flag is the restored style.
    QCOMPARE(form.TimeLimit_Text.enabled(), !ctf);
    // Without the add-on nothing is composed.
    QCOMPARE(form.CommLine_Text.text().startsWith(QStringLiteral("C:\\Quake2\\quake2.exe ")), addon);
}

// In capture the flag, the limits shown and composed are 0 and the field is disabled. The stored
// deathmatch limits must survive both load and shut-down.
void StartupTest::limitsSurviveStartAndCloseInCaptureTheFlag() {
    FormFixture fx(QStringLiteral("C:\\Quake2"));
    makeGameFolder(fx.drive);
    save(fx, {{"Version", "1.06"}, {"StyleOption", "2"}, {"TimeLimit", "20"}, {"FragLimit", "25"}});
    Main_Form& form = fx.f();

    Form_Load(form);
    QVERIFY(form.CTF_Option.value());
    QCOMPARE(form.TimeLimit_Text.text(), QStringLiteral("0"));
    QCOMPARE(form.FragLimit_Text.text(), QStringLiteral("0"));
    QVERIFY(!form.TimeLimit_Text.enabled());
    QVERIFY(form.CommLine_Text.text().contains(QStringLiteral(" +timelimit 0 +fraglimit 0 ")));
    // Showing 0 in the fields did not overwrite the stored values at load.
    QCOMPARE(setting(fx, "TimeLimit"), QStringLiteral("20"));
    QCOMPARE(setting(fx, "FragLimit"), QStringLiteral("25"));

    // Unloading in capture the flag must not store the displayed zeros over the deathmatch limits.
    Form_Unload(form);
    QCOMPARE(setting(fx, "TimeLimit"), QStringLiteral("20"));
    QCOMPARE(setting(fx, "FragLimit"), QStringLiteral("25"));
    QCOMPARE(setting(fx, "StyleOption"), QStringLiteral("2"));

    // Back in deathmatch the limits last used there return.
    form.DM_Option.click();
    // Clicking deathmatch brings back the stored 20 and 25 in place of the zeros.
    QCOMPARE(form.TimeLimit_Text.text(), QStringLiteral("20"));
    QCOMPARE(form.FragLimit_Text.text(), QStringLiteral("25"));
}

// From an empty store, one load and unload writes the whole section. The expected list fixes both
// the set of keys and their order, 31 keys in all.
void StartupTest::shutDownWritesKeysInItsOrder() {
    FormFixture fx(QStringLiteral("C:\\Quake2"));
    makeGameFolder(fx.drive);
    Main_Form& form = fx.f();
    Form_Load(form);
    Form_Unload(form);

    QStringList keys;
    for (const auto& [key, value] : fx.store.Read_Section(Startup))
        keys << key;
    QCOMPARE(keys, (QStringList{"Version",        "PresetAdded",   "Drive",          "Path",
                                "BatchDrive",     "BatchPath",     "BatchFileIndex", "LaunchType",
                                "StyleOption",    "MapOption",     "CycleMapNames",  "Skill",
                                "DMBotEntities",  "TPBotEntities", "CTFBotEntities", "TimeLimit",
                                "FragLimit",      "Lag",           "Chat",           "VWep",
                                "ClientCommands", "ClientInfo",    "DynaLearn",      "FreeClients",
                                "Spawn",          "UseBot",        "PlayMode",       "ServerName",
                                "ServerHumans",   "ServerPort",    "ServerPublic"}));
    // The defaults written come from the start-up folder: its drive in lower case and its path.
    QCOMPARE(setting(fx, "Drive"), QStringLiteral("c:"));
    QCOMPARE(setting(fx, "Path"), QStringLiteral("C:\\Quake2"));
    QCOMPARE(setting(fx, "UseBot"), QStringLiteral("0"));
}

void StartupTest::startInAnotherGameFolderLeavesItsFilesAlone() {
    // Started inside one installation with another one saved: the folder passed through on the way to the
    // saved one gets no launcher.cfg (the latency is not even restored at that point) and no word about its
    // roster; the saved folder's roster is read, and its unreadable line reported, once.
    FormFixture fx(QStringLiteral("C:\\Other"));
    makeGameFolder(fx.drive, QStringLiteral("C:\\Other"));
    makeGameFolder(fx.drive);
    const QByteArray roster = "[bots]\r\n\"Grunt\" \"male/grunt\" 2 2 2 3 0 0 100\r\n\"Broken\r\n";
    fx.drive.write(QStringLiteral("C:\\Other\\eraser\\bots.cfg"), roster);
    fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\bots.cfg"), roster);
    // Lag "3" appears only in the saved folder's launcher.cfg, showing the latency is restored
    // before that folder's file is written.
    save(fx, {{"Version", "1.06"}, {"Drive", "c:"}, {"Path", "C:\\Quake2"}, {"Lag", "3"}});

    Form_Load(fx.f());

    QCOMPARE(fx.f().Dir1.path(), QStringLiteral("C:\\Quake2"));
    QCOMPARE(fx.drive.read(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg")), QByteArray("cmd lag 3\r\n"));
    QVERIFY(!QFile::exists(fx.drive.host(QStringLiteral("C:\\Other\\eraser\\launcher.cfg"))));
    // No write status is shown, since nothing is said about the folder passed through.
    QCOMPARE(fx.f().WriteStatus_Label.caption(), QString());
    QCOMPARE(fx.f().BotCfg_List.items(), QStringList{QStringLiteral("Grunt")});
    QCOMPARE(fx.f().RosterDir, QStringLiteral("C:\\Quake2"));
    const auto messages = fx.dialogs.messages();
    // A single message, for the saved folder's roster, even though both folders hold the same
    // unreadable line.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QStringLiteral("Unreadable Bot Lines"));
    QVERIFY(messages[0].text.startsWith(
        QStringLiteral("These lines of C:\\Quake2\\eraser\\bots.cfg could not be read:\r\n\r\nLine 3: ")));
}

// A start and close with unchanged options must leave launcher.cfg and the batch script as the
// same files on disk, not rewritten copies.
void StartupTest::unchangedStartLeavesLauncherCfgAlone() {
    FormFixture fx(QStringLiteral("C:\\Quake2"));
    makeGameFolder(fx.drive);
    fx.drive.write(QStringLiteral("C:\\Bat\\go.bat"), "SET A=1\r\n");
    save(fx, {{"Version", "1.06"}, {"LaunchType", "1"}, {"BatchPath", "C:\\Bat"}, {"Lag", "2"}});
    Form_Load(fx.f());
    Form_Unload(fx.f());
    const QString cfg = fx.drive.host(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"));
    const QString script = fx.drive.host(QStringLiteral("C:\\Quake2\\skarnhld.bat"));
    const QByteArray scriptBytes = fx.drive.read(QStringLiteral("C:\\Quake2\\skarnhld.bat"));
    QCOMPARE(fx.drive.read(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg")), QByteArray("cmd lag 2\r\n"));
    // The script starts with the batch file's text, then the drive and cd lines, then the command.
    // The command is relative here because the script changes into the game folder first.
    QVERIFY(scriptBytes.startsWith("SET A=1\r\nc:\r\ncd C:\\Quake2\r\nquake2.exe "));
    // Hard links are taken only after the first run, so any rewrite by the second start breaks the
    // count of 2.
    secondName(cfg);
    secondName(script);

    // The next start with the same options composes the same files, and leaves those on disk as they are.
    auto again = Create_Main_Form(Services{fx.store, fx.fs, fx.dialogs, fx.starter});
    // A second window on the same store, file system and dialogs stands in for a restart.
    Form_Load(*again);

    QCOMPARE(again->CommLine_Text.text(), fx.f().CommLine_Text.text());
    // The second window finds the script on disk already matching what it would write.
    QVERIFY(again->BatchScriptCurrent);
    // Equal bytes alone would not show a rewrite was skipped, so replaced() checks the file
    // identity as well.
    QCOMPARE(fx.drive.read(QStringLiteral("C:\\Quake2\\skarnhld.bat")), scriptBytes);
    QVERIFY(!replaced(cfg));
    QVERIFY(!replaced(script));
}

// Accept_Store decides whether a run may go on with a store it cannot use. An unreadable file asks
// a question, and a read-only store gives a single notice.
void StartupTest::storeThatCannotBeSavedIsSaidBeforeStart() {
    TempDrive drive;
    const QString garbage = drive.dir.filePath(QStringLiteral("garbage.sqlite"));
    // The file exists but is not a database, so opening it fails with the text quoted in the
    // question below.
    writeHostFile(garbage, "not a store\n");
    SettingsStore unreadable(garbage);
    RecordingDialogs dialogs;
    // The answers are used in order: the first call gets No and the second Yes.
    dialogs.answers = {false, true};
    QVERIFY(!Accept_Store(unreadable, dialogs)); // No: the run ends
    QVERIFY(Accept_Store(unreadable, dialogs));  // Yes: on defaults
    QCOMPARE(dialogs.questions().size(), 2);
    QCOMPARE(dialogs.questions().first().title, QStringLiteral("Settings Store Error"));
    QCOMPARE(dialogs.questions().first().preferred, DefaultAnswer::Yes); // No ends the program
    QCOMPARE(dialogs.questions().first().text,
             QStringLiteral("Cannot open the settings store %1: file is not a database\n\n"
                            "Continue on default settings, without saving them?")
                 .arg(garbage));
    // Asking and continuing on defaults leave the unreadable file's bytes untouched.
    QCOMPARE(readHostFile(garbage), QByteArray("not a store\n"));

    // A store that is read but cannot be written: said once, and the window works on what it holds.
    FormFixture fx(QStringLiteral("C:\\Quake2"));
    makeGameFolder(fx.drive);
    save(fx, {{"Version", "1.06"}, {"Lag", "4"}});
    // Opens the same file as the fixture's store, but only for reading.
    SettingsStore readOnly(fx.store.path(), QStringLiteral("Skarnhold"), StoreAccess::ReadOnly);
    RecordingDialogs notices;
    QVERIFY(Accept_Store(readOnly, notices));
    QCOMPARE(
        messageLines(notices),
        QStringList{QStringLiteral("Settings Not Saved: The settings store %1 is read-only: settings will "
                                   "not be saved.")
                        .arg(fx.store.path())});
    auto form = Create_Main_Form(Services{readOnly, fx.fs, notices, fx.starter});
    Form_Load(*form);
    QCOMPARE(form->Lag_Text.text(), QStringLiteral("4"));
    // A change is made, yet the value stored below stays "4" because the read-only store is never
    // written.
    form->Lag_Text.setText(QStringLiteral("9"));
    Form_Unload(*form);
    // The single notice is the read-only notice from Accept_Store. The close adds no report of a
    // failed save.
    QCOMPARE(notices.messages().size(), 1); // no failed save reported at close
    QCOMPARE(setting(fx, "Lag"), QStringLiteral("4"));
}

void StartupTest::engineChoiceSurvivesARestart() {
    FormFixture fx(QStringLiteral("C:\\Quake2"));
    makeGameFolder(fx.drive);
    const QString game = fx.drive.host(QStringLiteral("C:\\Quake2"));
    const QString engine = game + QStringLiteral("/q2pro");
    // An executable named q2pro in the game folder, so the engine choice has a file to point at.
    writeHostFile(engine, "#!/bin/sh\n");
    QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Form_Load(fx.f());
    // Picks the entry at index 2, which after the restart reads "Q2PRO".
    fx.f().Engine_Combo.pick(2);
    Form_Unload(fx.f());

    auto again = Create_Main_Form(Services{fx.store, fx.fs, fx.dialogs, fx.starter});
    Form_Load(*again);

    QCOMPARE(again->Engine_Combo.text(), QStringLiteral("Q2PRO"));
    QCOMPARE(again->EnginePath_Label.caption(), engine);
    // With this engine chosen, batch launching is disabled.
    QVERIFY(!again->BatchLaunch_Option.enabled());
    // The command starts with the engine's full path instead of quake2.exe and adds a libdir set
    // to the game folder.
    QVERIFY(again->CommLine_Text.text().startsWith(engine + QStringLiteral(" +set basedir ") + game +
                                                   QStringLiteral(" +set libdir ") + game +
                                                   QStringLiteral(" +set gamedir eraser ")));
}

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
