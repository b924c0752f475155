/*
 * Turns raw game log bytes into match reports and checks the scoreboards, team totals, per-player
 * timelines, terminal text, CSV and JSON built from them, and the match history saved to disk.
 * Three sample logs feed most tests: a plain deathmatch, capture the flag with a team kill, and
 * teamplay across two levels. reportOf runs the log reader and then the report builder, which the
 * one-pass reader must match byte for byte in JSON. The history tests save records into a
 * temporary folder and read them back, and the last tests fake the environment and the game's
 * config files.
 */
#include "Match_History.h"
#include "Match_Report.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using Team_Names = QHash<QString, QString>;

namespace {

// A deathmatch of three: Player wins on frags; Anna Lee falls to her death once.
const QByteArray Deathmatch = "\x02The Edge\n"
                              "Player entered the game\n"
                              "Bob entered the game\n"
                              "Anna Lee entered the game\n"
                              "Bob was railed by Player\n"
                              "Anna Lee ate Player's rocket\n"
                              "Player ate Bob's rocket\n"
                              "Anna Lee cratered.\n"
                              "Bob was railed by Player\n"
                              "Bob was railed by Anna Lee\n"
                              "Fraglimit hit.\n";

// Capture the flag, with a kill of a team mate.
const QByteArray Flags = "\x02McKinley Revival\n"
                         "Red One entered the game\n"
                         "Red One joined the RED team.\n"
                         "Red Two entered the game\n"
                         "Red Two joined the RED team.\n"
                         "Blue One entered the game\n"
                         "Blue One joined the BLUE team.\n"
                         "Red One captured the BLUE flag!\n"
                         "Blue One was railed by Red Two\n"
                         "Red Two was railed by Red One\n"
                         "Red One captured the BLUE flag!\n";

// Teamplay: the player joins a team by its name; the team bots enter by their own names and then play
// with their team's tag. "Odd[X]" entered with the brackets: a name, not a team. The second level keeps
// the teams.
const QByteArray Teamplay = "\x02The Edge\n"
                            "Player entered the game\n"
                            "Player has joined team Rat Pack\n"
                            "Bob entered the game\n"
                            "Anna Lee entered the game\n"
                            "Major entered the game\n"
                            "Odd[X] entered the game\n"
                            "Anna Lee[ALF] was railed by Player\n"
                            "Bob[RAT] ate Major[ALF]'s rocket\n"
                            "Major[ALF] was railed by Bob[RAT]\n"
                            "Bob[RAT] was railed by Player\n"
                            "Anna Lee[ALF] cratered.\n"
                            "Odd[X] died.\n"
                            "Timelimit hit.\n"
                            "\x02The Frag Pipe\n"
                            "Player entered the game\n"
                            "Bob entered the game\n"
                            "Player was railed by Bob[RAT]\n";

// Reads the log and builds the report in two steps, without the team-name table that
// scoresTeamplayTeams passes.
Match_Report reportOf(const QByteArray& log) {
    return Build_Match_Report(Read_Match_Log(log));
}

// Creates missing parent folders first; if the file cannot be opened, QVERIFY fails the test and
// returns before anything is written.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestMatchReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Trace: Player rails Bob twice and rockets Anna Lee once, so 3 frags with Railgun as the
    // weapon of two kills; Anna Lee's rail of Bob is cancelled by her fall, a suicide costing a
    // frag, leaving 0 frags, 2 deaths and 1 suicide.
    void scoresADeathmatchAsTheGameCountsFrags() {
        const Match_Report report = reportOf(Deathmatch);
        QCOMPARE(report.levels.size(), 1);
        const Level_Report& level = report.levels.first();
        QCOMPARE(level.map, QStringLiteral("The Edge"));
        QCOMPARE(level.end, QStringLiteral("Fraglimit hit."));
        // Rows run from most frags down, and the empty second field is the team in a game without
        // teams.
        QCOMPARE(level.scores, (QList<Score_Line>{{"Player", {}, 3, 1, 0, 0, "Railgun"},
                                                  {"Bob", {}, 1, 3, 0, 0, "Rocket Launcher"},
                                                  {"Anna Lee", {}, 0, 2, 1, 0, "Railgun"}}));
        QVERIFY(level.teams.isEmpty());
        // Six counts every death line, the fall included, and these counts are the x values of the
        // timeline.
        QCOMPARE(level.obituaries, 6);
        QCOMPARE(level.timeline.size(), 3);
        QCOMPARE(level.timeline[0].name, QStringLiteral("Player"));
        QCOMPARE(level.timeline[0].points, (QList<QPoint>{{0, 0}, {1, 1}, {2, 2}, {3, 2}, {5, 3}}));
        // Anna Lee's line: (2,0) when rocketed, (4,-1) after her fall, (6,0) after railing Bob.
        QCOMPARE(level.timeline[2].points, (QList<QPoint>{{0, 0}, {2, 0}, {4, -1}, {6, 0}}));
        // Place is the rank counted from 1; a name not on the board gets 0.
        QCOMPARE(Result_Of(level, QStringLiteral("Bob")).place, 2);
        QCOMPARE(Result_Of(level, QStringLiteral("Nobody")).place, 0);
    }

