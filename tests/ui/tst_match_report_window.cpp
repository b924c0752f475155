/*
 * Tests the match report window, the match history window, the frag plot and the MatchReports
 * object that shows a report when a game ends. A fixed console log is parsed by Read_Match_Log and
 * Build_Match_Report into a Match_Record. MatchReportWindow shows that record as one tab per
 * level, each with a scoreboard, a team line when there are teams, and a FragPlot.
 * MatchHistoryWindow lists several records and filters them by preset. EndedGame builds a fake
 * game folder and sends the XDG state and data homes into a temporary directory, so the
 * Game_Finished tests store nothing outside it.
 */
#include "FormFixture.h"
#include "FragPlot.h"
#include "MatchReportWindow.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>

namespace {

// The log every record is built from. In the first level both players score one frag and die once.
// The second level has teams and one capture by Player for BLUE. The assertions below expect
// exactly these counts.
const QByteArray Log = "\x02The Edge\n"
                       "Player entered the game\n"
                       "Bob entered the game\n"
                       "Bob was railed by Player\n"
                       "Player ate Bob's rocket\n"
                       "Fraglimit hit.\n"
                       "\x02McKinley Revival\n"
                       "Bob entered the game\n"
                       "Bob joined the RED team.\n"
                       "Player entered the game\n"
                       "Player joined the BLUE team.\n"
                       "Player captured the RED flag!\n";

// Builds a record as the program would keep it after a match. The time is the same evening hour on
// the given day, so a larger day sorts as newer in the history. The report comes from log through
// the program's own parser. An empty preset stands for a match played without one.
Match_Record record(const QString& preset, int day, const QByteArray& log = Log) {
    Match_Record r;
    r.played = QDateTime(QDate(2026, 12, day), QTime(20, 0));
    r.preset = preset;
    r.player = QStringLiteral("Player");
    r.commandLine = QStringLiteral("quake2.exe +skill 3 +teamplay 0 +map q2dm1 +set logfile 2");
    r.report = Build_Match_Report(Read_Match_Log(log));
    return r;
}

// Reads one table row as strings, with an empty string where a cell has no item, so a whole row
// can be checked in one QCOMPARE.
QStringList row(const QTableWidget* table, int r) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return cells;
}

// A game folder whose game kept its console log, a player name in its config, and the launch's log in a
// home of its own: what the report is made from when the game ends.
struct EndedGame {
    FormFixture fx;
    QTemporaryDir home;
    // Initialised from home, which works only because home is declared first: members are
    // initialised in declaration order.
    QString runLog = home.filePath(QStringLiteral("run.log"));
    EndedGame() {
        makeGameFolder(fx.drive);
        fx.f().Dir1.setPath(QStringLiteral("C:\\Quake2"));
        fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\config.cfg"), "set name \"Player\"\r\n");
        fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"), Log);
        // Both XDG homes point inside the temporary directory, so state and stored matches of one
        // test never reach another test or the user's own files.
        qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        // The launch's own log, starting with the command line the game was run with. The
        // Game_Finished tests pass its path to the report code.
        writeHostFile(runLog, "Command line: C:\\Quake2\\quake2.exe +map q2dm1 +set logfile 2\n\n");
    }
};

} // namespace

class MatchReportWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsEachLevelWithItsBoardAndThePlayersLine() {
        MatchReportWindow window;
        // Preset and player come from record(); the heading quotes the preset and names the
        // player.
        window.showRecord(record(QStringLiteral("Six at skill 3"), 1));
        QCOMPARE(window.heading(),
                 QStringLiteral("Match of 2026-12-01 20:00, preset \"Six at skill 3\", played as "
                                "Player."));
        QCOMPARE(window.levels()->count(), 2);
        QCOMPARE(window.levels()->tabText(0), QStringLiteral("1. The Edge"));
        QCOMPARE(window.levels()->tabText(1), QStringLiteral("2. McKinley Revival"));

        auto* board =
            window.levels()->widget(0)->findChild<QTableWidget*>(QStringLiteral("Scoreboard_Table"));
        // A two-player deathmatch board: one row per player, with no team column.
        QCOMPARE(board->rowCount(), 2);
        // Equal frags and deaths share the place, by name.
        QCOMPARE(row(board, 0), (QStringList{"1", "Bob", "1", "1", "0", "Rocket Launcher"}));
        QCOMPARE(row(board, 1), (QStringList{"1", "Player (you)", "1", "1", "0", "Railgun"}));
        // Only the row of the record's player is bold and tagged "(you)", because record() sets
        // player to "Player".
        QVERIFY(board->item(1, 1)->font().bold());
        QVERIFY(!board->item(0, 1)->font().bold());
        // The first level has no teams, so its page has no team score line at all.
        QVERIFY(!window.levels()->widget(0)->findChild<QLabel*>(QStringLiteral("TeamScores_Label")));

