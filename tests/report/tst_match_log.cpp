/*
 * Checks Read_Match_Log, which turns the raw bytes of a console log into levels of typed events,
 * along with counts of the lines read and of the lines it could not place. A data-driven test puts
 * each message form after three entry lines and compares the fourth event whole; a second data set
 * holds near misses that must be counted as unknown. The other tests cover splitting by the line
 * that names the map, a last line with no line end, ten mebibytes of noise and bytes above 127.
 */
#include "Match_Log.h"

#include <QTest>

using Kind = Match_Event_Kind;
// Lets Kind serve as a QTest data column and be read back through QFETCH.
Q_DECLARE_METATYPE(Match_Event_Kind)

namespace {

// Two players whose names share a start, and one with a blank, as the game announces them.
const QByteArray Entries = "Bob entered the game\r\nBob Jr entered the game\r\nAnna Lee entered the game\r\n";

// Joins the events of every level in order, for tests that do not care where the levels break.
QList<Match_Event> eventsOf(const Match_Log& log) {
    QList<Match_Event> all;
    for (const Match_Level& level : log.levels)
        all += level.events;
    return all;
}

} // namespace

class TestMatchLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Kill rows give the victim, the killer and the weapon the phrase maps to; suicide rows leave
    // other empty and give a cause; team and flag rows carry the team in other and no weapon.
    void readsEveryMessageOfTheAddOn_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("player");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("weapon");

        const auto kill = [](const char* row, const char* line, const char* victim, const char* killer,
                             const char* weapon) {
            QTest::newRow(row) << QByteArray(line) << Kind::Kill << QString(victim) << QString(killer)
                               << QString(weapon);
        };
        kill("blaster", "Bob was blasted by Anna Lee", "Bob", "Anna Lee", "Blaster");
        kill("shotgun", "Bob was gunned down by Anna Lee", "Bob", "Anna Lee", "Shotgun");
        kill("super shotgun", "Bob was blown away by Anna Lee's super shotgun", "Bob", "Anna Lee",
             "Super Shotgun");
        kill("machinegun", "Bob was machinegunned by Anna Lee", "Bob", "Anna Lee", "Machinegun");
        kill("chaingun", "Bob was cut in half by Anna Lee's chaingun", "Bob", "Anna Lee", "Chaingun");
        kill("grenade", "Bob was popped by Anna Lee's grenade", "Bob", "Anna Lee", "Grenade Launcher");
        kill("shrapnel", "Bob was shredded by Anna Lee's shrapnel", "Bob", "Anna Lee", "Grenade Launcher");
        // Here the victim comes first and the killer stands in a possessive, so the killer's name
        // has to end at the "'s".
        kill("rocket", "Bob ate Anna Lee's rocket", "Bob", "Anna Lee", "Rocket Launcher");
        kill("rocket splash", "Bob almost dodged Anna Lee's rocket", "Bob", "Anna Lee", "Rocket Launcher");
        kill("hyperblaster", "Bob was melted by Anna Lee's hyperblaster", "Bob", "Anna Lee", "HyperBlaster");
        kill("railgun", "Bob was railed by Anna Lee", "Bob", "Anna Lee", "Railgun");
        // These three BFG phrases map to one weapon, as do the two grenade launcher phrases and
        // the three hand grenade ones.
        kill("bfg laser", "Bob saw the pretty lights from Anna Lee's BFG", "Bob", "Anna Lee", "BFG10K");
        kill("bfg blast", "Bob was disintegrated by Anna Lee's BFG blast", "Bob", "Anna Lee", "BFG10K");
        kill("bfg effect", "Bob couldn't hide from Anna Lee's BFG", "Bob", "Anna Lee", "BFG10K");
        kill("hand grenade", "Bob caught Anna Lee's handgrenade", "Bob", "Anna Lee", "Grenades");
        kill("hand grenade splash", "Bob didn't see Anna Lee's handgrenade", "Bob", "Anna Lee", "Grenades");
        kill("held grenade", "Bob feels Anna Lee's pain", "Bob", "Anna Lee", "Grenades");
        kill("telefrag", "Bob tried to invade Anna Lee's personal space", "Bob", "Anna Lee", "Telefrag");
        kill("grapple", "Bob was caught by Anna Lee's grapple", "Bob", "Anna Lee", "Grapple");
        // "Bob" is the start of "Bob Jr": the longer name is taken first, on either side.
        kill("prefix victim", "Bob Jr was railed by Bob", "Bob Jr", "Bob", "Railgun");
        kill("prefix killer", "Bob was railed by Bob Jr", "Bob", "Bob Jr", "Railgun");
        kill("prefix both", "Bob Jr ate Bob's rocket", "Bob Jr", "Bob", "Rocket Launcher");
        // A name the log never announced is still read from the phrase, while players keeps only
        // the three announced names.
        kill("never entered", "Stranger Danger was railed by Bob", "Stranger Danger", "Bob", "Railgun");

        const auto suicide = [](const char* row, const char* line, const char* who, const char* how) {
            QTest::newRow(row) << QByteArray(line) << Kind::Suicide << QString(who) << QString()
                               << QString(how);
        };
        suicide("suicide command", "Anna Lee suicides.", "Anna Lee", "Suicide");
        suicide("falling", "Anna Lee cratered.", "Anna Lee", "Falling");
        suicide("crushed", "Anna Lee was squished.", "Anna Lee", "Crushed");
        suicide("water", "Anna Lee sank like a rock.", "Anna Lee", "Drowning");
        suicide("slime", "Anna Lee melted.", "Anna Lee", "Slime");
        suicide("lava", "Anna Lee does a back flip into the lava.", "Anna Lee", "Lava");
        suicide("explosive", "Anna Lee blew up.", "Anna Lee", "Explosion");
        suicide("exit", "Anna Lee found a way out.", "Anna Lee", "Exit");
        suicide("laser", "Anna Lee saw the light.", "Anna Lee", "Laser");
        suicide("blaster trap", "Anna Lee got blasted.", "Anna Lee", "Blaster trap");
        suicide("hurt", "Anna Lee was in the wrong place.", "Anna Lee", "Hazard");
        suicide("held grenade", "Anna Lee tried to put the pin back in.", "Anna Lee", "Grenades");
        // The "his" and "her" forms give the same cause, and the name in front of them may hold a
        // blank.
        suicide("own grenade", "Bob Jr tripped on his own grenade.", "Bob Jr", "Grenades");
        suicide("own grenade, her", "Anna Lee tripped on her own grenade.", "Anna Lee", "Grenades");
        suicide("own rocket", "Bob Jr blew himself up.", "Bob Jr", "Rocket Launcher");
        suicide("own rocket, her", "Anna Lee blew herself up.", "Anna Lee", "Rocket Launcher");
        suicide("own bfg", "Anna Lee should have used a smaller gun.", "Anna Lee", "BFG10K");
        suicide("other", "Bob killed himself.", "Bob", "Suicide");
        suicide("other, her", "Anna Lee killed herself.", "Anna Lee", "Suicide");
        suicide("died", "Bob Jr died.", "Bob Jr", "Died");

        const auto flag = [](const char* row, const char* line, Kind kind, const char* who,
                             const char* team) {
            QTest::newRow(row) << QByteArray(line) << kind << QString(who) << QString(team) << QString();
        };
        flag("joined", "Bob Jr joined the RED team.", Kind::Joined_Team, "Bob Jr", "RED");
        flag("changed team", "Bob changed to the BLUE team.", Kind::Joined_Team, "Bob", "BLUE");
        // A team name may hold a blank and ends at the line's end.
        flag("teamplay join", "Anna Lee has joined team Rat Pack", Kind::Joined_Team, "Anna Lee", "Rat Pack");
        flag("capture", "Bob Jr captured the BLUE flag!", Kind::Capture, "Bob Jr", "BLUE");
        flag("flag taken", "Anna Lee got the RED flag!", Kind::Flag_Taken, "Anna Lee", "RED");
        flag("flag lost", "Anna Lee lost the RED flag!", Kind::Flag_Lost, "Anna Lee", "RED");
        flag("flag returned", "Bob returned the RED flag!", Kind::Flag_Return, "Bob", "RED");
        flag("base defence", "Bob defends the RED base.", Kind::Defence, "Bob", "RED");
        flag("flag defence", "Bob defends the RED flag.", Kind::Defence, "Bob", "RED");
        flag("carrier defence", "Bob defends the RED's flag carrier.", Kind::Defence, "Bob", "RED");
        flag("carrier danger", "Bob defends RED's flag carrier against an agressive enemy", Kind::Defence,
             "Bob", "RED");
        flag("left", "Bob Jr disconnected", Kind::Left, "Bob Jr", "");
        // The limit lines end the level and name no one.
        QTest::newRow("time limit") << QByteArray("Timelimit hit.") << Kind::Level_End << QString()
                                    << QString() << QString();
        QTest::newRow("frag limit") << QByteArray("Fraglimit hit.") << Kind::Level_End << QString()
                                    << QString() << QString();
    }

    void readsEveryMessageOfTheAddOn() {
        QFETCH(QByteArray, line);
        QFETCH(Kind, kind);
        QFETCH(QString, player);
        QFETCH(QString, other);
        QFETCH(QString, weapon);

        const Match_Log log = Read_Match_Log(Entries + line + "\r\n");

        const QList<Match_Event> events = eventsOf(log);
        // The three entries are events too, so the row's line is event four; its last field, 4, is
        // its line number counted from 1.
        QCOMPARE(events.size(), 4);
        QCOMPARE(events.last(), (Match_Event{kind, player, other, weapon, QString::fromLatin1(line), 4}));
        // Zero shows that every entry and every message was placed.
        QCOMPARE(log.unknown, 0);
        QCOMPARE(log.players, (QStringList{"Bob", "Bob Jr", "Anna Lee"}));
    }

    // Near misses: a phrase cut before its killer, one quoted inside chat, a suicide lacking its
    // full stop and a limit phrase inside a longer sentence, so a phrase counts only when it makes
    // up the whole line.
    void skipsAndCountsLinesItDoesNotKnow_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("chat") << QByteArray("Bob: nice shot");
        QTest::newRow("message without a killer") << QByteArray("Bob was railed by");
        QTest::newRow("message inside chat") << QByteArray("Anna Lee: Bob was railed by me, you know");
        QTest::newRow("suicide without its stop") << QByteArray("Bob cratered");
        QTest::newRow("engine") << QByteArray("Couldn't load pics/colormap.pcx");
        QTest::newRow("limit in a sentence") << QByteArray("The Timelimit hit. the server");
    }

    void skipsAndCountsLinesItDoesNotKnow() {
        QFETCH(QByteArray, line);
        // LF line ends here, unlike the CRLF of the rows above.
        const Match_Log log = Read_Match_Log(Entries + line + "\n");
        QCOMPARE(eventsOf(log).size(), 3);
        QCOMPARE(log.unknown, 1);
        QCOMPARE(log.lines, 4);
    }

    // A line naming a map starts a new level and is not itself an event; a limit message becomes
    // the level's end as well as an event, so level 0 holds two entries, the kill and the
    // fraglimit.
    void splitsTheLogIntoLevelsByTheMapTheGameShows() {
        const QByteArray log = "Eraser Bot v1.01 loaded\n"
                               "\n\n\x1d\x1e\x1e\x1e\x1f\n\n"
                               "\x02The Edge\n"
                               "Bob entered the game\n"
                               "Anna Lee entered the game\n"
                               "Bob was railed by Anna Lee\n"
                               "Fraglimit hit.\n"
                               "\n\n\x1d\x1e\x1e\x1e\x1f\n\n"
                               "\x02Tokay's Towers\n"
                               "Bob entered the game\n"
                               "Anna Lee entered the game\n"
                               "Anna Lee died.\n";

        const Match_Log read = Read_Match_Log(log);

        QCOMPARE(read.levels.size(), 2);
        QCOMPARE(read.levels[0].map, QStringLiteral("The Edge"));
        QCOMPARE(read.levels[0].end, QStringLiteral("Fraglimit hit."));
        QCOMPARE(read.levels[0].events.size(), 4);
        // 9 is the line's number counted from 1 over every line of the log, blank ones included.
        QCOMPARE(read.levels[0].events[2],
                 (Match_Event{Kind::Kill, "Bob", "Anna Lee", "Railgun", "Bob was railed by Anna Lee", 9}));
        QCOMPARE(read.levels[1].map, QStringLiteral("Tokay's Towers"));
        // The second level stops without a limit message, so its end stays empty.
        QCOMPARE(read.levels[1].end, QString());
        QCOMPARE(read.levels[1].events.last(),
                 (Match_Event{Kind::Suicide, "Anna Lee", {}, "Died", "Anna Lee died.", 18}));
        // The loading line is not about the match; the rules around the map's name are the game's frame.
        QCOMPARE(read.unknown, 1);
        // Each player entered twice, yet is listed once, in the order first seen.
        QCOMPARE(read.players, (QStringList{"Bob", "Anna Lee"}));
    }

    // The last line lacks its line end: cut is set, and the line counts toward lines (5) and
    // unknown (1) but gives no event.
    void skipsALastLineCutShort() {
        // "Bob was railed by Anna" would name a player who is not there: the line lacks its end.
        const Match_Log log = Read_Match_Log(Entries + "Bob ate Anna Lee's rocket\nBob was railed by Anna");
        QVERIFY(log.cut);
        QCOMPARE(log.lines, 5);
        QCOMPARE(log.unknown, 1);
        const QList<Match_Event> events = eventsOf(log);
        QCOMPARE(events.size(), 4);
        QCOMPARE(events.last().text, QStringLiteral("Bob ate Anna Lee's rocket"));
    }

    // Every noise line must count as unknown, and the kill put in after each 50000th noise line
    // must still be found; when noise reaches 150000, three kills are in, so there are 6 events.
    void findsTheMatchInTenMegabytesOfNoise() {
        QByteArray log = Entries;
        int noise = 0;
        // Lines that look like the game's: chat, loading, phrases with a name and a near miss.
        const QList<QByteArray> lines{"Bob: you will not see me coming. I'm done.",
                                      "Loading map textures/e1u1/floor1_3.wal, 1024 bytes and more",
                                      "Anna Lee was railed by", "ERROR: Bob ate something bad",
                                      "==== ShutdownGame ===="};
        // The size is checked before each append, so the log ends just past ten mebibytes.
        while (log.size() < 10 * 1024 * 1024) {
            log += lines[noise % lines.size()] + "\r\n";
            if (++noise % 50000 == 0)
                log += "Anna Lee was railed by Bob Jr\r\n";
        }
        const Match_Log read = Read_Match_Log(log);
        QCOMPARE(read.unknown, noise);
        const QList<Match_Event> events = eventsOf(read);
        QCOMPARE(events.size(), 3 + noise / 50000);
        for (qsizetype i = 3; i < events.size(); ++i)
            QCOMPARE(events[i].kind, Kind::Kill);
        // Every appended line ends in CRLF, so the last line is whole and cut stays false.
        QVERIFY(!read.cut);
    }

    // The lone byte 0xF6, which UTF-8 cannot decode on its own, must come out as U+00F6, and the
    // death line must match that same name.
    void readsTheBytesAsWindowsText() {
        // A name with a byte above 127 comes through as the game wrote it.
        const Match_Log log = Read_Match_Log("J\xf6rg entered the game\nJ\xf6rg died.\n");
        QCOMPARE(eventsOf(log).last().player, QStringLiteral("J\u00f6rg"));
    }
};

QTEST_GUILESS_MAIN(TestMatchLog)
#include "tst_match_log.moc"
