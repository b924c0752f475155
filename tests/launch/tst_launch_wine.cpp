#include "Command_Line.h"
#include "LaunchRig.h"
#include "Launching.h"
#include "WineProcessStarter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the stand-in quake2.exe saw.
struct Record {
    QString commandLine;
    QString workingFolder;
    QStringList environment;
};

// Waits for the stand-in's record in `folder` (a host path) and reads it; empty when none came.
Record waitForRecord(const QString& folder) {
    const QString path = folder + QStringLiteral("/record.txt");
    Record record;
    QFile file(path);
    if (!QTest::qWaitFor([&] { return file.exists(); }, 60000) || !file.open(QIODevice::ReadOnly))
        return record;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (line.startsWith(QStringLiteral("cmdline=")))
            record.commandLine = line.mid(8);
        else if (line.startsWith(QStringLiteral("cwd=")))
            record.workingFolder = line.mid(4);
        else if (line.startsWith(QStringLiteral("env=")))
            record.environment << line.mid(4);
    }
    file.close();
    file.remove();
    return record;
}

// The command line after its program, which may be quoted.
QString afterProgram(const QString& commandLine) {
    qsizetype end = commandLine.startsWith(QLatin1Char('"')) ? commandLine.indexOf(QLatin1Char('"'), 1) + 1
                                                             : commandLine.indexOf(QLatin1Char(' '));
    return end <= 0 ? QString() : commandLine.mid(end + 1);
}

QString variable(const QStringList& environment, const QString& name) {
    for (const QString& entry : environment)
        if (entry.section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0)
            return entry.section(QLatin1Char('='), 1);
    return QString();
}

// Runs the plan the form gave its starter with the real one, into the same log, waits for its end and
// tells the form.
GameEnd runForReal(const RecordingProcessStarter& recorded) {
    GameEnd end{true, -1};
    if (recorded.starts.size() != 1)
        return end;
    const auto& start = recorded.starts.first();
    WineProcessStarter real;
    bool ended = false;
    const Status status = real.start(start.plan, start.logFile, [&](const GameEnd& e) {
        end = e;
        ended = true;
        if (start.ended)
            start.ended(e);
    });
    if (!status.ok())
        qWarning("%s", qPrintable(status.error()));
    else if (!QTest::qWaitFor([&] { return ended; }, 120000))
        qWarning("the game did not end");
    return end;
}

} // namespace