    // Red One rails team mate Red Two, so Red One loses a frag and takes no death, while Red Two
    // still takes one; Red One's two captures are counted apart from frags.
    void scoresTeamsAndCapturesAndTakesAFragForATeamMate() {
        const Level_Report level = reportOf(Flags).levels.first();
        QCOMPARE(level.scores, (QList<Score_Line>{{"Red Two", "RED", 1, 1, 0, 0, "Railgun"},
                                                  {"Blue One", "BLUE", 0, 1, 0, 0, {}},
                                                  {"Red One", "RED", -1, 0, 0, 2, {}}}));
        // Team frags add up their members: RED is Red Two's 1 plus Red One's -1, so 0, beside its
        // 2 captures.
        QCOMPARE(level.teams, (QList<Team_Score>{{"RED", 0, 2}, {"BLUE", 0, 0}}));
        // No limit line closes this level, so end stays a null string.
        QCOMPARE(level.end, QString());
    }

    void keepsEachLevelApartAndLeavesOutEmptyOnes() {
        // The map line with no events after it makes an empty level, which is dropped, so the
        // third map becomes the second level.
        const Match_Report report =
            reportOf(Deathmatch + "\x02Loading\n" + "\x02The Frag Pipe\nBob entered the game\nBob died.\n");
        QCOMPARE(report.levels.size(), 2);
        QCOMPARE(report.levels[1].map, QStringLiteral("The Frag Pipe"));
        // A death with no killer counts as a suicide: one death, one suicide, and a frag lost.
        QCOMPARE(report.levels[1].scores, (QList<Score_Line>{{"Bob", {}, -1, 1, 1, 0, {}}}));
    }

    void writesTheReportForATerminal() {
        // The named player's row is marked with "*", a missing favourite weapon prints "-", and a
        // level with no end line is called not finished.
        const QString text = Match_Report_Text(reportOf(Flags + "junk\nBlue One was rail"), "Blue One");
        // Thirteen counts the eleven lines of Flags, the junk line and the unfinished last line,
        // which has no newline after it.
        QCOMPARE(text, QStringLiteral("Level 1: McKinley Revival - not finished\n"
                                      "  Place  Name             Frags Deaths Suicides  Favourite weapon\n"
                                      "      1  Red Two              1      1        0  Railgun\n"
                                      "*     2  Blue One             0      1        0  -\n"
                                      "      3  Red One             -1      0        0  -\n"
                                      "  Team RED: 2 captures, 0 frags\n"
                                      "  Team BLUE: 0 captures, 0 frags\n"
                                      "13 lines read, 2 not about the match, the last one cut short.\n"));
        // A log with no level gets the short message, and the line count still covers its one
        // line.
        QCOMPARE(
            Match_Report_Text(reportOf("nothing\n"), {}),
            QStringLiteral("No frags, deaths or flags in this log.\n1 lines read, 1 not about the match.\n"));
    }

    // Columns: the tag-to-team table keyed by lower-case tag, the expected first-level board, its
    // team totals, and the second level's team totals.
    void scoresTeamplayTeams_data() {
        QTest::addColumn<Team_Names>("teamNames");
        QTest::addColumn<QList<Score_Line>>("board");
        QTest::addColumn<QList<Team_Score>>("teams");
        QTest::addColumn<QList<Team_Score>>("nextLevel");

        // A team kill costs the killer a frag; the player's team and the bots' tags are one team when
        // bots.cfg gives the tag's team.
        QTest::newRow("teams of bots.cfg")
            << Team_Names{{"rat", "Rat Pack"}, {"alf", "Alpha"}}
            << QList<Score_Line>{{"Major[ALF]", "Alpha", 1, 1, 0, 0, "Rocket Launcher"},
                                 {"Bob[RAT]", "Rat Pack", 1, 2, 0, 0, "Railgun"},
                                 {"Player", "Rat Pack", 0, 0, 0, 0, "Railgun"},
                                 {"Odd[X]", "", -1, 1, 1, 0, ""},
                                 {"Anna Lee[ALF]", "Alpha", -1, 2, 1, 0, ""}}
            << QList<Team_Score>{{"Rat Pack", 1, 0}, {"Alpha", 0, 0}}
            << QList<Team_Score>{{"Rat Pack", -1, 0}};
        // Without bots.cfg a tag names its own team, so the player's rail of Bob is no team kill.
        QTest::newRow("tags alone") << Team_Names{}
                                    << QList<Score_Line>{{"Player", "Rat Pack", 2, 0, 0, 0, "Railgun"},
                                                         {"Major[ALF]", "ALF", 1, 1, 0, 0, "Rocket Launcher"},
                                                         {"Bob[RAT]", "RAT", 1, 2, 0, 0, "Railgun"},
                                                         {"Odd[X]", "", -1, 1, 1, 0, ""},
                                                         {"Anna Lee[ALF]", "ALF", -1, 2, 1, 0, ""}}
                                    << QList<Team_Score>{{"Rat Pack", 2, 0}, {"RAT", 1, 0}, {"ALF", 0, 0}}
                                    << QList<Team_Score>{{"RAT", 1, 0}, {"Rat Pack", 0, 0}};
    }

