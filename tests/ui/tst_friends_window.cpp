/*
 * Tests the window that MainWindow opens from its Host Game and Find Games menu items, driven by
 * object name over a UiRig. Settings typed there must reach the form's Server fields and the store
 * and show in the join and firewall lines. A scan of StandinServer sockets, whose addresses go
 * into SKARNHOLD_SCAN_TARGETS, fills the servers and players tables, and Join starts the client on
 * the selected server. Stop Server and closing the main window report what happened through
 * labels, the recorded questions and the starter's stopped list.
 */
#include "FriendsWindow.h"
#include "Server_Browser.h"
#include "StandinServer.h"
#include "UiRig.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

// The Play with Friends window over the form: its settings are the form's, its lists the scan's. Every
// datagram goes to stand-in servers on 127.0.0.1.
class TestFriendsWindow : public QObject {
    Q_OBJECT

    template <class W> static W* child(QWidget* window, const char* name) {
        // qFatal ends the whole test program, so a renamed widget shows up as a named abort
        // instead of a null dereference later on.
        W* w = window->findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

    // Scratch folder for XDG_STATE_HOME; as a member it lasts for the whole run of the test
    // object.
    QTemporaryDir state_;

private Q_SLOTS:
    void initTestCase() {
        // The default scan target for every test; findGamesListsTheServersAndTheirPlayers sets its
        // own before building its rig.
        qputenv("SKARNHOLD_SCAN_TARGETS", "127.0.0.1:9");
        // The logs of the games a test starts go here, not into the home folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(state_.path()));
    }

    void settingsGoIntoTheFormAndTheJoinLine() {
        UiRig rig;
        MainWindow& window = rig.show();
        window.findChild<QAction*>(QStringLiteral("HostGame_MenuItem"))->trigger();
        FriendsWindow* friends = window.friendsWindow();
        // A fixed LAN address makes the join line independent of the machine's network.
        friends->lanAddresses = {QStringLiteral("192.168.1.20")};
        QVERIFY(friends->isVisible());
        auto* name = child<QLineEdit>(friends, "ServerName_Text");
        // The server name field stays disabled until Listen is picked.
        QVERIFY(!name->isEnabled());
        child<QRadioButton>(friends, "PlayListen_Option")->click();
        QCOMPARE(rig.f().Server.mode, Play_Mode::Listen);
        QVERIFY(name->isEnabled());
        name->setText(QStringLiteral("Kit Server"));
        // setText does not emit editingFinished, so the test emits it to make the window take the
        // value as leaving the field would.
        Q_EMIT name->editingFinished();
        child<QSpinBox>(friends, "ServerPort_Spin")->setValue(27911);
        child<QSpinBox>(friends, "ServerHumans_Spin")->setValue(3);
        auto* password = child<QLineEdit>(friends, "ServerPassword_Text");
        password->setText(QStringLiteral("sesame"));
        Q_EMIT password->editingFinished();
        QCOMPARE(rig.f().Server.name, QStringLiteral("Kit Server"));
        QCOMPARE(rig.f().Server.port, 27911);
        QCOMPARE(rig.f().Server.humans, 3);
        // The password is checked in the store's Server section rather than in a form field.
        QCOMPARE(rig.store.Read_Setting(QStringLiteral("Server"), QStringLiteral("Password")),
                 QStringLiteral("sesame"));
        // The join line joins the LAN address set above with the port typed in, 27911.
        QCOMPARE(child<QLabel>(friends, "JoinWith_Label")->text(),
                 QStringLiteral("Friends join with: connect 192.168.1.20:27911"));
        QCOMPARE(child<QLabel>(friends, "Firewall_Label")->text(),
                 QStringLiteral("This computer's firewall must let UDP on port 27911 through."));
        child<QPushButton>(friends, "CopyJoin_Com")->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("connect 192.168.1.20:27911"));
        // In dedicated mode the firewall line is empty.
        child<QRadioButton>(friends, "PlayDedicated_Option")->click();
        QCOMPARE(child<QLabel>(friends, "Firewall_Label")->text(), QString());
    }