// The game started under Wine: through the generated script under Wine's own cmd, and directly.
class TestLaunchWine : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QString prefix;

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty())
            QSKIP("Wine is not installed (apt-get install wine wine64): the launch under Wine is not tested");
        if (QStringLiteral(STANDIN_QUAKE2).isEmpty())
            QSKIP("x86_64-w64-mingw32-g++-posix was not found when the build was configured "
                  "(apt-get install g++-mingw-w64-x86-64-posix): the launch under Wine is not tested");
        prefix = home.filePath(QStringLiteral("prefix"));
        qunsetenv("SKARNHOLD_RUNNER");
        qputenv("WINEPREFIX", QFile::encodeName(prefix));
        qputenv("WINEDEBUG", "-all");
        // No offer to install Mono or Gecko while the prefix is made, and no menu entries for its programs.
        qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
        // Wine keeps its desktop folders under the home folder: the scratch one, never the user's.
        qputenv("HOME", QFile::encodeName(home.filePath(QStringLiteral("home"))));
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qunsetenv(variable);
        QProcess boot;
        boot.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        boot.start(QStringLiteral("wine"), {QStringLiteral("wineboot"), QStringLiteral("-i")});
        QVERIFY(boot.waitForFinished(240000));
        QVERIFY2(QFile::exists(prefix + QStringLiteral("/dosdevices")), "wineboot made no prefix");
        // wineboot returns while the new prefix is still being set up behind it; a game started then may
        // not be found. Wait until Wine is done with it.
        QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-w")});
    }

    void cleanupTestCase() {
        if (!prefix.isEmpty())
            QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    }

    // A path holding a blank is quoted on its way to cmd; one without is not, so cmd would read its "&" and
    // "(" as syntax.
    void launches_data() {
        QTest::addColumn<QString>("game");
        QTest::newRow("blank and &") << QStringLiteral("D:\\Games & Co\\Quake2");
        QTest::newRow("& and ( without a blank") << QStringLiteral("D:\\Q&A(2)\\Quake2");
    }
    void launches() {
        QFETCH(QString, game);
        LaunchRig rig(game);
        // Wine's drive D: is the rig's drive D:, which holds the user's batch file too; its C: stays Wine's.
        qputenv("WINEPREFIX", QFile::encodeName(prefix));
        const QString link = prefix + QStringLiteral("/dosdevices/d:");
        QFile::remove(link);
        QVERIFY(QFile::link(rig.d.root, link));
        rig.writeWin(QStringLiteral("D:\\Batch\\go.bat"),
                     "echo off\r\nSET BLASTER=A220 I5 D1\r\nset path=x\r\nSET SKARNHOLD_PEER=one two\r\n");
        rig.f.Batch_Dir.setPath(QStringLiteral("D:\\Batch"));
        const QString folder = rig.gameHost();
        QFile::remove(folder + QStringLiteral("/quake2.exe"));
        QVERIFY(QFile::copy(QStringLiteral(STANDIN_QUAKE2), folder + QStringLiteral("/quake2.exe")));
        // A map code with cmd's other operators and a variable sign.
        rig.f.SMap_Option.setValue(true);
        rig.showMaps({QStringLiteral("a%b^c|d<e>f")}, 0);
        rig.compose();
        const QString composed = rig.line();
        // A folder with a blank goes without basedir: the game starts in its own folder.
        QVERIFY(composed.startsWith(Basedir_Fits_Command_Line(game)
                                        ? QStringLiteral("quake2.exe +set basedir ") + game + QLatin1Char(' ')
                                        : QStringLiteral("quake2.exe +set gamedir ")));
        QVERIFY(composed.contains(QStringLiteral(" +map a%b^c|d<e>f ")));

        rig.f.Launch_Com.click();
        QVERIFY(rig.dialogs.messages().isEmpty());
        const GameEnd batchEnd = runForReal(rig.starter);
        QCOMPARE(batchEnd.signalled, false);
        QCOMPARE(batchEnd.code, 3);
        const QByteArray batchLog = readHostFile(rig.starter.starts.first().logFile);
        QVERIFY2(batchLog.startsWith("Command line: " + composed.toLatin1() + "\n"), batchLog.constData());
        QVERIFY2(batchLog.contains("stand-in quake2.exe ran"), batchLog.constData());
        const Record batch = waitForRecord(folder);
        QVERIFY2(!batch.commandLine.isEmpty(), "the stand-in did not run through the script");
        QCOMPARE(batch.commandLine, composed);
        QCOMPARE(batch.workingFolder, game);
        QCOMPARE(variable(batch.environment, QStringLiteral("BLASTER")), QStringLiteral("A220 I5 D1"));
        QCOMPARE(variable(batch.environment, QStringLiteral("SKARNHOLD_PEER")), QStringLiteral("one two"));
        QVERIFY(variable(batch.environment, QStringLiteral("PATH")) != QStringLiteral("x"));

        rig.starter.starts.clear();
        rig.f.ExeLaunch_Option.click();
        const QString direct = rig.line();
        QVERIFY(direct.startsWith(game + QStringLiteral("\\quake2.exe +set ")));
        rig.f.Launch_Com.click();
        // Wine's "start" hands no console to the game, so only its exit code comes back.
        const GameEnd directEnd = runForReal(rig.starter);
        QCOMPARE(directEnd.signalled, false);
        QCOMPARE(directEnd.code, 3);
        const Record started = waitForRecord(folder);
        QVERIFY2(!started.commandLine.isEmpty(), "the stand-in did not run");
        QCOMPARE(Game_Arguments(afterProgram(started.commandLine)),
                 Game_Arguments(direct.mid(game.size() + QStringLiteral("\\quake2.exe ").size())));
        QVERIFY2(started.workingFolder.endsWith(game.mid(2)), qPrintable(started.workingFolder));
    }
};

QTEST_GUILESS_MAIN(TestLaunchWine)
#include "tst_launch_wine.moc"
