#include "FormFixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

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
    void unusableStoreIsReportedAndKeptIntact();
    void wrongArgumentsExitTwo_data();
    void wrongArgumentsExitTwo();
    void versionAndHelp();
    void launchStartsTheComposedLineThroughTheRunner();
};

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// A drive C: in a temporary folder and a store beside it; `run` passes both to the program.
struct Rig {
    TempDrive drive;
    QString store = drive.dir.filePath(QStringLiteral("s.sqlite"));
    QString workingDir = drive.root;
    QProcessEnvironment env = [] {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("SKARNHOLD_DRIVES"));
        e.remove(QStringLiteral("SKARNHOLD_RUNNER"));
        return e;
    }();

    Run run(const QStringList& arguments) const {
        QProcess p;
        p.setProgram(QStringLiteral(SKARNHOLD_BINARY));
        p.setArguments(QStringList{QStringLiteral("--drives"), QStringLiteral("C:=") + drive.root,
                                   QStringLiteral("--settings"), store} +
                       arguments);
        p.setWorkingDirectory(workingDir);
        p.setProcessEnvironment(env);
        p.start();
        if (!p.waitForFinished(30000))
            qFatal("skarnhold did not finish");
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    void set(const QString& section, const QString& key, const QString& value) const {
        const Run r = run({QStringLiteral("settings"), QStringLiteral("set"), section, key, value});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    void setStartup(const QList<QPair<QString, QString>>& keys) const {
        for (const auto& [key, value] : keys)
            set(QStringLiteral("Startup"), key, value);
    }
};

} // namespace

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
    for (const auto& [flag, value] : {std::pair{"Weapons Stay", "4"}, std::pair{"Spawn Farthest", "512"},
                                      std::pair{"Force Respawn", "1024"}})
        rig.set(QStringLiteral("Deathmatch Flags"), QString::fromLatin1(flag), QString::fromLatin1(value));

    const Run r = rig.run({QStringLiteral("--print-command-line")});

    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out,
             QStringLiteral("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set gamedir eraser +set game "
                            "eraser +skill 2 +teamplay 0 +map q2dm1 +set bot_show_connect_info 1 +set "
                            "bot_allow_client_commands 0 +set bot_num 4 +dmflags 1540 +set view_weapons 0 "
                            "+timelimit 20 +fraglimit 25 +set bot_free_clients 0 +set bot_chat 1 +set "
                            "bot_calc_nodes 1\n"));
    QCOMPARE(rig.drive.read(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg")), QByteArray("cmd lag 1\r\n"));
    // Shut-down ran: the store holds what the run ended with.
    QCOMPARE(rig.run({"settings", "get", "Startup", "Path"}).out, QStringLiteral("C:\\Quake2\n"));
}

void CliTest::noCommandLineExitsTwoWithTheReason_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("exe");
    QTest::addColumn<QString>("message");
    QTest::newRow("no quake2.exe")
        << "--print-command-line" << false
        << "no command line could be composed: the game folder C:\\Quake2 holds no "
           "quake2.exe";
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
    makeGameFolder(rig.drive, QStringLiteral("C:\\Quake2"), {exe, false, false, false});
    rig.setStartup({{"Path", "C:\\Quake2"}});

    const Run r = rig.run({mode});

    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(QStringLiteral("skarnhold: ") + message), qPrintable(r.err));
    QVERIFY(!QFile::exists(rig.drive.host(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"))));
}

void CliTest::startupDirIsTheWorkingFolder() {
    Rig rig;
    makeGameFolder(rig.drive, QStringLiteral("C:\\Games\\Quake 2"));
    rig.workingDir = rig.drive.host(QStringLiteral("C:\\Games\\Quake 2"));
    rig.setStartup({{"Lag", "3"}}); // nothing saved about the game folder

    const Run r = rig.run({QStringLiteral("--print-command-line")});

    QCOMPARE(r.code, 0);
    QVERIFY2(
        r.out.startsWith(QStringLiteral("C:\\Games\\Quake 2\\quake2.exe +set basedir C:\\Games\\Quake 2 ")),
        qPrintable(r.out));
    QCOMPARE(rig.drive.read(QStringLiteral("C:\\Games\\Quake 2\\eraser\\launcher.cfg")),
             QByteArray("cmd lag 3\r\n"));
}

void CliTest::firstStartMessagesGoToStandardError() {
    Rig rig;
    makeGameFolder(rig.drive);
    rig.workingDir = rig.drive.host(QStringLiteral("C:\\Quake2"));

    const Run r = rig.run({QStringLiteral("--print-command-line")});

    QCOMPARE(r.code, 0);
    QCOMPARE(r.err,
             QStringLiteral("Successful Install: Welcome! You have successfully installed version 1.06.\n"));
    QVERIFY(r.out.contains(QStringLiteral(" +map q2dm1 ")));
}

void CliTest::settingsCommands() {
    Rig rig;
    rig.set("Maps", "The Edge", "q2dm1");
    rig.set("Maps", "Warehouse ", "ware2");
    rig.set("Startup", "Lag", "3");
    rig.set("Maps", "The Edge", "edge"); // a replaced value keeps its place

    // A store written only by these commands is this version's: the next start keeps what they wrote.
    // Sections in the order of their first key, keys in the order written.
    QCOMPARE(rig.run({"settings", "list"}).out, QStringLiteral("Startup\tVersion\t1.06\n"
                                                               "Startup\tLag\t3\n"
                                                               "Maps\tThe Edge\tedge\n"
                                                               "Maps\tWarehouse \tware2\n"));
    QCOMPARE(rig.run({"settings", "list", "Maps"}).out,
             QStringLiteral("The Edge\tedge\nWarehouse \tware2\n"));
    const Run get = rig.run({"settings", "get", "Maps", "Warehouse "});
    QCOMPARE(get.code, 0);
    QCOMPARE(get.out, QStringLiteral("ware2\n"));
    rig.set("Startup", "BatchFileIndex", "-1"); // an operand that looks like an option
    QCOMPARE(rig.run({"settings", "get", "Startup", "BatchFileIndex"}).out, QStringLiteral("-1\n"));

    QCOMPARE(rig.run({"settings", "delete", "Maps", "The Edge"}).code, 0);
    QCOMPARE(rig.run({"settings", "list", "Maps"}).out, QStringLiteral("Warehouse \tware2\n"));
    QCOMPARE(rig.run({"settings", "delete", "Maps"}).code, 0);
    QCOMPARE(rig.run({"settings", "list", "Maps"}).out, QString());

    const Run start = rig.run({QStringLiteral("--print-command-line")});
    QVERIFY2(!start.err.contains(QStringLiteral("Successfully Updated")), qPrintable(start.err));
    QCOMPARE(rig.run({"settings", "get", "Startup", "Lag"}).out, QStringLiteral("3\n"));
}

void CliTest::missingKeysAndSectionsExitOne_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("get a missing key")
        << QStringList{"get", "Startup", "Nope"} << "skarnhold: no key \"Nope\" in section \"Startup\"\n";
    QTest::newRow("key matches exactly")
        << QStringList{"get", "Maps", "the edge"} << "skarnhold: no key \"the edge\" in section \"Maps\"\n";
    QTest::newRow("delete a missing key")
        << QStringList{"delete", "Maps", "Nope"} << "skarnhold: no key \"Nope\" in section \"Maps\"\n";
    QTest::newRow("delete a missing section")
        << QStringList{"delete", "CTFMaps"} << "skarnhold: no section \"CTFMaps\"\n";
}

void CliTest::missingKeysAndSectionsExitOne() {
    QFETCH(QStringList, command);
    QFETCH(QString, message);
    Rig rig;
    rig.set("Maps", "The Edge", "q2dm1");

    const Run r = rig.run(QStringList{"settings"} + command);

    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, message);
}