    void findGamesListsTheServersAndTheirPlayers() {
        StandinServer eraser;
        // The eraser server answers both the info and the status queries, while the base server
        // answers only status.
        eraser.info = StandinServer::infoReply("Kit Server", "q2dm1", 2, 8);
        eraser.status = StandinServer::statusReply(
            "\\gamename\\eraser\\hostname\\Kit Server\\mapname\\q2dm1\\maxclients\\8",
            {"12 40 \"Kit\"", "3 70 \"Lena\""});
        StandinServer base;
        base.status = StandinServer::statusReply("\\gamename\\baseq2\\hostname\\Base\\mapname\\base1", {});
        // Set before the rig and window are made, so the scan goes only to these two servers.
        qputenv("SKARNHOLD_SCAN_TARGETS", (eraser.address() + u',' + base.address()).toLatin1());
        UiRig rig;
        MainWindow& window = rig.show();
        FriendsWindow* friends = window.friendsWindow();
        // The spy is attached before the trigger so the finished signal cannot be missed; the wait
        // gives up after 5000 ms.
        QSignalSpy finished(friends->finder(), &Server_Browser::finished);
        window.findChild<QAction*>(QStringLiteral("FindGames_MenuItem"))->trigger();
        QVERIFY(finished.wait(5000));
        auto* servers = child<QTableWidget>(friends, "Servers_Table");
        QCOMPARE(servers->rowCount(), 2);
        QCOMPARE(servers->item(0, 0)->text(), QStringLiteral("Kit Server"));
        QCOMPARE(servers->item(0, 2)->text(), QStringLiteral("Eraser"));
        QVERIFY(servers->item(0, 0)->font().bold());
        // "2/8" comes from the 2 and 8 in the eraser server's info reply.
        QCOMPARE(servers->item(0, 3)->text(), QStringLiteral("2/8"));
        QCOMPARE(servers->item(1, 2)->text(), QStringLiteral("baseq2"));
        // Selecting a server fills the players table from its status reply: the line "3 70
        // \"Lena\"" becomes row 1 with Lena and 3.
        servers->selectRow(0);
        auto* players = child<QTableWidget>(friends, "FoundPlayers_Table");
        QCOMPARE(players->rowCount(), 2);
        QCOMPARE(players->item(1, 0)->text(), QStringLiteral("Lena"));
        QCOMPARE(players->item(1, 1)->text(), QStringLiteral("3"));
        // The Eraser-only filter drops the baseq2 server, leaving one row.
        child<QCheckBox>(friends, "EraserOnly_Check")->click();
        QCOMPARE(servers->rowCount(), 1);

        // Join starts the client on the server selected.
        rig.file(QStringLiteral("Quake2/quake2.exe"));
        // Join needs a game folder with the executable, which the rig did not have until now.
        rig.f().Dir1.setPath(QStringLiteral("C:\\Quake2"));
        // The runner is set only around the join and unset at the end so later tests do not
        // inherit it.
        qputenv("SKARNHOLD_RUNNER", "true");
        servers->selectRow(0);
        child<QPushButton>(friends, "Join_Com")->click();
        QCOMPARE(rig.dialogs.messages().size(), 0);
        QCOMPARE(rig.starter.starts.size(), 1);
        // The join command line adds the eraser game and +connect with the selected server's
        // address to the executable and basedir.
        QCOMPARE(rig.starter.starts[0].plan.commandLine,
                 QStringLiteral("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set game eraser +connect ") +
                     eraser.address());
        qunsetenv("SKARNHOLD_RUNNER");
    }

