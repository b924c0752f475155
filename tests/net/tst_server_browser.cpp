#include "Server_Address.h"
#include "Server_Browser.h"
#include "SettingsStore.h"
#include "StandinServer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The scan against stand-in servers on 127.0.0.1; nothing is sent anywhere else.
class TestServerBrowser : public QObject {
    Q_OBJECT

    static QByteArray eraserStatus(const QByteArray& name) {
        // The gamename eraser makes each entry count as an eraser server. The second player has
        // negative frags and a name with a space.
        return StandinServer::statusReply("\\gamename\\eraser\\hostname\\" + name +
                                              "\\mapname\\q2dm1\\maxclients\\8\\protocol\\34",
                                          {"12 40 \"Kit\"", "-1 999 \"Two Words\""});
    }

    // Runs a scan to its end, within a bound.
    static void scanToEnd(Server_Browser& browser, const QList<Server_Address>& targets,
                          int timeoutMs = 1500) {
        // The spy exists before scan() is called so that no emission of finished is missed.
        QSignalSpy finished(&browser, &Server_Browser::finished);
        QVERIFY(browser.scan(targets, timeoutMs).ok());
        // The wait allows 2000 ms more than the scan's own timeout. With the default of 1500 the
        // bound is 3500 ms.
        QVERIFY(finished.wait(timeoutMs + 2000));
    }

    static Server_Address at(const StandinServer& server) {
        return {QStringLiteral("127.0.0.1"), server.port()};
    }

private Q_SLOTS:
    void listsEveryAnsweringServerWithItsStatus() {
        StandinServer eraser;
        eraser.info = StandinServer::infoReply("Kit Server", "q2dm1", 2, 8);
        eraser.status = eraserStatus("Kit Server");
        StandinServer other;
        other.info = StandinServer::infoReply("Base", "base1", 0, 4);
        other.status = StandinServer::statusReply("\\gamename\\baseq2\\hostname\\Base\\mapname\\base1", {});
        // If either bind failed, every later check would fail for reasons unrelated to the
        // browser.
        QVERIFY(eraser.bound && other.bound);
        Server_Browser browser;
        scanToEnd(browser, {at(eraser), at(other)});
        // The entries are expected in the order of the targets list.
        QCOMPARE(browser.servers().size(), 2);
        const Server_Entry& first = browser.servers()[0];
        QCOMPARE(first.address.text(), eraser.address());
        QCOMPARE(first.name, QStringLiteral("Kit Server"));
        QCOMPARE(first.map, QStringLiteral("q2dm1"));
        // game comes from the gamename in the status reply; the info reply does not carry it.
        QCOMPARE(first.game, QStringLiteral("eraser"));
        QVERIFY(first.eraser);
        QCOMPARE(first.players, 2);
        QCOMPARE(first.maxPlayers, 8);
        QVERIFY(first.answered);
        QVERIFY(first.ping >= 0 && first.ping < 1500);
        QCOMPARE(first.status.players.size(), 2);
        QCOMPARE(first.status.players[1], (Server_Player{-1, 999, QStringLiteral("Two Words")}));
        const Server_Entry& second = browser.servers()[1];
        QCOMPARE(second.game, QStringLiteral("baseq2"));
        QVERIFY(!second.eraser);
        QCOMPARE(second.players, 0);
        QCOMPARE(second.maxPlayers, 4);
        // Both servers sent only well-formed replies, so nothing was ignored.
        QCOMPARE(browser.ignored(), 0);
    }

    void aServerOfOneSlotAnswersOnlyStatus() {
        StandinServer single; // maxclients 1: "info 34" goes unanswered
        single.status = eraserStatus("Solo");
        Server_Browser browser;
        scanToEnd(browser, {at(single)});
        QCOMPARE(browser.servers().size(), 1);
        QVERIFY(browser.servers()[0].answered);
        QCOMPARE(browser.servers()[0].name, QStringLiteral("Solo"));
    }

    void aSilentServerIsNotAnsweringAfterTheTimeout() {
        StandinServer silent;
        StandinServer slow;
        slow.status = eraserStatus("Slow");
        // The slow server answers each query 300 ms after it arrives.
        slow.delayMs = 300;
        Server_Browser browser;
        QElapsedTimer clock;
        clock.start();
        scanToEnd(browser, {at(silent), at(slow)}, 1500);
        // silent never answers, so the scan runs to its full 1500 ms timeout. The 1400 leaves room
        // for timer slack.
        QVERIFY(clock.elapsed() >= 1400);
        QCOMPARE(browser.servers().size(), 2);
        // After finished, scanning() is false, so this reads the final state. A ping of -1 marks a
        // server that never answered.
        QCOMPARE(browser.servers()[0].stateText(browser.scanning()), QStringLiteral("not answering"));
        QCOMPARE(browser.servers()[0].ping, -1);
        QVERIFY(browser.servers()[1].answered);
        // 250 allows 50 ms of slack below the 300 ms delay.
        QVERIFY(browser.servers()[1].ping >= 250);
    }

