/*
 * Runs the built program as a child process on a temporary drive C: and settings store, and checks
 * its command-line behaviour end to end: exit codes, the exact text on standard output and
 * standard error, and the files it leaves on the drive and in the store. Each test builds a Rig,
 * which extends ProgramRig with settings written through the program's own `settings set`, a
 * recording or shell-script runner named in SKARNHOLD_RUNNER, and a window started on the
 * offscreen platform. A test usually fills the store first, runs one mode, and then checks the
 * results with further runs, so each later run sees what the earlier ones saved. Qt Test pairs
 * each _data method with the test of the same name and runs that test once per row.
 */
#include "FormFixture.h"
#include "GameFiles.h"
#include "MapFiles.h"
#include "Match_History.h"
#include "ProgramRig.h"

#include "StoreFiles.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The built program driven as scripts and desktop shortcuts drive it: the store commands, the command line
// of the saved setup, a quick launch, and the answers for scripts (exit codes, standard error).
class CliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workedExampleFromStoredSettings();
    void noCommandLineExitsTwoWithTheReason_data();
    void noCommandLineExitsTwoWithTheReason();
    void startupDirIsTheWorkingFolder();
    void firstStartMessagesGoToStandardError();
    void settingsCommands();
    void missingKeysAndSectionsExitOne_data();
    void missingKeysAndSectionsExitOne();
    void unreadableStoreEndsTheRun_data();
    void unreadableStoreEndsTheRun();
    void lockedStoreIsStillListed();
    void wrongArgumentsExitTwo_data();
    void wrongArgumentsExitTwo();
    void versionAndHelp();
    void windowWithoutADisplayExitsTwoNamingTheHeadlessModes();
    void launchStartsTheComposedLineThroughTheRunner();
    void presetSaveListShowDelete();
    void presetStartsEachMode();
    void presetExportImportAndRefusals();
    void presetShortcutLaunchesThePreset();
    void launchWaitEndsAsTheGameEnds_data();
    void launchWaitEndsAsTheGameEnds();
    void launchWaitExitsOneWhenTheOutputShowsAFailure();
    void launchWaitKeepsTheMatchReport_data();
    void launchWaitKeepsTheMatchReport();
    void launchAddsWineDrivesOnlyWithMapDrives();
    void valuesThatWouldRunCommandsAreRefused_data();
    void valuesThatWouldRunCommandsAreRefused();
    void specialFilesDoNotHangTheStart();
    void everyFailedWriteIsNamed();
    void signalClosesTheWindow_data();
    void signalClosesTheWindow();
    void signalClosesAStartUpBoxAndShutsDown();
    void checkPrintsFindingsAndExitsByTheWorst();
    void mapsListsTheMapsTheGameFinds();
    void engineOverridesTheStoredOneForOneRun_data();
    void engineOverridesTheStoredOneForOneRun();
};

namespace {

// The program on the drive and the store, also as a window.
struct Rig : ProgramRig {
    // Starts the window, without a display, on the drive and the store.
    void startWindow(QProcess& window) const {
        // QT_QPA_PLATFORM=offscreen lets the window start with no display server; it goes into a
        // copy, so later run() calls on the same rig keep the environment without it.
        QProcessEnvironment windowEnv = env;
        windowEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        window.setProcessEnvironment(windowEnv);
        window.setWorkingDirectory(workingDir);
        // The same --drives and --settings pair that arguments() builds, but with no mode after
        // it, which is what starts the window (see
        // windowWithoutADisplayExitsTwoNamingTheHeadlessModes).
        window.start(QStringLiteral(SKARNHOLD_BINARY),
                     {QStringLiteral("--drives"), QStringLiteral("C:=") + drive.root,
                      QStringLiteral("--settings"), store});
    }