    // With the table [RAT] means Rat Pack, so Player's rail of Bob[RAT] is a team kill and Player
    // ends at 1 - 1 = 0; without it RAT and Rat Pack are different teams and Player keeps 2.
    void scoresTeamplayTeams() {
        QFETCH(Team_Names, teamNames);
        QFETCH(QList<Score_Line>, board);
        QFETCH(QList<Team_Score>, teams);
        QFETCH(QList<Team_Score>, nextLevel);

        const Match_Report report = Build_Match_Report(Read_Match_Log(Teamplay), teamNames);
        // The second level starts at the second map line, after Timelimit hit.
        QCOMPARE(report.levels.size(), 2);
        QCOMPARE(report.levels[0].scores, board);
        QCOMPARE(report.levels[0].teams, teams);
        QCOMPARE(report.levels[0].end, QStringLiteral("Timelimit hit."));
        // The player entered again after the map change and is still on their team.
        QCOMPARE(report.levels[1].teams, nextLevel);
    }

    // Each sample log and a log cut short before any map line must give the same report from both
    // paths.
    void readsALogStraightIntoTheSameReport_data() {
        QTest::addColumn<QByteArray>("log");
        QTest::newRow("deathmatch") << Deathmatch;
        QTest::newRow("capture the flag") << Flags;
        QTest::newRow("teamplay") << Teamplay;
        QTest::newRow("before any level, cut") << QByteArray("Bob entered the game\nBob died.\nBob ate");
    }

    void readsALogStraightIntoTheSameReport() {
        QFETCH(QByteArray, log);
        const QHash<QString, QString> teamNames{{"rat", "Rat Pack"}};
        // Comparing the JSON forms checks every field, timelines included, in one comparison.
        QCOMPARE(Match_Report_Json(Read_Match_Report(log, teamNames)),
                 Match_Report_Json(Build_Match_Report(Read_Match_Log(log), teamNames)));
    }

    void exportsScoreboardsAsCsv() {
        Match_Report report = reportOf(Deathmatch);
        report.levels[0].scores[1].name = QStringLiteral("Bob \"The Knife\", Jr");
        // A name holding a quote and a comma gets the CSV quoting: the field is wrapped in quotes
        // and each quote is doubled; rows end in CRLF.
        QCOMPARE(Match_Report_Csv(report),
                 QByteArray("Level,Map,Player,Team,Frags,Deaths,Suicides,Captures,Favourite weapon\r\n"
                            "1,The Edge,Player,,3,1,0,0,Railgun\r\n"
                            "1,The Edge,\"Bob \"\"The Knife\"\", Jr\",,1,3,0,0,Rocket Launcher\r\n"
                            "1,The Edge,Anna Lee,,0,2,1,0,Railgun\r\n"));
    }