    void badDatagramsAreCountedAndIgnored() {
        StandinServer server;
        server.status = eraserStatus("Kit");
        // The extra datagrams are a status cut before its newline, one over the size limit (4 + 6
        // + 1500 bytes), one without the header, and an unknown command. info is empty, so only
        // the status query gets answers and these four arrive once.
        server.extra = {Oob_Packet("print\n\\hostname\\Ki"), Oob_Packet("print\n" + QByteArray(1500, 'x')),
                        QByteArray("hello"), Oob_Packet("ack")};
        Server_Browser browser;
        scanToEnd(browser, {at(server)});
        QCOMPARE(browser.servers().size(), 1);
        QCOMPARE(browser.servers()[0].name, QStringLiteral("Kit"));
        // Each of the four extras is counted once and none of them disturbs the good reply parsed
        // after it.
        QCOMPARE(browser.ignored(), 4);
        QCOMPARE(browser.ignoredByKind().value(Reply_Kind::Cut), 1);
        QCOMPARE(browser.ignoredByKind().value(Reply_Kind::Oversized), 1);
        QCOMPARE(browser.ignoredByKind().value(Reply_Kind::Foreign), 2);
    }

    void aWrongVersionIsShownAsSuch() {
        StandinServer old;
        // Only "info 34" gets an answer. The short 300 ms timeout keeps the wait for a status that
        // never comes brief.
        old.info = Oob_Packet("info\nOld Server: wrong version\n");
        Server_Browser browser;
        scanToEnd(browser, {at(old)}, 300);
        QCOMPARE(browser.servers().size(), 1);
        QCOMPARE(browser.servers()[0].name, QStringLiteral("Old Server"));
        QCOMPARE(browser.servers()[0].stateText(false), QStringLiteral("wrong version"));
    }

    void addresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed");
        QTest::addColumn<QString>("error");
        // Without a port, 27910 is used.
        QTest::newRow("port default") << "127.0.0.20"
                                      << "127.0.0.20:27910"
                                      << "";
        // Surrounding spaces are trimmed before parsing.
        QTest::newRow("port given") << " 127.0.0.20:27911 "
                                    << "127.0.0.20:27911"
                                    << "";
        QTest::newRow("name") << "q2.example.org:27912"
                              << "q2.example.org:27912"
                              << "";
        QTest::newRow("port zero")
            << "127.0.0.1:0"
            << ""
            << "\"127.0.0.1:0\" is no server address: the port must be a number from 1 "
               "to 65535";
        QTest::newRow("no host") << ":27910"
                                 << ""
                                 << "\":27910\" is no server address: the host is missing";
        // The ";" is rejected in the host.
        QTest::newRow("console text") << "127.0.0.1;quit"
                                      << ""
                                      << "\"127.0.0.1;quit\" is no server address: \";\" cannot be part of a "
                                         "host";
        QTest::newRow("empty") << ""
                               << ""
                               << "\"\" is no server address: it is empty";
    }
    void addresses() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const auto address = Parse_Server_Address(text);
        // An empty error column means the parse must succeed.
        QCOMPARE(address ? QString() : address.error(), error);
        if (address)
            QTEST(address.value().text(), "parsed");
    }

    // An empty environment gives the broadcast address on the four ports 27910 to 27913.
    void scanTargetsComeFromTheEnvironmentElseTheBroadcast() {
        QProcessEnvironment env;
        auto targets = Scan_Targets(env);
        QVERIFY(targets);
        QStringList texts;
        for (const Server_Address& a : targets.value())
            texts << a.text();
        QCOMPARE(texts, (QStringList{"255.255.255.255:27910", "255.255.255.255:27911",
                                     "255.255.255.255:27912", "255.255.255.255:27913"}));
        // A comma-separated list in the variable replaces the broadcast targets entirely.
        env.insert(QStringLiteral("SKARNHOLD_SCAN_TARGETS"),
                   QStringLiteral("127.0.0.1:27910,127.0.0.1:27911"));
        targets = Scan_Targets(env);
        QVERIFY(targets);
        QCOMPARE(targets.value(), (QList<Server_Address>{{"127.0.0.1", 27910}, {"127.0.0.1", 27911}}));
        // One bad entry turns the whole result into an error, prefixed with the variable's name.
        env.insert(QStringLiteral("SKARNHOLD_SCAN_TARGETS"), QStringLiteral("127.0.0.1:99999"));
        QCOMPARE(
            Scan_Targets(env).error(),
            QStringLiteral("SKARNHOLD_SCAN_TARGETS: \"127.0.0.1:99999\" is no server address: the port must "
                           "be a number from 1 to 65535"));
    }

    void theAddressBookKeepsItsOrderAndForgets() {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("s.sqlite")));
        QVERIFY(Add_To_Address_Book(store, {"127.0.0.2", 27911}).ok());
        QVERIFY(Add_To_Address_Book(store, {"q2.example.org", 27910}).ok());
        // Adding an address already in the book keeps one copy at its first position.
        QVERIFY(Add_To_Address_Book(store, {"127.0.0.2", 27911}).ok());
        QCOMPARE(Read_Address_Book(store),
                 (QList<Server_Address>{{"127.0.0.2", 27911}, {"q2.example.org", 27910}}));
        // Removing an address leaves the others in their order.
        QVERIFY(Remove_From_Address_Book(store, {"127.0.0.2", 27911}));
        QCOMPARE(Read_Address_Book(store), (QList<Server_Address>{{"q2.example.org", 27910}}));
    }
};

QTEST_GUILESS_MAIN(TestServerBrowser)
#include "tst_server_browser.moc"