        auto* plot = window.levels()->widget(0)->findChild<FragPlot*>();
        // One plot line per player, in the board's order; only the player's own line carries own.
        QCOMPARE(plot->lines().size(), 2);
        QVERIFY(!plot->lines()[0].own);
        QVERIFY(plot->lines()[1].own);

        window.levels()->setCurrentIndex(1);
        QWidget* flags = window.levels()->widget(1);
        // In the team level the board gains a team column, and Player's row carries BLUE and the
        // one capture.
        QCOMPARE(row(flags->findChild<QTableWidget*>(QStringLiteral("Scoreboard_Table")), 1),
                 (QStringList{"1", "Player (you)", "BLUE", "0", "0", "0", "1", "-"}));
        // The team line sums captures and frags per team, here one capture for BLUE and nothing
        // else.
        QCOMPARE(flags->findChild<QLabel*>(QStringLiteral("TeamScores_Label"))->text(),
                 QStringLiteral("Teams &mdash; BLUE: 1 captures, 0 frags; RED: 0 captures, 0 frags"));
    }

    void saysHowToTurnTheReportOnWhenThereIsNone() {
        MatchReportWindow window;
        // With no record, the heading tells how to turn reports on. The level tabs are hidden and
        // export is disabled, because there is nothing to show or save.
        window.showNoReport();
        QCOMPARE(
            window.heading(),
            QStringLiteral("No match report yet.\n\nCheck \"Keep a match report\" on the Game Config page: "
                           "the game then keeps its console log (qconsole.log), and after the match "
                           "Skarnhold shows here who won and how."));
        QVERIFY(window.levels()->isHidden());
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("ExportReport_Button"))->isEnabled());
    }

    void listsTheHistoryNewestFirstAndPlotsOnePreset() {
        Match_History history;
        // Days 1 and 3 share a preset and day 2 has none. Day 3's log adds one more rail kill, so
        // its totals differ from day 1's.
        history.records = {record(QStringLiteral("Six at skill 3"), 1), record(QString(), 2),
                           record(QStringLiteral("Six at skill 3"), 3, Log + "Bob was railed by Player\n")};
        history.problems = {QStringLiteral("/x/bad.json: not JSON (illegal value at byte 0)")};
        MatchHistoryWindow window;
        window.showHistory(history);
        QCOMPARE(window.table()->rowCount(), 3);
        // Newest first: row 0 is day 3, so its extra kill shows in the counts.
        QCOMPARE(row(window.table(), 0), (QStringList{"2026-12-03 20:00", "The Edge", "Six at skill 3",
                                                      "Capture the flag", "3", "1", "1", "1"}));
        QCOMPARE(row(window.table(), 1).at(2), QString());
        // Three entries: the second is the matches without a preset, and the third is the named
        // preset.
        QCOMPARE(window.presets()->count(), 3);
        QCOMPARE(window.presets()->itemText(1), QStringLiteral("No preset"));

        // Picking the named preset keeps its two matches, days 1 and 3, and plots a single line
        // over them.
        window.presets()->setCurrentIndex(2);
        QCOMPARE(window.table()->rowCount(), 2);
        QCOMPARE(window.plot()->lines().size(), 1);
        // One point per match of the preset, x counting them in play order: 1 for day 1 and 2 for
        // day 3.
        QCOMPARE(window.plot()->lines().first().points, (QList<QPoint>{{1, 0}, {2, 1}}));
        window.presets()->setCurrentIndex(1);
        QCOMPARE(window.table()->rowCount(), 1);
        // Files that could not be read are listed as skipped rather than stopping the history.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("HistoryProblems_Label"))->text(),
                 QStringLiteral("Skipped: /x/bad.json: not JSON (illegal value at byte 0)"));
    }

    // A long match has many more obituaries than the plot has pixel columns: a rise and fall within one
    // column still shows, drawn as the upright stroke it makes.
    void drawsAPeakThatFitsInOnePixelColumn() {
        // About 14,286 flat points 7 apart from 0 to 100,000, plus a spike to 10 at 50,000 that
        // drops back at 50,001. The spike is appended last, so the list is sorted by x before the
        // final point closes the range.
        QList<QPoint> points{{0, 0}};
        for (int x = 1; x < 100000; x += 7)
            points.append({x, 0});
        points.append({50000, 10});
        points.append({50001, 0});
        std::sort(points.begin(), points.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
        points.append({100000, 0});
        FragPlot plot;
        // 600 pixels across 100,000 units is roughly 166 units per pixel column, so the whole
        // spike falls inside one column.
        plot.resize(600, 300);
        // A single line named Player, marked as the player's own, so it is drawn in the palette's
        // Highlight colour searched for below.
        plot.setLines({{QStringLiteral("Player"), points, true}}, QStringLiteral("x"), QStringLiteral("y"));
        const QImage image = plot.grab().toImage();
        const QColor own = plot.palette().color(QPalette::Highlight);
        int top = image.height();
        // The left part of the plot only: the key on the right shows the line's colour too.
        for (int x = 0; x < image.width() / 2 + 40; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) == own)
                    top = std::min(top, y);
        // The flat line lies near the bottom. A Highlight pixel in the top third of the 300-pixel
        // image, above row 100, can only come from the spike.
        QVERIFY2(top < image.height() / 3, qPrintable(QString::number(top)));
    }

    void showsTheReportWhenAGameThatKeptItsLogEnds() {
        EndedGame game;
        FormFixture& fx = game.fx;
        const QString& runLog = game.runLog;

        QWidget main;
        QMenu help;
        // Building MatchReports adds two actions to the help menu, the last report and the
        // history. No report window exists until a game ends. The lambda supplies the preset name
        // the record gets.
        MatchReports reports(fx.f(), &main, &help, [] { return QStringLiteral("Six at skill 3"); });
        QCOMPARE(help.actions().size(), 2);
        QVERIFY(!reports.reportWindow());
        // A game that began 30 seconds ago ends and names its run log. From this, the report is
        // made and shown at once.
        fx.f().Game_Finished({QDateTime::currentDateTime().addSecs(-30), runLog});
        QVERIFY(reports.reportWindow() && reports.reportWindow()->isVisible());
        QCOMPARE(reports.reportWindow()->record().preset, QStringLiteral("Six at skill 3"));
        QCOMPARE(reports.reportWindow()->levels()->count(), 2);

        // Help > Last Match Report shows the match just kept, stored once the window was up.
        QCoreApplication::processEvents();
        reports.reportWindow()->close();
        help.actions().first()->trigger();
        QVERIFY(reports.reportWindow()->isVisible());
        QCOMPARE(reports.reportWindow()->levels()->count(), 2);
        // The history action opens the history, which now holds the one stored match.
        help.actions().last()->trigger();
        QCOMPARE(reports.historyWindow()->table()->rowCount(), 1);
    }

    // The copy is written after the report is on show; a copy that cannot be written is still told.
    void warnsWhenTheCopyOfTheLogCannotBeWritten() {
        EndedGame game;
        FormFixture& fx = game.fx;
        QTemporaryDir& home = game.home;
        const QString& runLog = game.runLog;
        const QString copy = home.filePath(QStringLiteral("run.qconsole.txt"));
        // A directory at the copy's path makes the file write fail, while the report itself can
        // still be read.
        QVERIFY(QDir().mkpath(copy));

        QWidget main;
        QMenu help;
        // An empty preset name: the report is shown all the same.
        MatchReports reports(fx.f(), &main, &help, [] { return QString(); });
        fx.f().Game_Finished({QDateTime::currentDateTime().addSecs(-30), runLog});
        QVERIFY(reports.reportWindow() && reports.reportWindow()->isVisible());
        QCOMPARE(reports.reportWindow()->levels()->count(), 2);
        // The failure is reported only after the storing finishes, so the test waits for it. It
        // then retries until the message has arrived.
        reports.waitForStores();
        QTRY_COMPARE(fx.dialogs.messages().size(), 1);
        const QString text = fx.dialogs.messages().first().text;
        QVERIFY2(text.startsWith(QStringLiteral("Cannot write the copy of the console log ") + copy +
                                 QStringLiteral(": ")),
                 qPrintable(text));
        QCOMPARE(fx.dialogs.messages().first().title, QStringLiteral("Match Report"));
        // The failed copy leaves the matches folder under the data home unmade.
        QVERIFY(!QDir(home.filePath(QStringLiteral("data/Skarnhold/matches"))).exists());
    }
};

// QTEST_MAIN builds a QApplication here because QtWidgets is linked, which these windows need.
QTEST_MAIN(MatchReportWindowTest)
#include "tst_match_report_window.moc"