    void set(const QString& section, const QString& key, const QString& value) const {
        // Going through the program rather than the store class means each value meets the same
        // checks and store creation as a user's `settings set`; a refused value records a failure
        // whose message is the program's standard error.
        const Run r = run({QStringLiteral("settings"), QStringLiteral("set"), section, key, value});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    void setStartup(const QList<QPair<QString, QString>>& keys) const {
        // One program run per pair, in the order given, all into the Startup section.
        for (const auto& [key, value] : keys)
            set(QStringLiteral("Startup"), key, value);
    }

    // A runner that writes down what it was asked to run, one argument a line.
    QString started = drive.dir.filePath(QStringLiteral("started.txt"));
    void useRecordingRunner() {
        const QString runner = drive.dir.filePath(QStringLiteral("runner.sh"));
        // The script prints every argument on its own line into a .part file and only then renames
        // it, so startedArguments never sees a half-written list: the file appears under its final
        // name only when complete.
        writeHostFile(runner,
                      QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                          .arg(started)
                          .toUtf8());
        // Owner read, write and execute; without the execute bit the program could not start the
        // script as its runner.
        QFile::setPermissions(runner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // env is changed after construction, so only runs started after this call use the
        // recording runner.
        env.insert(QStringLiteral("SKARNHOLD_RUNNER"), runner);
    }
    // Adds to the game folder of makeGameFolder what a match on q2dm1 needs beside it: a 32-bit quake2.exe,
    // the add-on's game library and real paks, baseq2 with the map, chat.txt and a bots.cfg without bots.
    void makeMatchReady() const {
        // quake2.exe and the add-on's game library are built by makeProgram from the same
        // argument. The add-on's pak0 holds q2ctf1 and pak2 is empty, while baseq2's pak0 holds
        // q2dm1, the map of a first start, so the map counts as installed.
        drive.write(QStringLiteral("C:\\Quake2\\quake2.exe"), makeProgram(0x14c));
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\gamex86.dll"), makeProgram(0x14c));
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\pak0.pak"), makePak({"maps/q2ctf1.bsp"}));
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\pak2.pak"), makePak({}));
        drive.write(QStringLiteral("C:\\Quake2\\baseq2\\pak0.pak"), makePak({"maps/q2dm1.bsp"}));
        // A two-line chat.txt and a bots.cfg holding only its [bots] header, both with CR LF line
        // ends as the add-on's own files use.
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\chat.txt"), "-- Greetings\r\nHi\r\n");
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\bots.cfg"), "[bots]\r\n");
    }

    // What the runner was asked to run, once it has written it down (the game is started detached).
    QStringList startedArguments() const {
        // Polls every 20 ms for up to ten seconds, since the game is started detached and the
        // program may exit before the runner has written anything; if the deadline passes first,
        // the read still happens and the caller's comparison decides.
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(started) && !deadline.hasExpired())
            QThread::msleep(20);
        // SkipEmptyParts drops the empty piece after the final newline that printf writes; it
        // would drop an argument that is itself empty too.
        return QString::fromUtf8(readHostFile(started)).split(u'\n', Qt::SkipEmptyParts);
    }

    // A game folder to launch and, as the runner, a shell script named `name` with `body`.
    void prepareLaunch(const QString& name, const QByteArray& body) {
        // The bare folder plus the match-ready files, so the match check does not refuse the
        // launch and no --force is needed.
        makeGameFolder(drive);
        makeMatchReady();
        // The store gets no Path here, so the game folder comes from the working folder, as
        // startupDirIsTheWorkingFolder shows.
        workingDir = drive.host(QStringLiteral("C:\\Quake2"));
        // The runner's name is a parameter because launchAddsWineDrivesOnlyWithMapDrives needs its
        // runner called wine.
        const QString runner = drive.dir.filePath(QStringLiteral("bin/") + name);
        // The body follows a shell line, so `$1`, `$*` and `$$` in it are the script's first
        // argument, all its arguments, and its own process id.
        writeHostFile(runner, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(runner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("SKARNHOLD_RUNNER"), runner);
        setStartup({{"Lag", "2"}, {"DMBotEntities", "6"}});
    }
};

} // namespace

// Fills the store as a full setup and compares the complete command line, so any change in the
// order or spelling of the composed options shows here.
void CliTest::workedExampleFromStoredSettings() {
    Rig rig;
    makeGameFolder(rig.drive);
    rig.setStartup({{"Drive", "c:"},
                    {"Path", "C:\\Quake2"},
                    {"LaunchType", "0"},
                    {"StyleOption", "0"},
                    {"Spawn", "Random"},
                    {"DMBotEntities", "4"},
                    {"Skill", "2"},
                    {"MapOption", "0"},
                    {"ClientInfo", "1"},
                    {"ClientCommands", "0"},
                    {"VWep", "0"},
                    {"TimeLimit", "20"},
                    {"FragLimit", "25"},
                    {"FreeClients", "0"},
                    {"Chat", "1"},
                    {"DynaLearn", "1"},
                    {"Lag", "1"}});
    // Deathmatch flags are stored by name with their bit values; the line's +dmflags is their sum,
    // 4 + 512 + 1024 = 1540.
    for (const auto& [flag, value] : {std::pair{"Weapons Stay", "4"}, std::pair{"Spawn Farthest", "512"},
                                      std::pair{"Force Respawn", "1024"}})
        rig.set(QStringLiteral("Deathmatch Flags"), QString::fromLatin1(flag), QString::fromLatin1(value));

    // --print-command-line composes without starting the game, yet still writes launcher.cfg and
    // runs shut-down, as the checks below show.
    const Run r = rig.run({QStringLiteral("--print-command-line")});

    // Empty standard error: the store written by `settings set` already carries this version, so
    // no first-start welcome is printed.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out,
             QStringLiteral("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set gamedir eraser +set game "
                            "eraser +skill 2 +teamplay 0 +map q2dm1 +set bot_show_connect_info 1 +set "
                            "bot_allow_client_commands 0 +set bot_num 4 +dmflags 1540 +set view_weapons 0 "
                            "+timelimit 20 +fraglimit 25 +set bot_free_clients 0 +set bot_chat 1 +set "
                            "bot_calc_nodes 1\n"));
    // Lag does not go on the command line; it reaches the game as a console command in
    // launcher.cfg in the add-on's folder, with a CR LF line end.
    QCOMPARE(rig.drive.read(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg")), QByteArray("cmd lag 1\r\n"));
    // Shut-down ran: the store holds what the run ended with.
    QCOMPARE(rig.run({"settings", "get", "Startup", "Path"}).out, QStringLiteral("C:\\Quake2\n"));
}

// The message is matched as a prefix of standard error, so text after the reason may change. The
// first two rows compose and differ only in whether quake2.exe exists; the third launches without
// it.
void CliTest::noCommandLineExitsTwoWithTheReason_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("exe");
    QTest::addColumn<QString>("message");
    QTest::newRow("no quake2.exe")
        << "--print-command-line" << false
        << "no command line could be composed: the game folder C:\\Quake2 holds no "
           "quake2.exe";
    // With quake2.exe present, the reason given is the missing add-on instead.
    QTest::newRow("no add-on")
        << "--print-command-line" << true
        << "no command line could be composed: no Eraser Bot was found in the game folder "
           "C:\\Quake2";
    QTest::newRow("launch without quake2.exe")
        << "--launch" << false << "nothing to launch: the game folder C:\\Quake2 holds no quake2.exe";
}

void CliTest::noCommandLineExitsTwoWithTheReason() {
    QFETCH(QString, mode);
    QFETCH(bool, exe);
    QFETCH(QString, message);
    Rig rig;
    // Only the first of the four flags differs between rows, and it goes with whether quake2.exe
    // is expected.
    makeGameFolder(rig.drive, QStringLiteral("C:\\Quake2"), {exe, false, false, false});
    rig.setStartup({{"Path", "C:\\Quake2"}});

    const Run r = rig.run({mode});

    // Exit 2 with nothing on standard output, so a script that pipes the line gets no partial
    // command.
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(QStringLiteral("skarnhold: ") + message), qPrintable(r.err));
    // A refused composition leaves the game folder without launcher.cfg.
    QVERIFY(!QFile::exists(rig.drive.host(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"))));
}

// The store holds no game folder, so the working folder becomes it; the folder name has a blank,
// which stays unquoted in the line.
void CliTest::startupDirIsTheWorkingFolder() {
    Rig rig;
    makeGameFolder(rig.drive, QStringLiteral("C:\\Games\\Quake 2"));
    rig.workingDir = rig.drive.host(QStringLiteral("C:\\Games\\Quake 2"));
    rig.setStartup({{"Lag", "3"}}); // nothing saved about the game folder

    const Run r = rig.run({QStringLiteral("--print-command-line")});

    QCOMPARE(r.code, 0);
    // The expected line has no +set basedir, unlike the runs where Path is stored.
    QVERIFY2(r.out.startsWith(QStringLiteral("C:\\Games\\Quake 2\\quake2.exe +set gamedir eraser ")),
             qPrintable(r.out));
    QCOMPARE(rig.drive.read(QStringLiteral("C:\\Games\\Quake 2\\eraser\\launcher.cfg")),
             QByteArray("cmd lag 3\r\n"));
}

// Nothing stored at all, so this is a first start: its welcome goes to standard error as "title:
// text", leaving standard output to the command line alone.
void CliTest::firstStartMessagesGoToStandardError() {
    Rig rig;
    makeGameFolder(rig.drive);
    rig.workingDir = rig.drive.host(QStringLiteral("C:\\Quake2"));

    const Run r = rig.run({QStringLiteral("--print-command-line")});

    QCOMPARE(r.code, 0);
    QCOMPARE(r.err,
             QStringLiteral("Successful Install: Welcome! You have successfully installed version 1.06.\n"));
    // A first start plays q2dm1, the map of the worked example.
    QVERIFY(r.out.contains(QStringLiteral(" +map q2dm1 ")));
}

void CliTest::settingsCommands() {
    Rig rig;
    rig.set("Maps", "The Edge", "q2dm1");
    // The trailing blank in the key is kept as given; the get below finds the key only with the
    // blank.
    rig.set("Maps", "Warehouse ", "ware2");
    rig.set("Startup", "Lag", "3");
    rig.set("Maps", "The Edge", "edge"); // a replaced value keeps its place

    // A store written only by these commands is this version's: the next start keeps what they wrote.
    // Sections in the order of their first key, keys in the order written.
    QCOMPARE(rig.run({"settings", "list"}).out, QStringLiteral("Startup\tVersion\t1.06\n"
                                                               "Startup\tLag\t3\n"
                                                               "Maps\tThe Edge\tedge\n"
                                                               "Maps\tWarehouse \tware2\n"));
    // Listing one section drops the section column, leaving key and value separated by a tab.
    QCOMPARE(rig.run({"settings", "list", "Maps"}).out,
             QStringLiteral("The Edge\tedge\nWarehouse \tware2\n"));
    const Run get = rig.run({"settings", "get", "Maps", "Warehouse "});
    QCOMPARE(get.code, 0);
    QCOMPARE(get.out, QStringLiteral("ware2\n"));
    rig.set("Startup", "BatchFileIndex", "-1"); // an operand that looks like an option
    QCOMPARE(rig.run({"settings", "get", "Startup", "BatchFileIndex"}).out, QStringLiteral("-1\n"));

    // delete with a key removes that key; with only a section it removes the whole section, after
    // which listing it prints nothing.
    QCOMPARE(rig.run({"settings", "delete", "Maps", "The Edge"}).code, 0);
    QCOMPARE(rig.run({"settings", "list", "Maps"}).out, QStringLiteral("Warehouse \tware2\n"));
    QCOMPARE(rig.run({"settings", "delete", "Maps"}).code, 0);
    QCOMPARE(rig.run({"settings", "list", "Maps"}).out, QString());

    // A normal start on a store written only by commands must not treat it as an older version's:
    // no update notice appears, and Lag keeps the value the commands wrote.
    const Run start = rig.run({QStringLiteral("--print-command-line")});
    QVERIFY2(!start.err.contains(QStringLiteral("Successfully Updated")), qPrintable(start.err));
    QCOMPARE(rig.run({"settings", "get", "Startup", "Lag"}).out, QStringLiteral("3\n"));
}

// Each row expects exit 1 and the exact message; the second row shows keys match case-sensitively,
// since only "The Edge" is stored.
void CliTest::missingKeysAndSectionsExitOne_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("get a missing key")
        << QStringList{"get", "Startup", "Nope"} << "skarnhold: no key \"Nope\" in section \"Startup\"\n";
    QTest::newRow("key matches exactly")
        << QStringList{"get", "Maps", "the edge"} << "skarnhold: no key \"the edge\" in section \"Maps\"\n";
    QTest::newRow("delete a missing key")
        << QStringList{"delete", "Maps", "Nope"} << "skarnhold: no key \"Nope\" in section \"Maps\"\n";
    // Deleting a section the store lacks is an error too, not a silent success.
    QTest::newRow("delete a missing section")
        << QStringList{"delete", "CTFMaps"} << "skarnhold: no section \"CTFMaps\"\n";
}

void CliTest::missingKeysAndSectionsExitOne() {
    QFETCH(QStringList, command);
    QFETCH(QString, message);
    Rig rig;
    rig.set("Maps", "The Edge", "q2dm1");

    // The row's words follow "settings", so each row is one full settings command.
    const Run r = rig.run(QStringList{"settings"} + command);

    // Exit 1 marks a well-formed command whose key or section is absent; exit 2 is for malformed
    // arguments, as wrongArgumentsExitTwo shows.
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, message);
}

// The reason column is the exact text after the fixed "Cannot open the settings store PATH: "
// prefix; the foreign row's reason names the other tables it found.
void CliTest::unreadableStoreEndsTheRun_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("garbage") << "garbage"
                             << "file is not a database";
    QTest::newRow("another program's database")
        << "foreign"
        << "it is not a Skarnhold settings store (it holds other tables)";
    QTest::newRow("locked by another copy") << "locked"
                                            << "database is locked";
}

void CliTest::unreadableStoreEndsTheRun() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Rig rig;
    makeGameFolder(rig.drive);
    rig.workingDir = rig.drive.host(QStringLiteral("C:\\Quake2"));
    // Three ways to make the store unusable: a text file in its place, a database holding another
    // program's table, and a real store that HeldWrite keeps open for writing.
    if (kind == QLatin1String("garbage"))
        writeHostFile(rig.store, "not a database, but the user's file\n");
    else if (kind == QLatin1String("foreign"))
        QVERIFY(makeDatabase(rig.store, "CREATE TABLE scores (player TEXT, frags INTEGER)"));
    else
        rig.set(QStringLiteral("Startup"), QStringLiteral("Lag"), QStringLiteral("3"));
    // Read before the lock is taken: closing any descriptor of the file would drop this process's locks.
    const QByteArray before = readHostFile(rig.store);
    // The lock lasts as long as `held`, so it covers every run of the loop below; for the other
    // kinds the pointer stays null.
    const auto held = kind == QLatin1String("locked") ? std::make_unique<HeldWrite>(rig.store) : nullptr;

