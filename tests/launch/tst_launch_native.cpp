#include "Engine.h"
#include "LaunchRig.h"
#include "Launching.h"
#include "WineProcessStarter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the stand-in engine saw.
struct Record {
    QStringList arguments;
    QString workingFolder;
    QStringList environment;
};

// Waits for the stand-in's record in `folder` (a host path) and reads it; empty when none came.
Record waitForRecord(const QString& folder) {
    QFile file(folder + QStringLiteral("/record.txt"));
    Record record;
    if (!QTest::qWaitFor([&] { return file.exists(); }, 20000) || !file.open(QIODevice::ReadOnly))
        return record;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QStringLiteral("arg=")))
            record.arguments << line.mid(4);
        else if (line.startsWith(QStringLiteral("cwd=")))
            record.workingFolder = line.mid(4);
        else if (line.startsWith(QStringLiteral("env=")))
            record.environment << line.mid(4);
    }
    file.remove();
    return record;
}

// Puts the stand-in into the game folder under the engine's name.
void installStandIn(const QString& hostFolder, const QString& name) {
    const QString target = hostFolder + QLatin1Char('/') + name;
    QFile::remove(target);
    QVERIFY(QFile::copy(QStringLiteral(STANDIN_ENGINE), target));
}

const QString Rest = QStringLiteral(
    " +set gamedir eraser +set game eraser +skill 1 +teamplay 0 +map q2dm1 +set bot_show_connect_info 1 +set "
    "bot_allow_client_commands 0 +dmflags 0 +set view_weapons 0 +timelimit 0 +fraglimit 0 +set "
    "bot_free_clients 0 +set bot_chat 1 +set bot_calc_nodes 1");

} // namespace

// A native engine (Yamagi Quake II, Q2PRO or another) started directly in the game folder.
class TestLaunchNative : public QObject {
    Q_OBJECT

    // PATH holds no engine, so only the game folder's engines are found.
    QTemporaryDir emptyPath;

private Q_SLOTS:
    void initTestCase() {
        qputenv("PATH", QFile::encodeName(emptyPath.path()));
        qputenv("SKARNHOLD_PEER", "one two");
    }

