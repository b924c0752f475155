/*
 * Tests the out-of-band packet builder, Parse_Reply and Is_Eraser_Server on byte strings alone,
 * with no socket. Each datagram in the data rows is built with oob(), which adds the four 0xff
 * header bytes, or is given raw to test a missing header. Parse_Reply sorts each datagram into a
 * Reply_Kind. For Info and Status it also fills the parsed fields, and the tests check those
 * fields against what the rows expect.
 */
#include "Oob_Protocol.h"

#include <QTest>

// Needed so Reply_Kind can be a QTest column type and be read back through QFETCH and QTEST.
Q_DECLARE_METATYPE(Reply_Kind)

// The replies of a real server and their faults, read byte for byte.
class TestOobProtocol : public QObject {
    Q_OBJECT

    static QByteArray oob(const QByteArray& text) { return Oob_Packet(text); }

private Q_SLOTS:
    void queriesAreFourFfBytesAndText() {
        // A query is the four header bytes followed directly by the command, with no newline at
        // the end.
        QCOMPARE(Oob_Packet("info 34"), QByteArray("\xff\xff\xff\xffinfo 34"));
        QCOMPARE(Oob_Packet("status"), QByteArray("\xff\xff\xff\xffstatus"));
    }

    void infoReplies_data() {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<Reply_Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("map");
        QTest::addColumn<int>("players");
        QTest::addColumn<int>("max");
        // The engine pads the name to 16 columns, the map to 8 and each count to 2, so the parser
        // must trim the padding: 6 spaces plus "Kit Server" fill the 16 columns.
        QTest::newRow("padded") << oob("info\n      Kit Server    2box4  1/ 8\n") << Reply_Kind::Info
                                << "Kit Server"
                                << "2box4" << 1 << 8;
        // When the fields overflow their columns only single spaces separate them. The expected
        // name therefore takes every word before the map and the counts.
        QTest::newRow("wider than the columns")
            << oob("info\nA server name longer than sixteen q2dm1_extended 12/16\n") << Reply_Kind::Info
            << "A server name longer than sixteen"
            << "q2dm1_extended" << 12 << 16;
        // The name is the text before ": wrong version", and the other fields keep their defaults.
        QTest::newRow("wrong version")
            << oob("info\nKit Server: wrong version\n") << Reply_Kind::Wrong_Version << "Kit Server"
            << "" << 0 << 0;
        // A datagram that stops before the line's newline is Cut, not Foreign.
        QTest::newRow("cut in the line")
            << oob("info\n      Kit Server    2box4  1/") << Reply_Kind::Cut << ""
            << "" << 0 << 0;
        QTest::newRow("cut in the word") << oob("inf") << Reply_Kind::Cut << ""
                                         << "" << 0 << 0;
        // A complete line without the players/max field is Foreign.
        QTest::newRow("no numbers") << oob("info\nKit Server 2box4\n") << Reply_Kind::Foreign << ""
                                    << "" << 0 << 0;
        QTest::newRow("two lines") << oob("info\n Kit q2dm1  1/ 8\nmore\n") << Reply_Kind::Foreign << ""
                                   << "" << 0 << 0;
        QTest::newRow("no header") << QByteArray("info\n Kit q2dm1  1/ 8\n") << Reply_Kind::Foreign << ""
                                   << "" << 0 << 0;
        QTest::newRow("other command") << oob("ack") << Reply_Kind::Foreign << ""
                                       << "" << 0 << 0;
        // 4 header bytes plus "info\n" plus 1400 bytes makes 1409 bytes, which is past the limit
        // the "exactly the largest" row pins at 1400.
        QTest::newRow("oversized") << oob("info\n" + QByteArray(1400, 'x')) << Reply_Kind::Oversized << ""
                                   << "" << 0 << 0;
    }
    void infoReplies() {
        QFETCH(QByteArray, datagram);
        QFETCH(Reply_Kind, kind);
        // Every row of any kind other than Info expects an empty name and map and zero counts, so
        // these checks also show that reply.info stays at its defaults.
        const Reply reply = Parse_Reply(datagram);
        QCOMPARE(reply.kind, kind);
        QTEST(reply.info.name, "name");
        QTEST(reply.info.map, "map");
        QTEST(reply.info.players, "players");
        QTEST(reply.info.maxPlayers, "max");
    }