    // Composing, launching and a store write each stop at the store, with exit 1 and no output.
    for (const QStringList& arguments : {QStringList{"--print-command-line"}, QStringList{"--launch"},
                                         QStringList{"settings", "set", "Startup", "Lag", "2"}}) {
        const Run r = rig.run(arguments);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        // The reason alone: no welcome, no run on default settings.
        QCOMPARE(r.err,
                 QStringLiteral("skarnhold: Cannot open the settings store %1: %2\n").arg(rig.store, reason));
    }
    // The file is byte for byte the same afterwards: a refused open neither repairs nor overwrites
    // the store.
    QCOMPARE(readHostFile(rig.store), before);
    // The game folder also gets no launcher.cfg, so nothing after opening the store ran.
    QVERIFY(!QFile::exists(rig.drive.host(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"))));
}

void CliTest::lockedStoreIsStillListed() {
    Rig rig;
    rig.set(QStringLiteral("Startup"), QStringLiteral("Lag"), QStringLiteral("3"));
    const QByteArray before = readHostFile(rig.store);
    // A writer in the middle of its transaction (another copy's shut-down): reading needs no write lock.
    HeldWrite held(rig.store);

    // While HeldWrite holds its write, list and get still answer with exit 0 and empty standard
    // error.
    const Run list = rig.run({"settings", "list", "Startup"});
    QCOMPARE(list.err, QString());
    QCOMPARE(list.code, 0);
    QCOMPARE(list.out, QStringLiteral("Version\t1.06\nLag\t3\n"));
    const Run get = rig.run({"settings", "get", "Startup", "Lag"});
    QCOMPARE(get.code, 0);
    QCOMPARE(get.out, QStringLiteral("3\n"));
    // Reading leaves the file unchanged; in particular no version stamp is written.
    QCOMPARE(readHostFile(rig.store), before);

    // No store yet: nothing to list, and none is made.
    Rig fresh;
    // A path where no store exists: listing prints nothing, exits 0 and creates no file, whereas
    // `settings set` creates the store.
    const Run empty = fresh.run({"settings", "list"});
    QCOMPARE(empty.code, 0);
    QCOMPARE(empty.out, QString());
    QVERIFY(!QFile::exists(fresh.store));
}

// Each row must exit 2 and begin with "skarnhold: " plus the message, and end with the pointer to
// --help; the middle is not compared.
void CliTest::wrongArgumentsExitTwo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "unknown option \"--frobnicate\"";
    // Modes are exclusive, and the message names the second mode given.
    QTest::newRow("two modes") << QStringList{"--launch", "--print-command-line"}
                               << "--print-command-line cannot be combined with another mode";
    QTest::newRow("unknown settings command")
        << QStringList{"settings", "show"} << "settings: unknown command \"show\"";
    QTest::newRow("set without a value")
        << QStringList{"settings", "set", "Startup", "Lag"} << "settings set: expected SECTION KEY VALUE";
    // --settings as the last argument has no value to take.
    QTest::newRow("option without value") << QStringList{"--settings"} << "--settings needs a value";
    QTest::newRow("preset without a command")
        << QStringList{"preset"}
        << "preset: a command is missing (list, save, delete, show, export, import or shortcut)";
    QTest::newRow("preset export without a file")
        << QStringList{"preset", "export", "Quick"} << "preset export: expected NAME FILE";
    // An empty name is refused while parsing with exit 2; a name with outer blanks gets past
    // parsing and is refused with exit 1 (see presetSaveListShowDelete).
    QTest::newRow("empty preset name")
        << QStringList{"preset", "save", ""} << "preset save: a name or file cannot be empty";
    QTest::newRow("--preset with a store command")
        << QStringList{"--preset", "Quick", "settings", "list"}
        << "--preset goes with the window, --print-command-line or --launch";
    QTest::newRow("--wait without --launch")
        << QStringList{"--print-command-line", "--wait"} << "--wait goes with --launch";
    // --engine= with an empty value counts as having no value.
    QTest::newRow("engine without value") << QStringList{"--engine="} << "--engine needs a value";
}

void CliTest::wrongArgumentsExitTwo() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // The arguments are passed alone, without --drives or --settings and in the caller's
    // environment, since parsing refuses them first.
    QProcess p;
    p.start(QStringLiteral(SKARNHOLD_BINARY), arguments);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.startsWith(QStringLiteral("skarnhold: ") + message), qPrintable(err));
    // The hint to --help closes the message, so the last line is the same for every refusal.
    QVERIFY(err.endsWith(QStringLiteral("Try 'skarnhold --help'.\n")));
}