    // The line shown is what starts: the engine by its host path, the game folder as each engine reads it
    // whole (Yamagi Quake II by -datadir; Q2PRO by basedir, and libdir, the only folder it loads the game
    // library from), the words after it, and the game folder as the working folder. A folder with blanks
    // is quoted in the line and reaches the engine as one argument.
    void startsTheComposedLine_data() {
        QTest::addColumn<QString>("game");
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("pieces");              // in the line; "%1" is the game folder's host path
        QTest::addColumn<QStringList>("folderArguments"); // what the engine gets for them
        QTest::newRow("Yamagi Quake II")
            << QStringLiteral("C:\\Quake2") << int(EngineKind::Yamagi) << QStringLiteral("quake2")
            << QStringLiteral(" -datadir %1") << QStringList{"-datadir", "%1"};
        QTest::newRow("Yamagi Quake II, folder with blanks")
            << QStringLiteral("D:\\Games & Co\\Quake 2") << int(EngineKind::Yamagi)
            << QStringLiteral("quake2") << QStringLiteral(" -datadir \"%1\"")
            << QStringList{"-datadir", "%1"};
        QTest::newRow("Q2PRO") << QStringLiteral("C:\\Quake2") << int(EngineKind::Q2pro)
                               << QStringLiteral("q2pro") << QStringLiteral(" +set basedir %1 +set libdir %1")
                               << QStringList{"+set", "basedir", "%1", "+set", "libdir", "%1"};
        QTest::newRow("Q2PRO, folder with blanks")
            << QStringLiteral("D:\\Games & Co\\Quake 2") << int(EngineKind::Q2pro) << QStringLiteral("q2pro")
            << QStringLiteral(" +set basedir \"%1\" +set libdir \"%1\"")
            << QStringList{"+set", "basedir", "%1", "+set", "libdir", "%1"};
    }
    void startsTheComposedLine() {
        QFETCH(QString, game);
        QFETCH(int, engine);
        QFETCH(QString, program);
        QFETCH(QString, pieces);
        QFETCH(QStringList, folderArguments);
        LaunchRig rig(game);
        const QString folder = rig.gameHost();
        installStandIn(folder, program);
        rig.f.SMap_Option.setValue(true);
        rig.showMaps({QStringLiteral("q2dm1")}, 0);
        rig.f.SpawnSpecific_Option.setValue(true);
        ComposeRig::fill(rig.f.DMSpawn_List, {QStringLiteral("Alpha"), QStringLiteral("Bravo")},
                         {QStringLiteral("Alpha"), QStringLiteral("Bravo")});
        rig.compose();
        const QByteArray wineCfg = rig.cfg();
        QCOMPARE(wineCfg, QByteArray("cmd lag 1\r\nsv bots Alpha Bravo\r\n"));

        rig.f.Engine_Combo.pick(engine);

        const QString line = rig.line();
        // The engine as a shell word: a folder with blanks (or "&") is quoted, so that the line copied into a
        // shell starts this program.
        const QString path = folder + QLatin1Char('/') + program;
        const bool plain = !folder.contains(QLatin1Char(' '));
        QCOMPARE(line,
                 (plain ? path : QLatin1Char('\'') + path + QLatin1Char('\'')) + pieces.arg(folder) + Rest);
        QCOMPARE(rig.f.EnginePath_Label.caption(), path);
        QCOMPARE(rig.f.ExeLaunch_Option.caption(),
                 QStringLiteral("Launch using the '%1' program").arg(program));
        // The add-on built for Linux reads the same files.
        QCOMPARE(rig.cfg(), wineCfg);

        rig.f.Launch_Com.click();
        QCOMPARE(rig.dialogs.messages().size(), 0);
        QCOMPARE(rig.starter.starts.size(), 1);
        const auto& start = rig.starter.starts.first();
        QCOMPARE(start.plan.runner, LaunchPlan::Runner::None);
        // Started and watched as the Windows game is: its end is told and its output logged.
        WineProcessStarter real;
        GameEnd end{true, -1};
        bool ended = false;
        const Status started = real.start(start.plan, start.logFile, [&](const GameEnd& e) {
            end = e;
            ended = true;
            start.ended(e);
        });
        QVERIFY2(started.ok(), qPrintable(started.error()));
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 20000));
        QCOMPARE(end.signalled, false);
        QCOMPARE(end.code, 3);
        QVERIFY(rig.f.GameStatus_Label.caption().startsWith(
            QStringLiteral("Quake 2 ended with exit code 3 after ")));
        const QByteArray log = readHostFile(start.logFile);
        QVERIFY2(log.startsWith("Command line: " + line.toUtf8() + "\n"), log.constData());
        QVERIFY2(log.contains("stand-in engine ran\n"), log.constData());
        const Record record = waitForRecord(folder);
        QVERIFY2(!record.arguments.isEmpty(), "the stand-in engine did not run");
        for (QString& argument : folderArguments)
            argument = argument.arg(folder);
        QCOMPARE(record.arguments,
                 QStringList{path} + folderArguments + Rest.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        QCOMPARE(record.workingFolder, folder);
        QVERIFY(record.environment.contains(QStringLiteral("SKARNHOLD_PEER=one two")));
    }

    // The batch script is a Windows script: with a native engine the batch launch is not offered and no
    // script is written; back with Wine it is offered and chosen again.
    void batchRouteOnlyWithWine() {
        LaunchRig rig;
        installStandIn(rig.gameHost(), QStringLiteral("quake2"));
        rig.compose();
        const QByteArray wineScript = rig.script();
        QVERIFY(wineScript.endsWith(rig.line().toLatin1() + "\r\n"));

        rig.f.Engine_Combo.pick(int(EngineKind::Yamagi));
        QVERIFY(!rig.f.BatchLaunch_Option.enabled());
        QVERIFY(rig.f.ExeLaunch_Option.value());
        QVERIFY(!rig.f.Batch_File.enabled());
        QVERIFY(rig.line().startsWith(rig.gameHost() + QStringLiteral("/quake2 -datadir ")));
        rig.f.BotChat_Check.click();
        QCOMPARE(rig.script(), wineScript);

        rig.f.Engine_Combo.pick(int(EngineKind::Wine));
        QCOMPARE(rig.f.ExeLaunch_Option.caption(), QStringLiteral("Launch using the 'quake2.exe' file"));
        QVERIFY(rig.f.BatchLaunch_Option.enabled());
        QVERIFY(rig.f.BatchLaunch_Option.value());
        QVERIFY(rig.f.Batch_File.enabled());
        QVERIFY(rig.line().startsWith(QStringLiteral("quake2.exe +set basedir C:\\Quake2 ")));
        QVERIFY(rig.line().contains(QStringLiteral(" +set bot_chat 0 ")));
        QVERIFY(rig.script().endsWith(rig.line().toLatin1() + "\r\n"));
        QCOMPARE(rig.store.Read_Setting(QStringLiteral("Host"), QStringLiteral("Engine")),
                 QStringLiteral("wine"));
    }

    // A game folder for a native engine needs no quake2.exe: the game's own baseq2 marks it.
    void nativeGameFolderWithoutQuake2Exe() {
        ComposeRig rig(QStringLiteral("C:\\Quake2"), GameFolderLayout{.exe = false});
        rig.c.mkdir(QStringLiteral("C:\\Quake2\\baseq2"));
        rig.f.Dir1.setPath(QStringLiteral("C:\\"));
        rig.f.Dir1.setPath(QStringLiteral("C:\\Quake2"));
        QCOMPARE(rig.f.ExeFound_Label.caption(), QStringLiteral("Incorrect directory!!!"));
        QCOMPARE(rig.line(), QString());

        rig.f.Engine_Combo.pick(int(EngineKind::Yamagi));
        QCOMPARE(rig.f.ExeFound_Label.caption(), QStringLiteral("Correct directory"));
        QCOMPARE(rig.f.UseBot_List.items(), QStringList{QStringLiteral("Eraser Bot")});
        QVERIFY(rig.line().startsWith(QStringLiteral("quake2 -datadir ") +
                                      rig.fs.hostPath(QStringLiteral("C:\\Quake2"))));
    }

    // An engine that is not there: the line names it by its bare name, the label and the Launch button say
    // why, and nothing is started.
    void missingEngineIsTold_data() {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("Q2PRO") << int(EngineKind::Q2pro) << QString()
                               << "q2pro was not found in the game folder or on PATH"
                               << "Cannot start the game: Q2PRO (q2pro) was not found in %1 or on PATH.";
        QTest::newRow("other, gone") << int(EngineKind::Other) << "/nowhere/yquake2"
                                     << "/nowhere/yquake2 is not an executable file"
                                     << "Cannot start the game: /nowhere/yquake2 is not an executable file.";
    }
    void missingEngineIsTold() {
        QFETCH(int, engine);
        QFETCH(QString, picked);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        ComposeRig rig;
        rig.dialogs.programs << picked;
        rig.f.Engine_Combo.pick(engine);
        QCOMPARE(rig.f.EnginePath_Label.caption(), shown);
        rig.dialogs.clear();
        rig.f.Launch_Com.click();
        QCOMPARE(rig.starter.starts.size(), 0);
        QCOMPARE(rig.dialogs.messages().size(), 1);
        if (message.contains(QStringLiteral("%1")))
            message = message.arg(rig.fs.hostPath(QStringLiteral("C:\\Quake2")));
        QCOMPARE(rig.dialogs.messages().first().text, message);
        QCOMPARE(rig.dialogs.messages().first().title, QStringLiteral("Launch Error"));
    }

    // Any engine program the player picks is used and kept; picking "Other engine" and cancelling the
    // choice leaves Wine in place.
    void otherEngineIsPickedAndKept() {
        ComposeRig rig;
        rig.f.Engine_Combo.pick(int(EngineKind::Other));
        QCOMPARE(rig.dialogs.calls.last().kind, RecordingDialogs::Kind::Program);
        QCOMPARE(rig.dialogs.calls.last().title, QStringLiteral("Choose the Quake 2 engine"));
        QCOMPARE(rig.f.Engine_Combo.text(), QStringLiteral("Windows game through Wine"));
        QCOMPARE(rig.store.Read_Setting(QStringLiteral("Host"), QStringLiteral("Engine")),
                 QStringLiteral("wine"));

        const QString engine = rig.fs.hostPath(QStringLiteral("C:\\engines")) + QStringLiteral("/yq2");
        QDir().mkpath(QFileInfo(engine).path());
        QVERIFY(QFile::copy(QStringLiteral(STANDIN_ENGINE), engine));
        rig.dialogs.programs << engine;
        rig.f.EngineChoose_Com.click();
        QCOMPARE(rig.f.Engine_Combo.text(), QStringLiteral("Other engine"));
        QCOMPARE(rig.f.EnginePath_Label.caption(), engine);
        QVERIFY(rig.line().startsWith(engine + QStringLiteral(" +set basedir ") +
                                      rig.fs.hostPath(QStringLiteral("C:\\Quake2")) +
                                      QStringLiteral(" +set gamedir eraser ")));
        QCOMPARE(rig.store.Read_Setting(QStringLiteral("Host"), QStringLiteral("Engine")),
                 QStringLiteral("other"));
        QCOMPARE(rig.store.Read_Setting(QStringLiteral("Host"), QStringLiteral("EnginePath")), engine);
    }
};

QTEST_GUILESS_MAIN(TestLaunchNative)
#include "tst_launch_native.moc"