void CliTest::unusableStoreIsReportedAndKeptIntact() {
    Rig rig;
    makeGameFolder(rig.drive);
    rig.workingDir = rig.drive.host(QStringLiteral("C:\\Quake2"));
    writeHostFile(rig.store, "not a database, but the user's file\n");

    const Run get = rig.run({"settings", "set", "Startup", "Lag", "3"});
    QCOMPARE(get.code, 1);
    QVERIFY2(get.err.startsWith(QStringLiteral("skarnhold: Cannot open the settings store ") + rig.store),
             qPrintable(get.err));

    const Run start = rig.run({QStringLiteral("--print-command-line")});
    QCOMPARE(start.code, 0);
    QVERIFY2(start.err.contains(QStringLiteral("(running on default settings)")), qPrintable(start.err));
    QVERIFY(start.out.startsWith(QStringLiteral("C:\\Quake2\\quake2.exe ")));
    QCOMPARE(readHostFile(rig.store), QByteArray("not a database, but the user's file\n"));
}

void CliTest::wrongArgumentsExitTwo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "unknown option \"--frobnicate\"";
    QTest::newRow("two modes") << QStringList{"--launch", "--print-command-line"}
                               << "--print-command-line cannot be combined with another mode";
    QTest::newRow("unknown settings command")
        << QStringList{"settings", "show"} << "settings: unknown command \"show\"";
    QTest::newRow("set without a value")
        << QStringList{"settings", "set", "Startup", "Lag"} << "settings set: expected SECTION KEY VALUE";
    QTest::newRow("option without value") << QStringList{"--settings"} << "--settings needs a value";
}

