#include "FormFixture.h"
#include "GameFiles.h"
#include "ProgramRig.h"
#include "StandinServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace {

// The program over a drive C: and a store beside it. The stand-in servers live in this process, so the
// event loop runs while the program does. Scans go to 127.0.0.1 only.
struct Rig : ProgramRig {
    // The file the recording runner fills. It appears only when complete, because the script
    // writes a .part file and renames it.
    QString started = drive.dir.filePath(QStringLiteral("started.txt"));

    Rig() {
        eventLoop = true;
        // Set here so that every run has a target list, even when a test never calls scan.
        env.insert(QStringLiteral("SKARNHOLD_SCAN_TARGETS"), QStringLiteral("127.0.0.1:9"));
    }

    void scan(const QStringList& targets) {
        env.insert(QStringLiteral("SKARNHOLD_SCAN_TARGETS"), targets.join(u','));
    }

    // A runner that writes down what it was asked to run, one argument a line.
    void useRecordingRunner() {
        const QString runner = drive.dir.filePath(QStringLiteral("runner.sh"));
        // printf repeats its format once per argument, so each argument lands on its own line; %1
        // is filled with the path of started, inside single quotes.
        writeHostFile(runner,
                      QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                          .arg(started)
                          .toUtf8());
        // Owner-only read, write and execute, so the program can start the script directly.
        QFile::setPermissions(runner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("SKARNHOLD_RUNNER"), runner);
    }
    QStringList startedArguments() const {
        // Polls every 20 ms for up to 10 seconds, since the runner may finish after the program's
        // run returns. Empty lines are dropped, so the trailing newline adds no argument.
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(started) && !deadline.hasExpired())
            QThread::msleep(20);
        return QString::fromUtf8(readHostFile(started)).split(u'\n', Qt::SkipEmptyParts);
    }
};

// A status reply with game name eraser, a hostname, a map and maxclients, plus two player lines of
// score, ping and quoted name. The second line has a negative score and a name with a space, which
// the tests expect back unchanged.
QByteArray eraserStatus() {
    return StandinServer::statusReply(
        "\\gamename\\eraser\\hostname\\Kit Server\\mapname\\q2dm1\\maxclients\\8",
        {"12 40 \"Kit\"", "-1 999 \"Two Words\""});
}

} // namespace