void CliTest::versionAndHelp() {
    QProcess p;
    p.start(QStringLiteral(SKARNHOLD_BINARY), {QStringLiteral("--version")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    // The version printed matches the Version key that runs stamp into the store.
    QCOMPARE(p.readAllStandardOutput(), QByteArray("Skarnhold 1.06\n"));

    p.start(QStringLiteral(SKARNHOLD_BINARY), {QStringLiteral("--help")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray help = p.readAllStandardOutput();
    // Only key words are checked, so the help text can be reworded around them.
    for (const char* word :
         {"--print-command-line", "--launch", "settings delete SECTION [KEY]", "--drives MAP"})
        QVERIFY2(help.contains(word), word);
}

void CliTest::windowWithoutADisplayExitsTwoNamingTheHeadlessModes() {
    Rig rig;
    // All three are removed so the run can neither find a display nor be pointed at another
    // platform such as offscreen.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        rig.env.remove(QString::fromLatin1(name));
    // No mode means the window, which is refused with exit 2 and a message naming the modes that
    // need no desktop.
    const Run r = rig.run({});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err,
             QStringLiteral("skarnhold: the window needs a desktop session (no DISPLAY or WAYLAND_DISPLAY "
                            "is set); without one use --print-command-line, --launch or settings (see "
                            "--help)\n"));
}

namespace {

// What the match check finds in the bare game folder of makeGameFolder with the settings of a first start.
const QString BareFolderFindings = QStringLiteral(
    "error: C:\\Quake2\\eraser\\gamex86.dll is missing, so the game cannot load the add-on\n"
    "error: C:\\Quake2\\baseq2 is missing: it holds the game's own data\n"
    "error: C:\\Quake2\\eraser\\pak0.pak is cut short: it ends inside its header\n"
    "error: C:\\Quake2\\eraser\\pak2.pak is cut short: it ends inside its header\n"
    "error: Map \"The Edge\" (q2dm1) is not installed: no maps\\q2dm1.bsp in baseq2 or eraser, loose or in "
    "the game's data files\n"
    "error: C:\\Quake2\\eraser\\bots.cfg is missing, and the add-on stops with an error: \"Unable to read "
    "bots.cfg. Cannot continue.\"\n"
    "error: C:\\Quake2\\eraser\\chat.txt is missing, and the add-on stops with an error when bot chat is "
    "on\n");

} // namespace

// A launch with problems starts nothing unless forced; forced, the composed line reaches the runner.
void CliTest::launchStartsTheComposedLineThroughTheRunner() {
    Rig rig;
    makeGameFolder(rig.drive);
    rig.workingDir = rig.drive.host(QStringLiteral("C:\\Quake2"));
    // The recording runner is in place before either run, so any start would show as started.txt.
    rig.useRecordingRunner();
    rig.setStartup({{"Lag", "2"}, {"DMBotEntities", "6"}});

    // Without --force the seven findings of the bare folder refuse the launch: each finding on its
    // own line, then the count, with exit 1.
    const Run refused = rig.run({QStringLiteral("--launch")});
    QCOMPARE(refused.code, 1);
    QCOMPARE(refused.err, BareFolderFindings + QStringLiteral("skarnhold: not launched: 7 problems "
                                                              "(--force launches anyway)\n"));
    // A start would be detached, so the test waits a moment before checking that none was
    // recorded.
    QThread::msleep(200);
    QVERIFY(!QFile::exists(rig.started));

    // With --force the same findings still print, but the line goes to the runner and the run
    // exits 0.
    const Run r = rig.run({QStringLiteral("--launch"), QStringLiteral("--force")});

    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.err.startsWith(BareFolderFindings), qPrintable(r.err));
    const QStringList arguments = rig.startedArguments();
    // The runner gets the program path first and each option of the composed line as a separate
    // argument; joined with blanks they give the line with the stored 6 bots and skill 1, as none
    // is stored.
    QCOMPARE(arguments.value(0), QStringLiteral("C:\\Quake2\\quake2.exe"));
    QCOMPARE(
        arguments.mid(1).join(u' '),
        QStringLiteral("+set basedir C:\\Quake2 +set gamedir eraser +set game eraser +skill 1 +teamplay 0 "
                       "+map q2dm1 +set bot_show_connect_info 1 +set bot_allow_client_commands 0 +set "
                       "bot_num 6 +dmflags 0 +set view_weapons 0 +timelimit 0 +fraglimit 0 +set "
                       "bot_free_clients 0 +set bot_chat 1 +set bot_calc_nodes 1"));
    // Lag 2 reaches launcher.cfg just as in the printed case.
    QCOMPARE(rig.drive.read(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg")), QByteArray("cmd lag 2\r\n"));
}

void CliTest::presetSaveListShowDelete() {
    Rig rig;
    rig.setStartup({{"Skill", "3"}, {"DMBotEntities", "8"}, {"Path", "C:\\Quake2"}});
    rig.set("Deathmatch Flags", "Weapons Stay", "4");

    // Saving copies the current Startup and flag settings under the name.
    QCOMPARE(rig.run({"preset", "save", "Quick DM"}).code, 0);
    rig.setStartup({{"Skill", "0"}});
    QCOMPARE(rig.run({"preset", "save", "CTF Saturday"}).code, 0);
    // The list does not follow the order of saving: "CTF Saturday", saved second, comes first.
    QCOMPARE(rig.run({"preset", "list"}).out, QStringLiteral("CTF Saturday\nQuick DM\n"));

    const Run show = rig.run({"preset", "show", "Quick DM"});
    QCOMPARE(show.code, 0);
    // show prints INI text: a header comment, a [Skarnhold Preset] block with format and name,
    // then the stored sections; Drive is empty because it was never set.
    QVERIFY2(show.out.startsWith(QStringLiteral("# Skarnhold match preset\n[Skarnhold Preset]\nFormat=1\n"
                                                "Name=Quick DM\n\n[Startup]\nDrive=\nPath=C:\\Quake2\n")),
             qPrintable(show.out));
    QVERIFY(show.out.contains(QStringLiteral("\nSkill=3\nDMBotEntities=8\n")));
    // Other sections follow Startup, here the deathmatch flag stored before saving.
    QVERIFY(show.out.endsWith(QStringLiteral("\n[Deathmatch Flags]\nWeapons Stay=4\n")));
    // Saving copies; the saved setup stays as it was.
    QCOMPARE(rig.run({"settings", "get", "Startup", "Skill"}).out, QStringLiteral("0\n"));

    QCOMPARE(rig.run({"preset", "delete", "Quick DM"}).code, 0);
    QCOMPARE(rig.run({"preset", "list"}).out, QStringLiteral("CTF Saturday\n"));
    // Once deleted, delete and show both report the missing preset with exit 1 and list the names
    // that remain.
    for (const QStringList& command : {QStringList{"delete", "Quick DM"}, QStringList{"show", "Quick DM"}}) {
        const Run missing = rig.run(QStringList{"preset"} + command);
        QCOMPARE(missing.code, 1);
        QCOMPARE(missing.err,
                 QStringLiteral("skarnhold: no preset \"Quick DM\" (there are: CTF Saturday)\n"));
    }
    // A name with a leading blank gets past argument parsing but is refused with exit 1.
    const Run badName = rig.run({"preset", "save", " padded"});
    QCOMPARE(badName.code, 1);
    QCOMPARE(badName.err, QStringLiteral("skarnhold: a preset name cannot start or end with a blank\n"));
}

void CliTest::presetStartsEachMode() {
    Rig rig;
    makeGameFolder(rig.drive);
    rig.makeMatchReady();
    // The preset takes skill 3, 8 bots and lag 4; the store is then set to other values so a run
    // that ignored the preset would show it.
    rig.setStartup({{"Path", "C:\\Quake2"}, {"Skill", "3"}, {"DMBotEntities", "8"}, {"Lag", "4"}});
    QCOMPARE(rig.run({"preset", "save", "Eight hard bots"}).code, 0);
    rig.setStartup({{"Skill", "Auto"}, {"DMBotEntities", "2"}, {"Lag", "1"}});
    const QString line = QStringLiteral("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set gamedir eraser "
                                        "+set game eraser +skill 3 +teamplay 0 "
                                        "+map q2dm1 +set bot_show_connect_info 1 +set "
                                        "bot_allow_client_commands 0 +set bot_num 8 +dmflags 0 +set "
                                        "view_weapons 0 +timelimit 0 +fraglimit 0 +set bot_free_clients 0 "
                                        "+set bot_chat 1 +set bot_calc_nodes 1");

    // The line has skill 3 and 8 bots from the preset, not Auto and 2 from the store, and
    // launcher.cfg gets the preset's lag 4.
    const Run printed = rig.run({"--preset", "Eight hard bots", "--print-command-line"});
    QCOMPARE(printed.err, QString());
    QCOMPARE(printed.out, line + QLatin1Char('\n'));
    QCOMPARE(rig.drive.read(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg")), QByteArray("cmd lag 4\r\n"));
    // The run was on the preset, and the setup it ended with is the saved one now.
    QCOMPARE(rig.run({"settings", "get", "Startup", "Skill"}).out, QStringLiteral("3\n"));

    // The store is changed again before the launch, since the previous run saved the preset's
    // setup into it.
    rig.setStartup({{"Skill", "Auto"}});
    rig.useRecordingRunner();
    // --preset=NAME works like --preset NAME; the runner receives the preset's line.
    const Run launched = rig.run({"--launch", "--preset=Eight hard bots"});
    QVERIFY2(launched.code == 0, qPrintable(launched.err));
    QCOMPARE(rig.startedArguments().join(u' '), line);

    // An unknown preset stops the run before composing, with exit 1 and the names that exist.
    const Run missing = rig.run({"--preset", "Nine", "--print-command-line"});
    QCOMPARE(missing.code, 1);
    QCOMPARE(missing.out, QString());
    QCOMPARE(missing.err, QStringLiteral("skarnhold: no preset \"Nine\" (there are: Eight hard bots)\n"));
}

void CliTest::presetExportImportAndRefusals() {
    Rig rig;
    rig.setStartup({{"StyleOption", "1"}, {"TimeLimit", "25"}, {"Spawn", "Specific"}});
    rig.set("Deathmatch Flags", "No Armour", "2048");
    QCOMPARE(rig.run({"preset", "save", "Teams"}).code, 0);
    const QString file = rig.drive.dir.filePath(QStringLiteral("teams.ini"));
    // export writes exactly the text that show prints.
    QCOMPARE(rig.run({"preset", "export", "Teams", file}).code, 0);
    const QString shown = rig.run({"preset", "show", "Teams"}).out;
    QCOMPARE(QString::fromUtf8(readHostFile(file)), shown);

    Rig fresh;
    // Importing into a second rig, with its own drive and store, shows the file alone carries the
    // preset.
    const Run imported = fresh.run({"preset", "import", file});
    QVERIFY2(imported.code == 0, qPrintable(imported.err));
    QCOMPARE(fresh.run({"preset", "show", "Teams"}).out, shown);
    // A store that held nothing is stamped as this version's, so the next start keeps the preset.
    QCOMPARE(fresh.run({"settings", "get", "Startup", "Version"}).out, QStringLiteral("1.06\n"));

    // Importing again refuses the duplicate name with exit 1; a name given after the file imports
    // it under that name instead.
    const Run again = fresh.run({"preset", "import", file});
    QCOMPARE(again.code, 1);
    QCOMPARE(again.err,
             QStringLiteral("skarnhold: a preset \"Teams\" already exists; delete it first or import "
                            "under another name: preset import FILE NAME\n"));
    QCOMPARE(fresh.run({"preset", "import", file, "Teams 2"}).code, 0);
    QCOMPARE(fresh.run({"preset", "list"}).out, QStringLiteral("Teams\nTeams 2\n"));

    const QString bad = rig.drive.dir.filePath(QStringLiteral("bad.ini"));
    writeHostFile(bad, "[Skarnhold Preset]\nFormat=1\nName=Bad\n[Startup]\nColour=red\nLag=2\nVWep=yes\n");
    const Run refused = fresh.run({"preset", "import", bad});
    QCOMPARE(refused.code, 1);
    QCOMPARE(refused.err,
             QStringLiteral(
                 "skarnhold: %1:7: VWep: \"yes\" is not a whole number from 0 to 1 (nothing imported)\n")
                 .arg(bad));
    // Nothing of the refused file is stored: the list is unchanged.
    QCOMPARE(fresh.run({"preset", "list"}).out, QStringLiteral("Teams\nTeams 2\n"));

    // Without the bad value the unknown key is only skipped: exit 0, a warning with file and line,
    // and the rest, such as Lag=2, is imported.
    writeHostFile(bad, "[Skarnhold Preset]\nFormat=1\nName=Odd\n[Startup]\nColour=red\nLag=2\n");
    const Run skipped = fresh.run({"preset", "import", bad});
    QCOMPARE(skipped.code, 0);
    QCOMPARE(skipped.err,
             QStringLiteral("skarnhold: %1:5: unknown key \"Colour\" in [Startup] skipped\n").arg(bad));
    QVERIFY(fresh.run({"preset", "show", "Odd"}).out.contains(QStringLiteral("\nLag=2\n")));
    // Importing never touches the saved setup.
    QCOMPARE(fresh.run({"settings", "list", "Startup"}).out, QStringLiteral("Version\t1.06\n"));

    // A missing file gives exit 1 and "Cannot read" with its path; the reason that follows is not
    // compared.
    const Run unreadable =
        fresh.run({"preset", "import", rig.drive.dir.filePath(QStringLiteral("none.ini"))});
    QCOMPARE(unreadable.code, 1);
    QVERIFY2(unreadable.err.startsWith(QStringLiteral("skarnhold: Cannot read %1: ")
                                           .arg(rig.drive.dir.filePath(QStringLiteral("none.ini")))),
             qPrintable(unreadable.err));
}

void CliTest::presetShortcutLaunchesThePreset() {
    Rig rig;
    // A preset saved from an empty store is enough for a shortcut.
    QCOMPARE(rig.run({"preset", "save", "Quick"}).code, 0);
    const QString file = rig.drive.dir.filePath(QStringLiteral("quick.desktop"));

    // shortcut writes a desktop entry to the given file and prints its path on standard output.
    const Run r = rig.run({"preset", "shortcut", "Quick", file});

    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, file + QLatin1Char('\n'));
    // Exec runs the same binary with this store and drive map, then --preset and --launch, each
    // argument in double quotes.
    QCOMPARE(QString::fromUtf8(readHostFile(file)),
             QStringLiteral("[Desktop Entry]\nType=Application\nName=Quick\n"
                            "Comment=Start Quake 2 with the Eraser Bot on the Skarnhold preset \"Quick\"\n"
                            "Exec=\"%1\" \"--settings\" \"%2\" \"--drives\" \"C:=%3\" \"--preset\" \"Quick\" "
                            "\"--launch\"\nTerminal=false\nCategories=Game;\n")
                 .arg(QStringLiteral(SKARNHOLD_BINARY), rig.store, rig.drive.root));
    // The entry is made executable for its owner.
    QVERIFY(QFile::permissions(file) & QFile::ExeOwner);
    // A shortcut for a preset that was never saved fails with exit 1.
    QCOMPARE(rig.run({"preset", "shortcut", "Slow", file}).code, 1);
}

// --launch --wait ends with the game's exit code (128+N for signal N) and names the log, which holds the
// command and what the game printed.
void CliTest::launchWaitEndsAsTheGameEnds_data() {
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<int>("code");
    QTest::newRow("exit code") << QByteArray("exit 3") << 3;
    QTest::newRow("signal") << QByteArray("kill -9 $$") << 128 + 9;
}
void CliTest::launchWaitEndsAsTheGameEnds() {
    QFETCH(QByteArray, ending);
    QFETCH(int, code);
    Rig rig;
    rig.prepareLaunch(QStringLiteral("runner.sh"), "echo \"the game says $1\"\n" + ending);

    const Run r = rig.run({QStringLiteral("--launch"), QStringLiteral("--wait")});

    // With --wait the program's exit code follows how the game ended.
    QCOMPARE(r.code, code);
    // ProgramRig points XDG_STATE_HOME into the drive folder, so the launch's log lands at
    // state/Skarnhold/logs there, one file per launch.
    const QString logs = rig.drive.dir.filePath(QStringLiteral("state/Skarnhold/logs"));
    const QStringList files = QDir(logs).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString log = logs + QLatin1Char('/') + files.first();
    // Standard error names only the log; the game's own output goes into the log.
    QCOMPARE(r.err, QStringLiteral("skarnhold: the game's output goes to %1\n").arg(log));
    const QByteArray text = readHostFile(log);
    // The log opens with the command line, then the folder, a blank line, and what the game
    // printed.
    QVERIFY2(
        text.startsWith("Command line: C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set gamedir eraser "),
        text.constData());
    QVERIFY2(text.contains("\nFolder: " + QFile::encodeName(rig.workingDir) +
                           "\n\nthe game says C:\\Quake2\\quake2.exe\n"),
             text.constData());
    // The closing line tells how the game ended and for how long in minutes and seconds, 0:00
    // since the script ends at once.
    QVERIFY2(text.endsWith(code == 3 ? "\nQuake 2 ended with exit code 3 after 0:00\n"
                                     : "\nQuake 2 was ended by signal 9 after 0:00\n"),
             text.constData());
}

// Debian's wine without its 32-bit part prints its notice and ends with 0 without running the game: that
// is a failure, told on standard error, and a script sees exit 1.
void CliTest::launchWaitExitsOneWhenTheOutputShowsAFailure() {
    Rig rig;
    rig.prepareLaunch(QStringLiteral("runner.sh"),
                      "echo 'it looks like wine32 is missing, you should install it.' >&2\nexit 0");

    const Run r = rig.run({QStringLiteral("--launch"), QStringLiteral("--wait")});

    QCOMPARE(r.code, 1);
    const QString logs = rig.drive.dir.filePath(QStringLiteral("state/Skarnhold/logs"));
    const QStringList files = QDir(logs).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString log = logs + QLatin1Char('/') + files.first();
    // After naming the log, the failure is told as "title: text", naming the missing 32-bit part
    // and how to install it, then pointing back to the log.
    QCOMPARE(r.err, QStringLiteral("skarnhold: the game's output goes to %1\n"
                                   "Quake 2 Ended: Quake 2 ended after 0:00. Wine cannot run the 32-bit "
                                   "quake2.exe because its 32-bit part is missing: install 32-bit Wine (on "
                                   "Debian and Ubuntu: dpkg --add-architecture i386 && apt-get update && "
                                   "apt-get install wine32:i386). The game's output is in %1.\n")
                        .arg(log));
}

// With "Keep a match report" on, --launch --wait keeps the report as the window does: the game's console
// log copied beside the launch's log and the match in the history; a game that wrote no console log is told.
void CliTest::launchWaitKeepsTheMatchReport_data() {
    QTest::addColumn<bool>("gameWritesItsLog");
    QTest::newRow("kept") << true;
    QTest::newRow("no console log") << false;
}
void CliTest::launchWaitKeepsTheMatchReport() {
    QFETCH(bool, gameWritesItsLog);
    Rig rig;
    // The map's name line, two players entering, one kill by Player and the fraglimit line: enough
    // for a report where Player places first.
    const QByteArray console = "\x02The Edge\nPlayer entered the game\nBob entered the game\n"
                               "Bob was railed by Player\nFraglimit hit.\n";
    const QString consoleLog = rig.drive.host(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"));
    const QString writtenLog = rig.drive.dir.filePath(QStringLiteral("console.txt"));
    writeHostFile(writtenLog, console);
    // The stand-in game writes its console log as the engine does with "+set logfile 2".
    rig.prepareLaunch(QStringLiteral("runner.sh"),
                      "echo \"the game says $*\"\n" +
                          (gameWritesItsLog ? "cp '" + QFile::encodeName(writtenLog) + "' '" +
                                                  QFile::encodeName(consoleLog) + "'\n"
                                            : QByteArray()) +
                          "exit 0");
    // config.cfg gives the player's name, which is expected back as the record's player below.
    rig.drive.write(QStringLiteral("C:\\Quake2\\eraser\\config.cfg"), "set name \"Player\"\r\n");
    // MatchReport 1 turns on keeping reports; with it the composed line gains "+set logfile 2", as
    // the log shows below.
    rig.setStartup({{"MatchReport", "1"}});
    // Match records go under XDG_DATA_HOME, here inside the drive folder.
    rig.env.insert(QStringLiteral("XDG_DATA_HOME"), rig.drive.dir.filePath(QStringLiteral("data")));

    const Run r = rig.run({QStringLiteral("--launch"), QStringLiteral("--wait")});

    QCOMPARE(r.code, 0);
    const QString logs = rig.drive.dir.filePath(QStringLiteral("state/Skarnhold/logs"));
    // Only *.log files count as launch logs, since the console log's copy sits beside them with
    // another ending.
    const QStringList launchLogs = QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files);
    QCOMPARE(launchLogs.size(), 1);
    const QString log = logs + QLatin1Char('/') + launchLogs.first();
    QVERIFY2(readHostFile(log).contains(" +set logfile 2\n"), readHostFile(log).constData());
    // The copy's name is the log's without its four-character ".log", plus ".qconsole.txt".
    const QString copy = log.chopped(4) + QStringLiteral(".qconsole.txt");
    const Match_History history =
        Read_Match_History(rig.drive.dir.filePath(QStringLiteral("data/Skarnhold/matches")));
    // Without a console log the program says so after naming the log, giving the path it looked
    // for; no copy is made and the history stays empty.
    if (!gameWritesItsLog) {
        QVERIFY2(r.err.startsWith(QStringLiteral("skarnhold: the game's output goes to %1\n"
                                                 "skarnhold: The game wrote no console log for this match "
                                                 "(looked for %2, ")
                                      .arg(log, consoleLog)),
                 qPrintable(r.err));
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(history.records.size(), 0);
        return;
    }
    // With one, standard error names where the copy went, and the copy equals what the game wrote,
    // byte for byte.
    QCOMPARE(r.err, QStringLiteral("skarnhold: the game's output goes to %1\n"
                                   "skarnhold: the match report is kept (\"skarnhold report\" shows it); the "
                                   "game's console log is copied to %2\n")
                        .arg(log, copy));
    QCOMPARE(readHostFile(copy), console);
    QCOMPARE(history.records.size(), 1);
    QCOMPARE(history.records[0].player, QStringLiteral("Player"));
    // Player_Result_Of gives the user's place in the kept report: first, after the one kill.
    QCOMPARE(Player_Result_Of(history.records[0]).place, 1);
    // The record's command line is the log's first line after its 14-character "Command line: "
    // prefix.
    QCOMPARE(history.records[0].commandLine,
             QString::fromUtf8(readHostFile(log).split('\n').first().mid(14)));
}

// Under Wine a drive the prefix lacks stops a launch, unless --map-drives adds it.
void CliTest::launchAddsWineDrivesOnlyWithMapDrives() {
    Rig rig;
    const QString started = rig.drive.dir.filePath(QStringLiteral("started"));
    // The runner is named wine and only touches a file to show it ran.
    rig.prepareLaunch(QStringLiteral("wine"), QStringLiteral("touch '%1'").arg(started).toUtf8());
    // A prefix with a dosdevices folder but no c: link, handed over through WINEPREFIX.
    const QString prefix = rig.drive.dir.filePath(QStringLiteral("prefix"));
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/dosdevices")));
    rig.env.insert(QStringLiteral("WINEPREFIX"), prefix);
    const QString link = prefix + QStringLiteral("/dosdevices/c:");

    // Without --map-drives the prefix's missing C: refuses the launch with exit 1, and no link is
    // made.
    const Run refused = rig.run({QStringLiteral("--launch")});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(
                 QStringLiteral("Launch Error: Quake 2 was not started: the Wine prefix %1 lacks a "
                                "drive the game needs.")
                     .arg(prefix)),
             qPrintable(refused.err));
    QVERIFY(!QFileInfo(link).isSymLink());

    // With --map-drives the program links dosdevices/c: to the drive's root and then starts the
    // runner.
    const Run r = rig.run({QStringLiteral("--launch"), QStringLiteral("--map-drives")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(QFile::symLinkTarget(link), rig.drive.root);
    // The start is detached, so the test waits up to ten seconds for the runner's file.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10000);
}

// Each row holds a value the program must refuse: line breaks of any kind (LF, CR LF, a lone CR)
// or a ";" in a numeric field. The reason is the same text for the refused set and the refused
// composition.
void CliTest::valuesThatWouldRunCommandsAreRefused_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    const QString lineBreak = QStringLiteral(" holds a line break (CR or LF) or a NUL character");
    QTest::newRow("skill LF") << "Startup"
                              << "Skill"
                              << "1\nmd injected"
                              << "the value of \"Skill\"" + lineBreak;
    QTest::newRow("skill CR LF") << "Startup"
                                 << "Skill"
                                 << "1\r\nmd injected"
                                 << "the value of \"Skill\"" + lineBreak;
    QTest::newRow("bot count lone CR") << "Startup"
                                       << "DMBotEntities"
                                       << "4\rmd injected"
                                       << "the value of \"DMBotEntities\"" + lineBreak;
    // Skill takes digits or "Auto", Lag only digits, so the Lag message leaves "Auto" out.
    QTest::newRow("skill console command")
        << "Startup"
        << "Skill"
        << "1;exec evil"
        << "the value of \"Skill\" must be a whole number in digits or \"Auto\", not \"1;exec evil\"";
    QTest::newRow("latency console command")
        << "Startup"
        << "Lag"
        << "1;quit"
        << "the value of \"Lag\" must be a whole number in digits, not \"1;quit\"";
    // For keys outside Startup the message also names the section.
    QTest::newRow("map code LF") << "Maps"
                                 << "The Edge"
                                 << "q2dm1\nmd injected"
                                 << "the value of \"The Edge\" in \"Maps\"" + lineBreak;
}

void CliTest::valuesThatWouldRunCommandsAreRefused() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    Rig rig;
    makeGameFolder(rig.drive);
    rig.setStartup({{"Path", "C:\\Quake2"}, {"Skill", "2"}});
    // A snapshot of the store before the refused set, to show the set writes nothing.
    const QByteArray before = readHostFile(rig.store);

    const Run set = rig.run({"settings", "set", section, key, value});
    QCOMPARE(set.err, QStringLiteral("skarnhold: not set: ") + reason + u'\n');
    QCOMPARE(set.code, 1);
    QCOMPARE(readHostFile(rig.store), before);

    // Put there by hand (or by an older version): composed into nothing, and nothing is written.
    {
        // Writing through SettingsStore directly skips the program's checks, leaving the value as
        // a hand-edited store would; the block ends the store object before the program runs.
        SettingsStore store(rig.store);
        QVERIFY(store.Save_Setting(section, key, value));
        // The map catalogue holds only this map, so it is the map to play.
        if (section == QLatin1String("Maps"))
            QVERIFY(store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("PresetAdded"),
                                       QStringLiteral("1")));
    }
    // Composing refuses the stored value with exit 2 and prints no line.
    const Run print = rig.run({"--print-command-line"});
    QCOMPARE(print.out, QString());
    QCOMPARE(print.code, 2);
    // Only the Startup rows compare the message and the missing launcher.cfg; for the Maps row
    // only exit code and empty output are checked.
    if (section == QLatin1String("Startup")) {
        QCOMPARE(print.err,
                 QStringLiteral("skarnhold: no command line could be composed: ") + reason + u'\n');
        QVERIFY(!QFile::exists(rig.drive.host(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"))));
    }
}

void CliTest::specialFilesDoNotHangTheStart() {
    Rig rig;
    makeGameFolder(rig.drive);
    // LaunchType 1 with a batch folder makes start-up read the batch folder as well as the
    // add-on's files.
    rig.setStartup({{"Path", "C:\\Quake2"}, {"LaunchType", "1"}, {"BatchPath", "C:\\Bat"}});
    rig.drive.mkdir(QStringLiteral("C:\\Bat"));
    // Each would block an open for ever, or feed an endless read.
    for (const char* file :
         {"C:\\Quake2\\eraser\\bots.cfg", "C:\\Quake2\\eraser\\maps.txt", "C:\\Bat\\go.bat"})
        QVERIFY(::mkfifo(QFile::encodeName(rig.drive.host(QLatin1String(file))).constData(), 0600) == 0);
    // chat.txt becomes a link to /dev/zero, whose reading never ends.
    QVERIFY(::symlink("/dev/zero",
                      QFile::encodeName(rig.drive.host(QStringLiteral("C:\\Quake2\\eraser\\chat.txt")))
                          .constData()) == 0);
    // ProgramRig's timeout drops to five seconds so a hang fails the run, and the check below asks
    // for under three.
    rig.timeoutMs = 5000;
    QElapsedTimer clock;
    clock.start();
    const Run r = rig.run({"--print-command-line"});
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(r.code, 0);
    // With launch type 1 the line begins with quake2.exe without its folder.
    QVERIFY(r.out.startsWith(QStringLiteral("quake2.exe +set basedir C:\\Quake2 ")));
    // The batch file and bots.cfg, both FIFOs, are each named as not a regular file; maps.txt and
    // the endless chat.txt add no message.
    QCOMPARE(r.err,
             QStringLiteral("Batch File Error: Cannot read C:\\Bat\\go.bat: it is not a regular file\n"
                            "Unreadable Bot File: Cannot read C:\\Quake2\\eraser\\bots.cfg: it is not a "
                            "regular file\n"));
}

void CliTest::everyFailedWriteIsNamed() {
    Rig rig;
    makeGameFolder(rig.drive);
    rig.setStartup({{"Path", "C:\\Quake2"}, {"LaunchType", "1"}, {"BatchPath", "C:\\Bat"}});
    rig.drive.write(QStringLiteral("C:\\Bat\\go.bat"), "SET A=1\r\n");
    // Neither file can be replaced: a folder stands at each name.
    rig.drive.mkdir(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"));
    rig.drive.mkdir(QStringLiteral("C:\\Quake2\\skarnhld.bat"));

    // The run goes on past the first failed write: both files are named, each with the system's
    // reason, and the exit is 1.
    const Run r = rig.run({"--print-command-line"});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err,
             QStringLiteral("skarnhold: Cannot write C:\\Quake2\\eraser\\launcher.cfg: Is a directory\n"
                            "skarnhold: Cannot write C:\\Quake2\\skarnhld.bat: Is a directory\n"));
}

// Termination, interrupt and hang-up must each close the window as a normal quit.
void CliTest::signalClosesTheWindow_data() {
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void CliTest::signalClosesTheWindow() {
    QFETCH(int, number);
    Rig rig;
    makeGameFolder(rig.drive);
    rig.setStartup({{"Path", "C:\\Quake2"}, {"Lag", "3"}});
    QProcess window;
    // The window runs offscreen, so the test needs no display server.
    rig.startWindow(window);
    QVERIFY(window.waitForStarted(5000));
    // Start-up writes launcher.cfg after the signals are taken over.
    const QString cfg = rig.drive.host(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"));
    // Waiting up to 20 seconds for the file keeps the signal from arriving before the program
    // handles it, when it would end the process by the signal's default action.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(cfg), 20000);

    // kill(2) on the child's process id, as a session ending would send it.
    QVERIFY(::kill(pid_t(window.processId()), number) == 0);
    QVERIFY(window.waitForFinished(20000));
    // A normal exit with code 0, not death by signal, shows the signal became an ordinary quit.
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 0);
    // Shut-down ran: the options the store did not hold were added, the one it held is kept.
    QCOMPARE(rig.run({"settings", "get", "Startup", "Skill"}).out, QStringLiteral("1\n"));
    QCOMPARE(rig.run({"settings", "get", "Startup", "Lag"}).out, QStringLiteral("3\n"));
}

// A logout while start-up shows a message box: the box closes, start-up ends without asking more, and the
// window closes with the ordinary shut-down, instead of the program waiting for the box to be answered.
void CliTest::signalClosesAStartUpBoxAndShutsDown() {
    Rig rig;
    makeGameFolder(rig.drive);
    // Settings without a version: start-up clears them as an old version's, then says so in a box.
    rig.setStartup({{"Path", "C:\\Quake2"}});
    // Removing Version makes the store look like an older version's.
    QCOMPARE(rig.run({"settings", "delete", "Startup", "Version"}).code, 0);
    QProcess window;
    rig.startWindow(window);
    QVERIFY(window.waitForStarted(5000));
    // Start-up has run (its message waits for the window) once the store holds this version again; the
    // box shows over the window right after.
    QTRY_COMPARE_WITH_TIMEOUT(rig.run({"settings", "get", "Startup", "Version"}).out,
                              QStringLiteral("1.06\n"), 20000);
    // Half a second lets the box appear over the window after the version is stamped; the process
    // must still be running, waiting on it.
    QThread::msleep(500);
    QCOMPARE(window.state(), QProcess::Running);

    // SIGTERM while the box is open must close it and let the ordinary shut-down run.
    QVERIFY(::kill(pid_t(window.processId()), SIGTERM) == 0);
    QVERIFY2(window.waitForFinished(20000), "the box kept the program waiting");
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 0);
    // Shut-down saved the options.
    QCOMPARE(rig.run({"settings", "get", "Startup", "Version"}).out, QStringLiteral("1.06\n"));
    // Skill was never stored, so its 1 here was written by shut-down.
    QCOMPARE(rig.run({"settings", "get", "Startup", "Skill"}).out, QStringLiteral("1\n"));
}

// One line a finding on standard output; the exit code says whether the match would start (3) or not (1).
void CliTest::checkPrintsFindingsAndExitsByTheWorst() {
    Rig rig;
    makeGameFolder(rig.drive);
    rig.useRecordingRunner();
    rig.setStartup({{"Drive", "c:"}, {"Path", "C:\\Quake2"}});

    // check prints findings on standard output, whereas --launch prints them on standard error.
    Run r = rig.run({QStringLiteral("check")});
    QCOMPARE(r.out, BareFolderFindings);
    // Any error makes the exit 1.
    QCOMPARE(r.code, 1);

    rig.makeMatchReady();
    // A skin for male/grunt and one bot line using it, ending in a 9 beyond the numbers the add-on
    // reads; that is only a warning.
    rig.drive.write(QStringLiteral("C:\\Quake2\\baseq2\\players\\male\\grunt.pcx"), "P");
    rig.drive.write(QStringLiteral("C:\\Quake2\\eraser\\bots.cfg"),
                    "[bots]\r\n\"Ranger\" \"male/grunt\" 1 2 3 4 0 0 20 9\r\n[teams]\r\n");
    r = rig.run({QStringLiteral("check")});
    QCOMPARE(r.out,
             QStringLiteral("warning: bots.cfg line 2: The add-on reads the numbers of \"Ranger\" before "
                            "\"9\": the bot plays with other values than its line gives.\n"));
    // Warnings alone give exit 3: the match would still start.
    QCOMPARE(r.code, 3);

    // Without the extra number nothing is found: no output, no error, exit 0.
    rig.drive.write(QStringLiteral("C:\\Quake2\\eraser\\bots.cfg"),
                    "[bots]\r\n\"Ranger\" \"male/grunt\" 1 2 3 4 0 0 20\r\n[teams]\r\n");
    r = rig.run({QStringLiteral("check")});
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
}

// One line a map, tab-separated, for scripts; --json the same as an array; damaged files named on standard
// error.
void CliTest::mapsListsTheMapsTheGameFinds() {
    Rig rig;
    makeGameFolder(rig.drive);
    rig.setStartup({{"Drive", "c:"}, {"Path", "C:\\Quake2"}});
    Test_Map edge;
    // The message holds a backslash and an n; the tab-separated output shows them as a blank, the
    // JSON output as a line break.
    edge.message = "The Edge\\nby id";
    // One room of 1024 by 512 by 256, which the listing reports as the map's size, and two spawn
    // points.
    edge.rooms = {{{0, 0, 0}, {1024, 512, 256}}};
    edge.spawnPoints = {{1, 1, 1}, {2, 2, 2}};
    // A copy with its own message and one red and one blue flag, which the listing marks as ctf.
    Test_Map flags = edge;
    flags.message = "Flags";
    flags.redFlags = {{3, 3, 3}};
    flags.blueFlags = {{4, 4, 4}};
    // makePakOf packs the maps' real data, unlike the bare paks of makeGameFolder.
    rig.drive.write(QStringLiteral("C:\\Quake2\\baseq2\\pak0.pak"),
                    makePakOf({{"maps/q2dm1.bsp", edge.bytes()}, {"maps/q2ctf1.bsp", flags.bytes()}}));
    // A loose map of four bytes, too short for its header.
    rig.drive.write(QStringLiteral("C:\\Quake2\\eraser\\maps\\broken.bsp"), "IBSP");
    // A route file for q2dm1 under eraser\routes gives that map "routes" in the listing.
    rig.drive.write(QStringLiteral("C:\\Quake2\\eraser\\routes\\q2dm1.rt3"), "route");

    Run r = rig.run({QStringLiteral("maps")});
    // Columns are code, name, spawn points, "ctf" or "-", "routes" or "-", and where the map was
    // found; the broken map has an empty name and 0 spawn points.
    QCOMPARE(r.out, QStringLiteral("broken\t\t0\t-\t-\tC:\\Quake2\\eraser\\maps\\broken.bsp\n"
                                   "q2ctf1\tFlags\t2\tctf\t-\tC:\\Quake2\\baseq2\\pak0.pak\n"
                                   "q2dm1\tThe Edge by id\t2\t-\troutes\tC:\\Quake2\\baseq2\\pak0.pak\n"));
    // The stand-in paks of makeGameFolder hold no more than "PACK".
    QCOMPARE(r.err, QStringLiteral(
                        "skarnhold: C:\\Quake2\\eraser\\pak2.pak is cut short: it ends inside its header\n"
                        "skarnhold: C:\\Quake2\\eraser\\pak0.pak is cut short: it ends inside its header\n"
                        "skarnhold: C:\\Quake2\\eraser\\maps\\broken.bsp is cut short: it ends inside "
                        "its header\n"));
    // Damaged files are named on standard error but do not fail the listing: exit 0.
    QCOMPARE(r.code, 0);

    r = rig.run({QStringLiteral("maps"), QStringLiteral("--json")});
    // The same maps as a JSON array in the same order; the broken one carries its reason in
    // "error".
    const QJsonArray maps = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QCOMPARE(maps.size(), 3);
    QCOMPARE(maps[0].toObject().value("error").toString(),
             QStringLiteral("is cut short: it ends inside its header"));
    const QJsonObject dm1 = maps[2].toObject();
    QCOMPARE(dm1.value("code").toString(), QStringLiteral("q2dm1"));
    QCOMPARE(dm1.value("name").toString(), QStringLiteral("The Edge\nby id"));
    QCOMPARE(dm1.value("spawnPoints").toInt(), 2);
    QCOMPARE(dm1.value("ctf").toBool(), false);
    QCOMPARE(dm1.value("routes").toBool(), true);
    QCOMPARE(dm1.value("where").toString(), QStringLiteral("C:\\Quake2\\baseq2\\pak0.pak"));
    // size is the room's extent as x, y and z.
    QCOMPARE(dm1.value("size").toArray(), (QJsonArray{1024, 512, 256}));

    // --json goes only with maps, servers and report; with check it is an argument error, exit 2.
    r = rig.run({QStringLiteral("check"), QStringLiteral("--json")});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith(QStringLiteral("skarnhold: --json goes with maps, servers or report\n")));
}

void CliTest::engineOverridesTheStoredOneForOneRun_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("program"); // "%1": the game folder's host path
    QTest::addColumn<QString>("folder");  // the pieces naming the game folder to the engine
    // Each engine names the game folder its own way: q2pro with basedir and libdir, quake2 with
    // -datadir, wine with the C: path, and an engine given by path with basedir on the host path.
    QTest::newRow("stored Q2PRO") << QStringList{} << "%1/q2pro"
                                  << " +set basedir %1 +set libdir %1";
    QTest::newRow("--engine quake2") << QStringList{"--engine", "quake2"} << "%1/quake2"
                                     << " -datadir %1";
    QTest::newRow("--engine=wine") << QStringList{"--engine=wine"} << "C:\\Quake2\\quake2.exe"
                                   << " +set basedir C:\\Quake2";
    QTest::newRow("--engine PATH") << QStringList{"--engine", "/opt/q2/bin/q2pro"} << "/opt/q2/bin/q2pro"
                                   << " +set basedir %1";
}

void CliTest::engineOverridesTheStoredOneForOneRun() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, program);
    QFETCH(QString, folder);
    Rig rig;
    makeGameFolder(rig.drive);
    const QString game = rig.drive.host(QStringLiteral("C:\\Quake2"));
    // Executable scripts called q2pro and quake2 in the game folder, so both engines are found
    // there.
    for (const QString& name : {QStringLiteral("q2pro"), QStringLiteral("quake2")}) {
        writeHostFile(game + QLatin1Char('/') + name, "#!/bin/sh\n");
        QFile::setPermissions(game + QLatin1Char('/') + name,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    rig.setStartup({{"Drive", "c:"}, {"Path", "C:\\Quake2"}, {"DMBotEntities", "1"}});
    // The stored engine is q2pro, which the first row, with no --engine, uses.
    rig.set(QStringLiteral("Host"), QStringLiteral("Engine"), QStringLiteral("q2pro"));

    // arguments is the test's own copy of the row, so appending to it leaves the row data as it
    // was.
    const Run r = rig.run(arguments << QStringLiteral("--print-command-line"));

    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    const auto inGame = [&](const QString& text) {
        return QString(text).replace(QStringLiteral("%1"), game);
    };
    // After the engine's path and folder pieces, the line is the same for every row.
    QCOMPARE(r.out,
             inGame(program) + inGame(folder) +
                 QStringLiteral(" +set gamedir eraser +set game eraser +skill 1 +teamplay 0 +map q2dm1 +set "
                                "bot_show_connect_info 1 +set bot_allow_client_commands 0 +set bot_num 1 "
                                "+dmflags 0 +set view_weapons 0 +timelimit 0 +fraglimit 0 +set "
                                "bot_free_clients 0 +set bot_chat 1 +set bot_calc_nodes 1\n"));
    // The override is for this run only.
    QCOMPARE(rig.run({"settings", "get", "Host", "Engine"}).out, QStringLiteral("q2pro\n"));
}

// A Qt Test main with a core application only: the test process needs no display, and the windowed
// runs use the offscreen platform in the child.
QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