    // The later record is saved first, so the ordering checked below comes from play time and not
    // from save order.
    void keepsMatchesInTheHistoryAndReadsThemBack() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("matches"));
        Match_Record first;
        first.played = QDateTime(QDate(2026, 12, 1), QTime(20, 15));
        first.preset = QStringLiteral("Six at skill 3");
        first.commandLine =
            QStringLiteral("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set gamedir eraser "
                           "+set game eraser +skill 3 +teamplay 0 +map q2dm1 +set bot_num 2 "
                           "+set logfile 2");
        first.player = QStringLiteral("Player");
        first.report = reportOf(Deathmatch);
        // Copies first, then changes what differs, so both records share the same played time of
        // day.
        Match_Record second = first;
        second.played = first.played.addDays(1);
        second.preset.clear();
        second.commandLine = QStringLiteral("quake2.exe +set bot_auto_skill 1 +teamplay 0 +map q2ctf1");
        second.player = QStringLiteral("Red One");
        second.report = reportOf(Flags);

        const Result<QString> saved = Save_Match_Record(folder, second);
        QVERIFY2(saved.ok(), qPrintable(saved.error()));
        // The file name is built from the played time down to the millisecond.
        QCOMPARE(saved.value(), folder + QStringLiteral("/2026-12-02_20-15-00.000.json"));
        QVERIFY(Save_Match_Record(folder, first).ok());
        // Named to sort after both records but holding an unknown format, so it must land in
        // problems and not in records.
        write(folder + QStringLiteral("/2026-12-03_00-00-00.000.json"), "{\"format\": 7}");

        const Match_History history = Read_Match_History(folder);
        QCOMPARE(history.records.size(), 2);
        QCOMPARE(history.records[0].preset, first.preset);
        QCOMPARE(history.records[0].report.levels[0].scores, first.report.levels[0].scores);
        QCOMPARE(history.records[0].report.levels[0].timeline[0].points,
                 first.report.levels[0].timeline[0].points);
        QCOMPARE(history.records[1].report.levels[0].teams, second.report.levels[0].teams);
        QCOMPARE(history.problems,
                 QStringList{folder + QStringLiteral("/2026-12-03_00-00-00.000.json: not a match record of "
                                                     "format 1")});
        // The frags over the match as one line of steps from the point before.
        QFile stored(saved.value());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // Red One's points (0,0) and (2,-1) are stored as differences from the point before,
        // starting from (0,0): "0 0", then "2 -1".
        QVERIFY(stored.readAll().contains(R"({"name":"Red One","steps":"0 0 2 -1"})"));
        // The expected rows take Map and Skill from the command line (+map, and +skill or Auto
        // when bot_auto_skill is set), and Place and Frags from the named player's result.
        QCOMPARE(Match_History_Csv(history.records),
                 QByteArray("Date,Preset,Map,Style,Skill,Bots,Player,Place,Frags\r\n"
                            "2026-12-01 20:15,Six at skill 3,q2dm1,Deathmatch,3,2,Player,1,3\r\n"
                            "2026-12-02 20:15,,q2ctf1,Capture the flag,Auto,2,Red One,3,-1\r\n"));
    }

    // A record whose timeline is stored as "points" pairs instead of "steps" must still load with
    // no problem reported.
    void readsRecordsWithTheFirstTimelineForm() {
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("2026-12-01_20-15-00.000.json")),
              R"({"format":1,"played":"2026-12-01T20:15:00.000","player":"Bob","report":{"levels":[)"
              R"({"map":"The Edge","scores":[{"name":"Bob","frags":2}],)"
              R"("timeline":[{"name":"Bob","points":[[0,0],[3,1],[7,2]]}]}]}})");
        const Match_History history = Read_Match_History(dir.path());
        QCOMPARE(history.problems, QStringList());
        QCOMPARE(history.records.size(), 1);
        QCOMPARE(history.records[0].report.levels[0].timeline[0].points,
                 (QList<QPoint>{{0, 0}, {3, 1}, {7, 2}}));
    }

    // A relative XDG_DATA_HOME is ignored as the base-directory specification requires, falling
    // back to .local/share under HOME.
    void namesTheHistoryFolderByTheDataHome_data() {
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("folder");
        QTest::newRow("set") << "/data"
                             << "/data/Skarnhold/matches";
        QTest::newRow("unset") << ""
                               << "/home/me/.local/share/Skarnhold/matches";
        QTest::newRow("relative is ignored") << "data"
                                             << "/home/me/.local/share/Skarnhold/matches";
    }

    void namesTheHistoryFolderByTheDataHome() {
        QFETCH(QString, dataHome);
        QFETCH(QString, folder);
        // A fresh environment, so the host's own variables play no part.
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), QStringLiteral("/home/me"));
        if (!dataHome.isEmpty())
            env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        QCOMPARE(matchHistoryFolder(env), folder);
    }

    void takesThePlayersNameFromTheGamesConfig() {
        QTemporaryDir dir;
        // An empty game folder yields a null name.
        QCOMPARE(Player_Name_From_Config(dir.path()), QString());
        write(dir.filePath(QStringLiteral("baseq2/config.cfg")), "set name \"Base Name\"\r\n");
        QCOMPARE(Player_Name_From_Config(dir.path()), QStringLiteral("Base Name"));
        // The add-on's own config counts first; its folder and file name in any letter case.
        write(
            dir.filePath(QStringLiteral("Eraser/CONFIG.CFG")),
            "bind x \"say set name \\\"Not Me\\\"\"\r\nset skin \"male/grunt\"\r\nset name \"Anna Lee\"\r\n");
        QCOMPARE(Player_Name_From_Config(dir.path()), QStringLiteral("Anna Lee"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestMatchReport)
#include "tst_match_report.moc"
