#include "LaunchRig.h"
#include "Launching.h"
#include "WineProcessStarter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/xattr.h>

using Start = RecordingProcessStarter::Start;

namespace {

// The extended attribute Wine reads a file's DOS attributes from; empty when there is none.
QByteArray dosAttributes(const QString& hostPath) {
    char value[32] = {};
    const ssize_t n =
        ::getxattr(QFile::encodeName(hostPath).constData(), "user.DOSATTRIB", value, sizeof value);
    return n < 0 ? QByteArray() : QByteArray(value, int(n));
}

QByteArray crlf(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

} // namespace

class TestLaunching : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qunsetenv("SKARNHOLD_RUNNER"); }

    void script_data() {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QByteArray>("userBatch");
        QTest::addColumn<QStringList>("setLines");
        QTest::addColumn<QString>("scriptPath");
        QTest::addColumn<QString>("driveLine");
        QTest::addColumn<QString>("shownDir"); // the game directory as the script's lines spell it

        QTest::newRow("four lines") << QStringLiteral("C:\\Quake2")
                                    << QByteArray("echo off\r\nSET BLASTER=A220 I5 D1\r\nset path=x\r\n")
                                    << QStringList{QStringLiteral("SET BLASTER=A220 I5 D1")}
                                    << QStringLiteral("C:\\Quake2\\skarnhld.bat") << QStringLiteral("c:")
                                    << QStringLiteral("C:\\Quake2");
        QTest::newRow("SETUP counts, leading blank does not")
            << QStringLiteral("C:\\Quake2") << QByteArray("SETUP /q\nSET A=1\n SET B=2\nSet C=3")
            << QStringList{QStringLiteral("SETUP /q"), QStringLiteral("SET A=1")}
            << QStringLiteral("C:\\Quake2\\skarnhld.bat") << QStringLiteral("c:")
            << QStringLiteral("C:\\Quake2");
        QTest::newRow("drive root") << QStringLiteral("C:\\") << QByteArray("SET A=1\r\n")
                                    << QStringList{QStringLiteral("SET A=1")}
                                    << QStringLiteral("C:\\skarnhld.bat") << QStringLiteral("c:")
                                    << QStringLiteral("C:\\");
        QTest::newRow("other drive") << QStringLiteral("D:\\Games\\Quake2") << QByteArray("SET A=1\r\n")
                                     << QStringList{QStringLiteral("SET A=1")}
                                     << QStringLiteral("D:\\Games\\Quake2\\skarnhld.bat")
                                     << QStringLiteral("d:") << QStringLiteral("D:\\Games\\Quake2");
        // cmd would run the text after "&" as a command and read "%...%" as a variable.
        QTest::newRow("folder holding & and %")
            << QStringLiteral("C:\\Games & Co 100%\\Quake2") << QByteArray("SET A=1\r\n")
            << QStringList{QStringLiteral("SET A=1")}
            << QStringLiteral("C:\\Games & Co 100%\\Quake2\\skarnhld.bat") << QStringLiteral("c:")
            << QStringLiteral("C:\\Games ^& Co 100%%\\Quake2");
    }
    void script() {
        QFETCH(QString, game);
        QFETCH(QByteArray, userBatch);
        QFETCH(QStringList, setLines);
        QFETCH(QString, scriptPath);
        QFETCH(QString, driveLine);
        QFETCH(QString, shownDir);
        LaunchRig rig(game, userBatch);

        QString line = rig.line();
        QVERIFY(line.startsWith(QStringLiteral("quake2.exe +set basedir ") + game +
                                QStringLiteral(" +set gamedir")));
        line.replace(game, shownDir);
        const QString host = rig.fs.hostPath(scriptPath);
        QCOMPARE(readHostFile(host),
                 crlf(QStringList(setLines) << driveLine << QStringLiteral("cd ") + shownDir << line));
        const QByteArray attributes = dosAttributes(host);
        if (attributes.isEmpty() && errno == ENOTSUP)
            QSKIP("The temporary folder's file system keeps no extended attributes");
        QCOMPARE(attributes, QByteArray("0x2"));
        QVERIFY(rig.f.BatchScriptCurrent);
        QCOMPARE(rig.f.WriteStatus_Label.caption(), QString());
    }

    // The composed line without a path: the text and the whole script.
    void composedLine() {
        LaunchRig rig;
        QCOMPARE(rig.line(),
                 QStringLiteral("quake2.exe +set basedir C:\\Quake2 +set gamedir eraser +set game eraser "
                                "+skill 1 +teamplay 0 +map  +set bot_show_connect_info 1 "
                                "+set bot_allow_client_commands 0 +set bot_num 1 +dmflags 0 "
                                "+set view_weapons 0 +timelimit 0 +fraglimit 0 +set bot_free_clients 0 "
                                "+set bot_chat 1 +set bot_calc_nodes 1"));
        QCOMPARE(rig.script(),
                 "SET BLASTER=A220 I5 D1\r\nc:\r\ncd C:\\Quake2\r\n" + rig.line().toLatin1() + "\r\n");
    }

    void batchLineText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << QStringLiteral("quake2.exe +map q2dm1 +x \"a b\"")
                               << QStringLiteral("quake2.exe +map q2dm1 +x \"a b\"");
        QTest::newRow("operators") << QStringLiteral("a&b|c<d>e^f") << QStringLiteral("a^&b^|c^<d^>e^^f");
        QTest::newRow("percent") << QStringLiteral("100% %PATH%") << QStringLiteral("100%% %%PATH%%");
        QTest::newRow("inside quotes")
            << QStringLiteral("x \"a&b^%\" &") << QStringLiteral("x \"a&b^%%\" ^&");
        QTest::newRow("unclosed quote") << QStringLiteral("x \"a&b") << QStringLiteral("x \"a&b");
    }
    void batchLineText() {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(Batch_Line_Text(text), line);
    }

    // The last composition could not write a script for this batch file: the earlier script stays, and
    // "Launch!! " says why instead of running it.
    void noSetLineKeepsTheOldScriptAndLaunchSaysWhy() {
        LaunchRig rig;
        const QByteArray before = rig.script();
        QVERIFY(!before.isEmpty());
        rig.writeWin(QStringLiteral("C:\\NoSet\\plain.bat"), "echo off\r\nset path=x\r\n");
        rig.f.Batch_Dir.setPath(QStringLiteral("C:\\NoSet"));
        QVERIFY(!rig.f.Batch_Text.text().isEmpty());
        QCOMPARE(rig.script(), before);

        rig.f.Launch_Com.click();
        QVERIFY(rig.starter.starts.isEmpty());
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text,
                 QStringLiteral(
                     "Cannot start the game: C:\\NoSet\\plain.bat has no line beginning with \"SET\", so "
                     "no skarnhld.bat was written for the current command line."));
        QCOMPARE(rig.dialogs.messages().first().title, QStringLiteral("Launch Error"));
        QCOMPARE(rig.dialogs.messages().first().icon, MessageIcon::Critical);
    }

    // A script that cannot be written is shown on the status line with its path, and no launch runs
    // whatever lies there; once it is written again both clear.
    void writeFailureIsReportedAndNothingStarts() {
        LaunchRig rig;
        const QString host = rig.fs.hostPath(rig.scriptPath());
        QVERIFY(QFile::remove(host));
        QVERIFY(QDir().mkpath(host));
        rig.f.BotChat_Check.click();
        QVERIFY2(rig.f.WriteStatus_Label.caption().startsWith(
                     QStringLiteral("Cannot write C:\\Quake2\\skarnhld.bat")),
                 qPrintable(rig.f.WriteStatus_Label.caption()));
        rig.f.Launch_Com.click();
        QVERIFY(rig.starter.starts.isEmpty());
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text,
                 QStringLiteral("Cannot start the game: ") + rig.f.WriteStatus_Label.caption());

        QVERIFY(QDir(host).removeRecursively());
        rig.f.BotChat_Check.click();
        QCOMPARE(rig.f.WriteStatus_Label.caption(), QString());
        rig.f.Launch_Com.click();
        QCOMPARE(rig.starter.starts.size(), 1);
    }

    // A new game folder holds no script written for the options shown, even when an old one lies there.
    void folderChangeForgetsTheScript() {
        LaunchRig rig;
        rig.writeWin(QStringLiteral("C:\\Other\\skarnhld.bat"),
                     "SET OLD=1\r\nc:\r\ncd C:\\Other\r\nold.exe\r\n");
        rig.f.Dir1.setPath(QStringLiteral("C:\\Other"));
        QVERIFY(rig.line().isEmpty());
        rig.f.CommLine_Text.type(QStringLiteral("quake2.exe +map typed"));
        QVERIFY(rig.f.Launch_Com.enabled());

        rig.f.Launch_Com.click();
        QVERIFY(rig.starter.starts.isEmpty());
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text,
                 QStringLiteral(
                     "Cannot start the game: no skarnhld.bat was written for the current command line."));
    }

    // Typed text is not in the script: a batch launch runs the line of the last composition. The script is
    // named without its folder, where it is started: cmd would cut the path C:\Q&A\skarnhld.bat at the "&".
    void batchLaunchRunsTheScript() {
        LaunchRig rig(QStringLiteral("C:\\Q&A\\Quake2"));
        const QByteArray composed = rig.script();
        rig.f.CommLine_Text.type(QStringLiteral("quake2.exe +map typed"));
        QCOMPARE(rig.script(), composed);

        rig.f.Launch_Com.click();
        QCOMPARE(rig.starter.starts.size(), 1);
        const Start start = rig.starter.starts.first();
        QCOMPARE(start.program, QStringLiteral("wine"));
        QCOMPARE(start.arguments, (QStringList{QStringLiteral("cmd"), QStringLiteral("/c"),
                                               QStringLiteral("call"), QStringLiteral("skarnhld.bat")}));
        QCOMPARE(start.workingDirectory, rig.gameHost());
        QVERIFY(QFile::exists(start.workingDirectory + QStringLiteral("/skarnhld.bat")));
        QCOMPARE(start.style, WindowStyle::Normal);
        QVERIFY(rig.dialogs.messages().isEmpty());
    }

    // The program is the game directory's quake2.exe, blanks and all; the rest goes word by word, as the
    // game reads it.
    void directLaunch_data() {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("exe");
        QTest::newRow("plain folder")
            << QStringLiteral("C:\\Quake2") << QStringLiteral("C:\\Quake2\\quake2.exe");
        QTest::newRow("folder with blanks") << QStringLiteral("C:\\Program Files\\Quake2")
                                            << QStringLiteral("C:\\Program Files\\Quake2\\quake2.exe");
        QTest::newRow("drive root") << QStringLiteral("C:\\") << QStringLiteral("C:\\quake2.exe");
    }
    void directLaunch() {
        QFETCH(QString, game);
        QFETCH(QString, exe);
        LaunchRig rig(game);
        rig.f.ExeLaunch_Option.click();
        const QString line = rig.line();
        QVERIFY(line.startsWith(exe + QStringLiteral(" +set basedir ")));

        rig.f.Launch_Com.click();
        QCOMPARE(rig.starter.starts.size(), 1);
        const Start start = rig.starter.starts.first();
        QCOMPARE(start.program, QStringLiteral("wine"));
        QCOMPARE(start.arguments.mid(0, 3),
                 (QStringList{QStringLiteral("start"), QStringLiteral("/min"), exe}));
        // The empty map code leaves two blanks in a row; the game reads no word between them.
        QCOMPARE(start.arguments.mid(3).join(QLatin1Char(' ')),
                 line.mid(exe.size() + 1).replace(QStringLiteral("  "), QStringLiteral(" ")));
        QVERIFY(!start.arguments.contains(QString()));
        QCOMPARE(start.workingDirectory, rig.gameHost());
        QCOMPARE(start.style, WindowStyle::Minimized);
    }

    // Typed text reaches a direct launch at once.
    void typedLineReachesADirectLaunch() {
        LaunchRig rig;
        rig.f.ExeLaunch_Option.click();
        rig.f.CommLine_Text.type(QStringLiteral("c:\\quake2\\QUAKE2.EXE +map q2dm3"));
        rig.f.Launch_Com.click();
        QCOMPARE(rig.starter.starts.size(), 1);
        QCOMPARE(rig.starter.starts.first().arguments,
                 (QStringList{QStringLiteral("start"), QStringLiteral("/min"),
                              QStringLiteral("c:\\quake2\\QUAKE2.EXE"), QStringLiteral("+map"),
                              QStringLiteral("q2dm3")}));
    }

    void emptyLineDisablesLaunchUntilTheNextComposition() {
        LaunchRig rig;
        QVERIFY(rig.f.Launch_Com.enabled());
        rig.f.CommLine_Text.type(QString());
        QVERIFY(!rig.f.Launch_Com.enabled());
        rig.f.Launch_Com.click();
        QVERIFY(rig.starter.starts.isEmpty());
        rig.f.BotChat_Check.click();
        QVERIFY(rig.f.Launch_Com.enabled());
    }

    void missingGameIsNamed() {
        LaunchRig rig;
        rig.f.ExeLaunch_Option.click();
        QVERIFY(QFile::remove(rig.fs.hostPath(QStringLiteral("C:\\Quake2\\quake2.exe"))));
        rig.f.Launch_Com.click();
        QVERIFY(rig.starter.starts.isEmpty());
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text,
                 QStringLiteral("Cannot start the game: C:\\Quake2\\quake2.exe was not found."));
        QCOMPARE(rig.dialogs.messages().first().title, QStringLiteral("Launch Error"));
    }

    void starterFailureIsShown() {
        LaunchRig rig;
        rig.starter.failWith = QStringLiteral("\"wine\" was not found");
        rig.f.Launch_Com.click();
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text, QStringLiteral("\"wine\" was not found"));
    }

    void runner_data() {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("before"); // the arguments before the game's path
        const QStringList minimised{QStringLiteral("start"), QStringLiteral("/min")};
        QTest::newRow("default") << QString() << QString() << QStringLiteral("wine") << minimised;
        QTest::newRow("stored") << QString() << QStringLiteral("wine64") << QStringLiteral("wine64")
                                << minimised;
        QTest::newRow("runner with its own arguments")
            << QString() << QStringLiteral("\"/opt/my proton/proton\" run")
            << QStringLiteral("/opt/my proton/proton") << QStringList{QStringLiteral("run")};
        QTest::newRow("environment first")
            << QStringLiteral("/usr/lib/wine/wine64") << QStringLiteral("/opt/x")
            << QStringLiteral("/usr/lib/wine/wine64") << minimised;
    }
    void runner() {
        QFETCH(QString, environment);
        QFETCH(QString, stored);
        QFETCH(QString, program);
        QFETCH(QStringList, before);
        LaunchRig rig;
        rig.f.ExeLaunch_Option.click();
        rig.store.Save_Setting(QStringLiteral("Host"), QStringLiteral("Runner"), stored);
        if (!environment.isEmpty())
            qputenv("SKARNHOLD_RUNNER", environment.toLocal8Bit());
        rig.f.Launch_Com.click();
        qunsetenv("SKARNHOLD_RUNNER");
        QCOMPARE(rig.starter.starts.size(), 1);
        QCOMPARE(rig.starter.starts.first().program, program);
        QCOMPARE(rig.starter.starts.first().arguments.mid(0, before.size() + 1),
                 QStringList(before) << QStringLiteral("C:\\Quake2\\quake2.exe"));
    }

    // The real starter names a runner it cannot find, and starts a program detached in the folder given.
    void wineProcessStarter() {
        QTemporaryDir dir;
        WineProcessStarter starter;
        const Status missing =
            starter.start(QStringLiteral("/nonexistent/wine"), {}, dir.path(), WindowStyle::Normal);
        QVERIFY(!missing.ok());
        QVERIFY2(missing.error().startsWith(QStringLiteral("\"/nonexistent/wine\" was not found")),
                 qPrintable(missing.error()));

        QVERIFY(starter
                    .start(QStringLiteral("touch"), {QStringLiteral("started here")}, dir.path(),
                           WindowStyle::Normal)
                    .ok());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("started here"))), 10000);
    }
};

QTEST_GUILESS_MAIN(TestLaunching)
#include "tst_launching.moc"
