/*
 * Tests Server_Stopper with a StandinServer whose received hook acts as the game: on the rcon quit
 * datagram it closes its socket. The stopper gets two callbacks that share a local running flag:
 * one reports it and one ends the program, and the data rows decide whether ending the program
 * also closes the game's port. Each case waits until stopping() turns false. It then checks the
 * first datagram, the number of end calls, and which of stopped or stillRunning fired.
 */
#include "Oob_Protocol.h"
#include "Server_Stopper.h"
#include "StandinServer.h"

#include <QSignalSpy>
#include <QTest>

// Stopping a server on 127.0.0.1: the game is asked to quit, its program ended if it does not, and the
// server is told stopped only when its port is silent and its program gone.
class TestServerStopper : public QObject {
    Q_OBJECT

    static constexpr Stop_Timing Quick{20, 400, 1500};

private Q_SLOTS:
    void stopping_data() {
        QTest::addColumn<bool>("quitsWhenAsked");  // the game honours the remote console's quit
        QTest::addColumn<bool>("endingQuitsGame"); // ending the program ends the game (no runner between)
        QTest::addColumn<bool>("programEnds");     // the program ends when told
        QTest::addColumn<int>("endProgramCalls");
        QTest::addColumn<QString>("still"); // empty: stopped
        // The game quits and its program ends on the quit, so the end callback is never needed.
        QTest::newRow("the game quits when asked") << true << true << true << 0 << QString();
        QTest::newRow("only ending its program ends it") << false << true << true << 1 << QString();
        // The program ends but the game keeps answering on its port, so stillRunning carries the
        // console advice.
        QTest::newRow("the runner ends, the game behind it answers on")
            << false << false << true << 1
            << "The server on port %1 still answers, so the game still runs. Type \"quit\" into its console "
               "to end it.";
        // The port goes silent, but the program never ends, even after the end callback.
        QTest::newRow("the game quits, its program hangs")
            << true << false << false << 1
            << "The server on port %1 no longer answers, but the program that ran it has not ended.";
    }
    void stopping() {
        QFETCH(bool, quitsWhenAsked);
        QFETCH(bool, endingQuitsGame);
        QFETCH(bool, programEnds);
        QFETCH(int, endProgramCalls);
        QFETCH(QString, still);
        StandinServer game;
        QVERIFY(game.bound);
        game.status = StandinServer::statusReply("\\hostname\\Kit\\mapname\\q2dm1", {});
        bool running = true;
        QList<QByteArray> received;
        game.received = [&](const QByteArray& datagram) {
            received << datagram;
            if (quitsWhenAsked && datagram == Oob_Packet("rcon Key20Letters0123 quit")) {
                game.close();
                // The quit also ends the program only when the row says ending and quitting go
                // together and the program can end.
                if (programEnds && endingQuitsGame)
                    running = false;
            }
        };
        int calls = 0;
        Server_Stopper stopper;
        QSignalSpy stopped(&stopper, &Server_Stopper::stopped);
        QSignalSpy stillRunning(&stopper, &Server_Stopper::stillRunning);
        // The arguments are the port, the rcon key, a check whether the program runs, the callback
        // that ends it, and the timings.
        stopper.stop(
            game.port(), QStringLiteral("Key20Letters0123"), [&] { return running; },
            [&] {
                ++calls;
                if (programEnds)
                    running = false;
                if (endingQuitsGame)
                    game.close();
            },
            Quick);
        // Polls the event loop for up to 5000 ms while the stopper works through its steps.
        QTRY_VERIFY_WITH_TIMEOUT(!stopper.stopping(), 5000);
        // The quit datagram is "rcon", the key and "quit", in the out-of-band format.
        QCOMPARE(received.value(0), Oob_Packet("rcon Key20Letters0123 quit"));
        QCOMPARE(calls, endProgramCalls);
        if (still.isEmpty()) {
            QCOMPARE(stopped.size(), 1);
            QCOMPARE(stillRunning.size(), 0);
        } else {
            QCOMPARE(stopped.size(), 0);
            QCOMPARE(stillRunning.size(), 1);
            QCOMPARE(stillRunning[0][0].toString(), still.arg(game.port()));
        }
    }

    // Without a key (the game was started before this run) the program is ended at once.
    void withoutKeyTheProgramIsEndedAtOnce() {
        StandinServer game;
        QVERIFY(game.bound);
        game.status = StandinServer::statusReply("\\hostname\\Kit", {});
        QList<QByteArray> received;
        game.received = [&](const QByteArray& datagram) { received << datagram; };
        bool running = true;
        int calls = 0;
        Server_Stopper stopper;
        QSignalSpy stopped(&stopper, &Server_Stopper::stopped);
        stopper.stop(
            game.port(), QString(), [&] { return running; },
            [&] {
                ++calls;
                running = false;
                game.close();
            },
            Quick);
        // With an empty key the end callback has already run inside stop(), before any event loop
        // turns.
        QCOMPARE(calls, 1);
        QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, 5000);
        // The callback closes the socket, so this shows that no quit datagram reached the port
        // before then.
        QCOMPARE(received, QList<QByteArray>{});
    }

    // Closing Skarnhold only asks, with the same datagram.
    void askToQuitSendsTheQuit() {
        StandinServer game;
        QVERIFY(game.bound);
        QList<QByteArray> received;
        game.received = [&](const QByteArray& datagram) { received << datagram; };
        // askToQuit is static and takes only the port and the key, with no check or end callback.
        Server_Stopper::askToQuit(game.port(), QStringLiteral("abc"));
        // Exactly one datagram, the quit, is expected to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(received, QList<QByteArray>{Oob_Packet("rcon abc quit")}, 3000);
    }
};

QTEST_GUILESS_MAIN(TestServerStopper)
#include "tst_server_stopper.moc"
