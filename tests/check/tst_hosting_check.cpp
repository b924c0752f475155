/*
 * Tests Check_Hosting, which turns the Server settings of a ComposeRig's form into findings about
 * places, the port, the server name and the dedicated program, and Udp_Port_Held, the port probe.
 * Each test fills rig.f, passes Host_Facts and a Port_Held function, and compares the findings as
 * rendered by Finding_Line. The data-driven rows also record which ports the check asked about.
 * The last test binds a real UDP socket on the loopback address.
 */
#include "ComposeRig.h"
#include "Hosting_Check.h"
#include "Match_Check.h"
#include "Port_Probe.h"

#include <QTest>
#include <QUdpSocket>

// Lets Play_Mode values sit in a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Play_Mode)

// The check of a hosted match: places, the port, the values the game must get whole, the dedicated program.
class TestHostingCheck : public QObject {
    Q_OBJECT

    static QStringList lines(const QList<Finding>& findings) {
        // Renders each finding with Finding_Line so the tests compare plain text; no findings give
        // an empty list.
        QStringList out;
        for (const Finding& f : findings)
            out << Finding_Line(f);
        return out;
    }

private Q_SLOTS:
    void findings_data() {
        QTest::addColumn<Play_Mode>("mode");
        QTest::addColumn<int>("humans");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("portHeld");
        QTest::addColumn<int>("gamesRunning");
        QTest::addColumn<QStringList>("expected");
        // Local play skips the whole check: 64 humans, a name with ";" and a held port still give
        // nothing, and the probe is never called.
        QTest::newRow("on this computer nothing is checked")
            << Play_Mode::Local << 64 << "Kit;quit" << true << 0 << QStringList{};
        QTest::newRow("a listen server as set up")
            << Play_Mode::Listen << 2 << "Kit Server" << false << 0 << QStringList{};
        QTest::newRow("the port is held")
            << Play_Mode::Listen << 2 << "Kit" << true << 0
            << QStringList{
                   "error: Another program holds UDP port 27911, so the server cannot use it: end that "
                   "program or choose another port"};
        // The same held port as the row above; one running game of the launcher's own changes only
        // the wording, since the port may be that game's.
        QTest::newRow("the port is held while a game of ours runs")
            << Play_Mode::Listen << 2 << "Kit" << true << 1
            << QStringList{
                   "error: UDP port 27911 is held, by the game already started or by another program, so "
                   "a new server cannot use it: stop that server or choose another port"};
        QTest::newRow("a name the game refuses")
            << Play_Mode::Dedicated << 2 << "Kit;quit" << false << 0
            << QStringList{
                   "error: The server name \"Kit;quit\" cannot reach the game intact: it holds \";\", which "
                   "the game refuses in a server setting"};
    }
    void findings() {
        QFETCH(Play_Mode, mode);
        QFETCH(int, humans);
        QFETCH(QString, name);
        QFETCH(bool, portHeld);
        QFETCH(int, gamesRunning);
        ComposeRig rig;
        rig.f.Server.mode = mode;
        rig.f.Server.humans = humans;
        rig.f.Server.name = name;
        rig.f.Server.port = 27911;
        rig.f.Games_Running = gamesRunning;
        QList<int> asked;
        // The probe given to the check records each port it is asked about and answers with the
        // row's portHeld, so no socket is touched.
        const Port_Held held = [&](int port) {
            asked << port;
            return portHeld;
        };
        QTEST(lines(Check_Hosting(rig.f, Host_Facts{}, held)), "expected");
        // Every mode but Local asks about the configured port exactly once.
        QCOMPARE(asked, mode == Play_Mode::Local ? QList<int>{} : QList<int>{27911});
    }

    void tooManyPlacesForTheEngine() {
        ComposeRig rig;
        rig.f.Server.mode = Play_Mode::Listen;
        rig.f.Server.humans = 64;
        rig.f.TP_Option.setValue(true);
        // 13 teams of 15 bots give 195 bots; with 64 humans and one spare place that makes 260,
        // above the 256 the message names.
        rig.f.TPBotNum_Combo.setText(QStringLiteral("15"));
        QStringList teams;
        for (int i = 0; i < 13; ++i)
            teams << QStringLiteral("Team%1").arg(i);
        ComposeRig::fill(rig.f.AddTeams_List, teams, teams);
        QCOMPARE(
            lines(Check_Hosting(rig.f, Host_Facts{}, {})),
            QStringList{"error: The server would need 260 places (195 bots, 64 humans and one to spare), and "
                        "the game holds at most 256"});
    }

    void aDedicatedServerOfAnEngineWithoutOne() {
        ComposeRig rig;
        rig.f.Server.mode = Play_Mode::Dedicated;
        Host_Facts host;
        host.native = true;
        host.engine.program = QStringLiteral("/opt/q2/myquake");
        // A native engine marked as having no dedicated program makes the check warn rather than
        // fail.
        host.engine.noDedicatedProgram = true;
        QCOMPARE(
            lines(Check_Hosting(rig.f, host, {})),
            QStringList{"warning: Skarnhold knows no dedicated server program of /opt/q2/myquake, so it is "
                        "started with +set dedicated 1, which not every engine honours"});
    }

    // The probe itself, on 127.0.0.1: a port a socket holds is held, a free one is not.
    void aBoundPortIsHeld() {
        QUdpSocket holder;
        // Port 0 lets the system pick a free port, and DontShareAddress keeps the probe from
        // binding it too, so the probe must report it as held.
        QVERIFY(holder.bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::DontShareAddress));
        const quint16 port = holder.localPort();
        QVERIFY(Udp_Port_Held(port, QHostAddress(QHostAddress::LocalHost)));
        // Once the socket is closed the port is free again, so the probe must now report it as not
        // held.
        holder.close();
        QVERIFY(!Udp_Port_Held(port, QHostAddress(QHostAddress::LocalHost)));
    }
};

QTEST_GUILESS_MAIN(TestHostingCheck)
#include "tst_hosting_check.moc"