    // Stop Server says the server was stopped only once its port is silent and its program gone; a game
    // that outlives the program Skarnhold started (Wine's runner) is told, not hidden.
    void stopServerTellsWhatHappened_data() {
        QTest::addColumn<bool>("quitsWhenAsked");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("programsEnded");
        QTest::newRow("the game quits") << true << "The server was stopped." << QStringList{};
        // %1 in the expected text is filled with the game's port; the stopped list holds the log
        // path of the program the starter ended.
        QTest::newRow("the runner ends, the game answers on")
            << false
            << "The server on port %1 still answers, so the game still runs. Type \"quit\" into its console "
               "to end it."
            << QStringList{QStringLiteral("/tmp/server.log")};
    }
    void stopServerTellsWhatHappened() {
        QFETCH(bool, quitsWhenAsked);
        QFETCH(QString, state);
        QFETCH(QStringList, programsEnded);
        StandinServer game;
        // Without a bound socket the status checks below could not answer.
        QVERIFY(game.bound);
        game.status = StandinServer::statusReply("\\hostname\\Kit\\mapname\\q2dm1", {});
        UiRig rig;
        MainWindow& window = rig.show();
        rig.f().Server.mode = Play_Mode::Dedicated;
        rig.f().Server.port = game.port();
        // The rcon quit datagram must carry this same key for the handler below to react.
        rig.f().Server_Stop_Key = QStringLiteral("Key20Letters0123");
        rig.f().Games_Running = 1;
        rig.f().Game.logFile = QStringLiteral("/tmp/server.log");
        // Only in the first row does the server react: a quit with the key closes its socket and
        // marks no game running.
        game.received = [&](const QByteArray& datagram) {
            if (quitsWhenAsked && datagram == Oob_Packet("rcon Key20Letters0123 quit")) {
                game.close();
                rig.f().Games_Running = 0;
            }
        };
        window.findChild<QAction*>(QStringLiteral("HostGame_MenuItem"))->trigger();
        FriendsWindow* friends = window.friendsWindow();
        friends->stopTiming = {20, 400, 1500};
        auto* stop = child<QPushButton>(friends, "StopServer_Com");
        auto* serverState = child<QLabel>(friends, "ServerState_Label");
        // The button does not enable at once, so QTRY_VERIFY waits for it.
        QTRY_VERIFY(stop->isEnabled());
        stop->click();
        // Right after the click the label reports the stop in progress and the button is disabled
        // until the outcome is known.
        QCOMPARE(serverState->text(), QStringLiteral("Stopping the server..."));
        QVERIFY(!stop->isEnabled());
        // In the second row the test waits for the starter to record one stop and then marks no
        // game running, as the runner's program would.
        if (!quitsWhenAsked) {
            // The runner's program ends when told; the game behind it does not.
            QTRY_COMPARE(rig.starter.stopped.size(), 1);
            rig.f().Games_Running = 0;
        }
        // Waits up to 5000 ms for the final text, with the port put into %1.
        QTRY_COMPARE_WITH_TIMEOUT(serverState->text(), state.arg(game.port()), 5000);
        QCOMPARE(rig.starter.stopped, programsEnded);
        // The button comes back only when the game still answers, so the user can try again.
        QCOMPARE(stop->isEnabled(), !quitsWhenAsked);
    }

    // Closing Skarnhold while a hosted match runs asks; No ends the server, Yes leaves it.
    void closingAsksWhetherTheServerStays_data() {
        QTest::addColumn<bool>("leave");
        QTest::newRow("leave it running") << true;
        QTest::newRow("stop it") << false;
    }
    void closingAsksWhetherTheServerStays() {
        QFETCH(bool, leave);
        UiRig rig;
        MainWindow& window = rig.show();
        rig.f().Server.mode = Play_Mode::Listen;
        rig.f().Games_Running = 1;
        rig.f().Game.logFile = QStringLiteral("/tmp/server.log");
        // The queued answer is the reply to the close question: true leaves the server running.
        rig.dialogs.answers = {leave};
        // A listen server marked running makes the close ask its one question.
        window.close();
        QCOMPARE(rig.dialogs.questions().size(), 1);
        QCOMPARE(
            rig.dialogs.questions()[0].text,
            QStringLiteral("The server Skarnhold started is still running. Leave it running after Skarnhold "
                           "closes?"));
        // No stops the program, recorded by its log path; Yes stops nothing.
        QCOMPARE(rig.starter.stopped, leave ? QStringList{} : QStringList{QStringLiteral("/tmp/server.log")});
    }
};

QTEST_MAIN(TestFriendsWindow)
#include "tst_friends_window.moc"