    void statusOfARealServer() {
        const Reply reply = Parse_Reply(oob(
            "print\n\\cheats\\0\\deathmatch\\1\\dmflags\\16\\fraglimit\\0\\gamename\\baseq2\\hostname\\Kit "
            "Server\\mapname\\2box4\\maxclients\\8\\maxspectators\\4\\needpass\\0\\protocol\\34\n"
            "0 0 \"kitbot\"\n-3 120 \"Two Words\"\n"));
        QCOMPARE(reply.kind, Reply_Kind::Status);
        // The pairs are cheats, deathmatch, dmflags, fraglimit, gamename, hostname, mapname,
        // maxclients, maxspectators, needpass and protocol, which makes 11.
        QCOMPARE(reply.status.settings.size(), 11);
        QCOMPARE(reply.status.value(QStringLiteral("hostname")), QStringLiteral("Kit Server"));
        QCOMPARE(reply.status.value(QStringLiteral("mapname")), QStringLiteral("2box4"));
        QCOMPARE(reply.status.value(QStringLiteral("protocol")), QStringLiteral("34"));
        // Each player line is frags, ping and a quoted name. Negative frags are kept, and so are
        // the spaces inside the quotes.
        QCOMPARE(reply.status.players, (QList<Server_Player>{{0, 0, QStringLiteral("kitbot")},
                                                             {-3, 120, QStringLiteral("Two Words")}}));
        QVERIFY(!Is_Eraser_Server(reply.status));
    }

    void statusFaults_data() {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<Reply_Kind>("kind");
        // A settings line with no player lines after it is still a full Status.
        QTest::newRow("no players") << oob("print\n\\gamename\\eraser\n") << Reply_Kind::Status;
        QTest::newRow("settings cut") << oob("print\n\\gamename\\era") << Reply_Kind::Cut;
        QTest::newRow("player line cut") << oob("print\n\\gamename\\eraser\n0 0 \"kit") << Reply_Kind::Cut;
        QTest::newRow("key without value") << oob("print\n\\gamename\n") << Reply_Kind::Foreign;
        QTest::newRow("settings without backslash")
            << oob("print\ngamename\\eraser\n") << Reply_Kind::Foreign;
        QTest::newRow("player without quotes") << oob("print\n\\a\\b\n0 0 kitbot\n") << Reply_Kind::Foreign;
        QTest::newRow("player frags not a number")
            << oob("print\n\\a\\b\nx 0 \"kit\"\n") << Reply_Kind::Foreign;
        QTest::newRow("console print") << oob("print\nUnknown command\n") << Reply_Kind::Foreign;
        // The datagram is 4 header bytes + "print\n" (6) + "\k\" (3) + n + "\n" (1) = 14 + n. With
        // n = 1386 that is 1400 bytes, so 1400 is accepted.
        QTest::newRow("exactly the largest")
            << oob("print\n\\k\\" + QByteArray(1400 - 4 - 10, 'v') + "\n") << Reply_Kind::Status;
        // With n = 1387 the datagram is 1401 bytes, one past the largest accepted size, so it is
        // Oversized.
        QTest::newRow("one byte more")
            << oob("print\n\\k\\" + QByteArray(1400 - 4 - 9, 'v') + "\n") << Reply_Kind::Oversized;
    }
    void statusFaults() {
        QFETCH(QByteArray, datagram);
        QTEST(Parse_Reply(datagram).kind, "kind");
    }

    void eraserIsKnownByGamenameOrGame_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("eraser");
        QTest::newRow("gamename") << QByteArray("\\gamename\\eraser") << true;
        // The value "Eraser" still counts, so the value is compared without regard to case.
        QTest::newRow("game") << QByteArray("\\game\\Eraser") << true;
        QTest::newRow("other game") << QByteArray("\\gamename\\ctf\\game\\ctf") << false;
        // The value "eraser" under any other key, here hostname, does not count.
        QTest::newRow("neither") << QByteArray("\\hostname\\eraser") << false;
    }
    void eraserIsKnownByGamenameOrGame() {
        QFETCH(QByteArray, settings);
        // The settings are wrapped into a status reply with no players, so Status is the expected
        // kind.
        const Reply reply = Parse_Reply(oob("print\n" + settings + "\n"));
        QCOMPARE(reply.kind, Reply_Kind::Status);
        QTEST(Is_Eraser_Server(reply.status), "eraser");
    }
};

QTEST_GUILESS_MAIN(TestOobProtocol)
#include "tst_oob_protocol.moc"