// servers, join and host as scripts use them.
class NetCliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One server answers info and status and also sends a junk datagram; the other never answers.
    // The answering server's line is expected first, then its players and then the silent server,
    // while stderr reports the datagrams that were ignored.
    void serversPrintsOneLineAServer() {
        Rig rig;
        StandinServer eraser;
        eraser.info = StandinServer::infoReply("Kit Server", "q2dm1", 2, 8);
        eraser.status = eraserStatus();
        eraser.extra = {QByteArray("junk")};
        StandinServer silent;
        rig.scan({eraser.address(), silent.address()});
        const Run r = rig.run({QStringLiteral("servers"), QStringLiteral("--players")});
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        // The trailing \d+ field varies from run to run, so only its digits are checked.
        QVERIFY2(QRegularExpression(QStringLiteral("^%1\tKit Server\tq2dm1\teraser\t2/8\t\\d+$")
                                        .arg(QRegularExpression::escape(eraser.address())))
                     .match(lines[0])
                     .hasMatch(),
                 qPrintable(lines[0]));
        // Player lines start with a tab, so a script can tell them from server lines.
        QCOMPARE(lines[1], QStringLiteral("\tplayer\t12\t40\tKit"));
        QCOMPARE(lines[2], QStringLiteral("\tplayer\t-1\t999\tTwo Words"));
        // A server that never answered keeps its address, with empty fields and ?/? for the player
        // count.
        QCOMPARE(lines[3], silent.address() + QStringLiteral("\t\t\t\t?/?\tnot answering"));
        QCOMPARE(r.err,
                 QStringLiteral("skarnhold: ignored 2 datagrams that were no answer (foreign, cut short "
                                "or too large)\n"));
    }

    // The booked server enters only through the "Servers" settings section, with an empty value.
    // The answer's list then holds the scan target first, not answering, and the booked server
    // second.
    void serversAsJsonWithTheAddressBook() {
        Rig rig;
        StandinServer booked;
        booked.status = eraserStatus();
        rig.env.insert(QStringLiteral("SKARNHOLD_SCAN_TARGETS"), QStringLiteral("127.0.0.1:9"));
        QCOMPARE(rig.run({"settings", "set", "Servers", booked.address(), ""}).code, 0);
        const Run r = rig.run({QStringLiteral("servers"), QStringLiteral("--json")});
        QCOMPARE(r.code, 0);
        // Invalid output gives an empty array here, so the size check fails instead of the lookups
        // below.
        const QJsonArray servers =
            QJsonDocument::fromJson(r.out.toUtf8()).object().value("servers").toArray();
        QCOMPARE(servers.size(), 2);
        QCOMPARE(servers[0].toObject().value("answering").toBool(), false);
        const QJsonObject kit = servers[1].toObject();
        QCOMPARE(kit.value("address").toString(), booked.address());
        QCOMPARE(kit.value("name").toString(), QStringLiteral("Kit Server"));
        QCOMPARE(kit.value("eraser").toBool(), true);
        QCOMPARE(kit.value("players").toInt(), 2);
        QCOMPARE(kit.value("maxPlayers").toInt(), 8);
        QCOMPARE(kit.value("playerList").toArray()[1].toObject().value("name").toString(),
                 QStringLiteral("Two Words"));
    }

    // Each row pairs the arguments with the message that follows "skarnhold: ". For example, port
    // 70000 lies above 65535.
    void wrongOperandsExitTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("join without address")
            << QStringList{"join"} << "join: the server's ADDRESS is missing";
        QTest::newRow("join bad address")
            << QStringList{"join", "127.0.0.1;quit"}
            << "join: \"127.0.0.1;quit\" is no server address: \";\" cannot be part "
               "of a host";
        QTest::newRow("host bad port")
            << QStringList{"host", "--port", "70000"} << "host: --port needs a number from 1 to 65535";
        QTest::newRow("servers unknown")
            << QStringList{"servers", "--wait"} << "servers: unexpected argument \"--wait\"";
    }
    void wrongOperandsExitTwo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        Rig rig;
        const Run r = rig.run(arguments);
        // Every row exits with code 2, and stderr ends with the hint to --help.
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err,
                 QStringLiteral("skarnhold: ") + message + QStringLiteral("\nTry 'skarnhold --help'.\n"));
    }

    // With Startup Path set to C:\Quake2, join runs the game's exe with basedir, game eraser and
    // +connect to the address, in that order.
    void joinStartsTheClientOnTheServer() {
        Rig rig;
        makeGameFolder(rig.drive);
        rig.useRecordingRunner();
        QCOMPARE(rig.run({"settings", "set", "Startup", "Path", "C:\\Quake2"}).code, 0);
        const Run r = rig.run({QStringLiteral("join"), QStringLiteral("127.0.0.1:27911")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(rig.startedArguments(),
                 (QStringList{"C:\\Quake2\\quake2.exe", "+set", "basedir", "C:\\Quake2", "+set", "game",
                              "eraser", "+connect", "127.0.0.1:27911"}));
    }

    // Only the last 15 runner arguments are compared: five "+set name value" triples of three
    // words each.
    void hostStartsTheServerForThisRunAndTellsHowToJoin() {
        Rig rig;
        makeGameFolder(rig.drive);
        rig.useRecordingRunner();
        for (const auto& [key, value] : {std::pair{"Path", "C:\\Quake2"}, std::pair{"DMBotEntities", "3"}})
            QCOMPARE(rig.run({"settings", "set", "Startup", key, value}).code, 0);
        const Run r =
            rig.run({QStringLiteral("host"), QStringLiteral("--port"), QStringLiteral("27911"),
                     QStringLiteral("--name"), QStringLiteral("Kit Server"), QStringLiteral("--force")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // At least one connect line, plus the firewall line that comes last.
        QVERIFY(lines.size() >= 2);
        for (const QString& line : lines.mid(0, lines.size() - 1))
            QVERIFY2(
                QRegularExpression(QStringLiteral(R"(^Friends join with: connect \d+\.\d+\.\d+\.\d+:27911$)"))
                    .match(line)
                    .hasMatch(),
                qPrintable(line));
        QCOMPARE(lines.last(),
                 QStringLiteral("This computer's firewall must let UDP on port 27911 through."));
        const QStringList arguments = rig.startedArguments();
        QCOMPARE(
            arguments.mid(arguments.size() - 15).join(u' '),
            QStringLiteral("+set bot_free_clients 2 +set bot_chat 1 +set bot_calc_nodes 1 +set maxclients 6 "
                           "+set port 27911"));
        // The remote-console key is new each run: 20 letters and digits.
        const QString cfg =
            QString::fromLatin1(rig.drive.read(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg")));
        // CRLF lines, the hostname from --name, an empty password, public 0, and a key checked
        // only by its 20-character class.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^cmd lag 1\r\nset hostname \"Kit Server\"\r\nset password "
                                              "\"\"\r\nset public 0\r\nset rcon_password "
                                              "\"[A-Za-z0-9]{20}\"\r\n$"))
                .match(cfg)
                .hasMatch(),
            qPrintable(cfg));
        // For this run only: the saved setup still plays on this computer.
        QCOMPARE(rig.run({"settings", "get", "Startup", "PlayMode"}).out, QStringLiteral("0\n"));
        QCOMPARE(rig.run({"settings", "get", "Startup", "ServerPort"}).out, QStringLiteral("27910\n"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(NetCliTest)
#include "tst_net_cli.moc"