void CliTest::wrongArgumentsExitTwo() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QProcess p;
    p.start(QStringLiteral(SKARNHOLD_BINARY), arguments);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.startsWith(QStringLiteral("skarnhold: ") + message), qPrintable(err));
    QVERIFY(err.endsWith(QStringLiteral("Try 'skarnhold --help'.\n")));
}

void CliTest::versionAndHelp() {
    QProcess p;
    p.start(QStringLiteral(SKARNHOLD_BINARY), {QStringLiteral("--version")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray("Skarnhold 1.06\n"));

    p.start(QStringLiteral(SKARNHOLD_BINARY), {QStringLiteral("--help")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray help = p.readAllStandardOutput();
    for (const char* word :
         {"--print-command-line", "--launch", "settings delete SECTION [KEY]", "--drives MAP"})
        QVERIFY2(help.contains(word), word);
}

void CliTest::launchStartsTheComposedLineThroughTheRunner() {
    Rig rig;
    makeGameFolder(rig.drive);
    rig.workingDir = rig.drive.host(QStringLiteral("C:\\Quake2"));
    // A runner that writes down what it was asked to run, one argument a line.
    const QString started = rig.drive.dir.filePath(QStringLiteral("started.txt"));
    const QString runner = rig.drive.dir.filePath(QStringLiteral("runner.sh"));
    writeHostFile(runner,
                  QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                      .arg(started)
                      .toUtf8());
    QFile::setPermissions(runner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    rig.env.insert(QStringLiteral("SKARNHOLD_RUNNER"), runner);
    rig.setStartup({{"Lag", "2"}, {"DMBotEntities", "6"}});

    const Run r = rig.run({QStringLiteral("--launch")});

    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(started) && !deadline.hasExpired())
        QThread::msleep(20);
    const QStringList arguments = QString::fromUtf8(readHostFile(started)).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(arguments.value(0), QStringLiteral("C:\\Quake2\\quake2.exe"));
    QCOMPARE(
        arguments.mid(1).join(u' '),
        QStringLiteral("+set basedir C:\\Quake2 +set gamedir eraser +set game eraser +skill 1 +teamplay 0 "
                       "+map q2dm1 +set bot_show_connect_info 1 +set bot_allow_client_commands 0 +set "
                       "bot_num 6 +dmflags 0 +set view_weapons 0 +timelimit 0 +fraglimit 0 +set "
                       "bot_free_clients 0 +set bot_chat 1 +set bot_calc_nodes 1"));
    QCOMPARE(rig.drive.read(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg")), QByteArray("cmd lag 2\r\n"));
}

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
