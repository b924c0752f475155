/*
 * Tests the report keeping that follows a finished launch, end to end. KeepRig builds a game
 * folder, an environment whose HOME and XDG state and data folders point into a temporary home,
 * and a launch log written as the launcher writes it, then calls Keep_Match_Report. Each test
 * seeds a console log, config or bots file under the game folder, keeps, and checks the returned
 * Kept_Report, the copy beside the launch log, the match history and the dialog calls. Two tests
 * split keeping into Read_Finished_Match, which writes nothing, and Report_Writer, whose stored
 * callback must report back on the test's own thread.
 */
#include "FormFixture.h"
#include "Keep_Report.h"
#include "Main_Form.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

namespace {

// A one-level console log: the line that names the map, two entries, one rail kill of Bob by
// Player and the level's end, so with Player as the user, Player places first.
const QByteArray Log = "\x02The Edge\n"
                       "Player entered the game\n"
                       "Bob entered the game\n"
                       "Bob was railed by Player\n"
                       "Fraglimit hit.\n";

// A game folder at C:\Quake2 and a launch's log that asked for the console log, with the logs and the
// history in folders of their own.
struct KeepRig {
    FormFixture fx;
    // HOME, XDG_STATE_HOME and XDG_DATA_HOME all point into this folder, so the launch logs, the
    // copies and the history the tests look for are created under it.
    QTemporaryDir home;
    // Passed to every keep and store call in place of the process environment; the state/ and
    // data/ paths the tests check are resolved from it.
    QProcessEnvironment env;
    // The launch being kept: its start time decides whether a console log on disk is new enough to
    // be this match's, and its logFile decides where the copy goes.
    Main_Form::GameRun run;

    // With askedForLog false the command line lacks "+set logfile 2", and the keep then reads and
    // writes nothing.
    KeepRig(bool askedForLog = true) {
        makeGameFolder(fx.drive);
        // The game folder every console log, config and bots file in these tests is written under.
        fx.f().Dir1.setPath(QStringLiteral("C:\\Quake2"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // Started a minute back, so a console log written just now is newer than the launch, while
        // one backdated by an hour is older.
        run.started = QDateTime::currentDateTime().addSecs(-60);
        // The copy is named after this file: its trailing ".log" becomes ".qconsole.txt" in the
        // same folder.
        run.logFile = home.filePath(QStringLiteral("state/Skarnhold/logs/2026-12-13_10-00-00.000.log"));
        // The keep reads the command line from this header, and the record stores it unchanged.
        writeHostFile(run.logFile, QByteArray("Command line: C:\\Quake2\\quake2.exe +map q2dm1") +
                                       (askedForLog ? " +set logfile 2" : "") + "\nStarted: wine\n\n");
    }
    // The preset label is fixed so records can be checked against it; mayAsk is passed straight
    // through as Keep_Match_Report's last argument.
    Result<Kept_Report> keep(bool mayAsk = true) {
        return Keep_Match_Report(fx.f(), run, QStringLiteral("Six at skill 3"), env, mayAsk);
    }
};

} // namespace

class TestKeepReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The add-on folder's config.cfg names Player, so no question is asked; the log is copied byte
    // for byte beside the launch log and exactly one history record is written.
    void copiesTheLogBesideTheLaunchsAndKeepsTheMatch() {
        KeepRig rig;
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"), Log);
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\config.cfg"), "set name \"Player\"\r\n");

        const Result<Kept_Report> kept = rig.keep();
        QVERIFY2(kept.ok(), qPrintable(kept.error()));
        const QString copy =
            rig.home.filePath(QStringLiteral("state/Skarnhold/logs/2026-12-13_10-00-00.000.qconsole.txt"));
        QCOMPARE(kept.value().consoleCopy, copy);
        QCOMPARE(readHostFile(copy), Log);
        // The copy is the only file of its kind in the logs folder, so Newest_Console_Copy must
        // return it.
        QCOMPARE(Newest_Console_Copy(rig.home.filePath(QStringLiteral("state/Skarnhold/logs"))), copy);

        const Match_History history =
            Read_Match_History(rig.home.filePath(QStringLiteral("data/Skarnhold/matches")));
        QCOMPARE(history.records.size(), 1);
        const Match_Record& record = history.records.first();
        QCOMPARE(record.preset, QStringLiteral("Six at skill 3"));
        QCOMPARE(record.player, QStringLiteral("Player"));
        QCOMPARE(record.commandLine, QStringLiteral("C:\\Quake2\\quake2.exe +map q2dm1 +set logfile 2"));
        // Player killed Bob once and Bob killed no one, so Player ranks first.
        QCOMPARE(Player_Result_Of(record).place, 1);
        QVERIFY(rig.fx.dialogs.calls.isEmpty());
    }

    // A console log is present, yet without the logfile request the keep succeeds with an empty
    // copy path and creates no matches folder.
    void keepsNothingForALaunchThatDidNotAskForTheLog() {
        KeepRig rig(false);
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"), Log);
        const Result<Kept_Report> kept = rig.keep();
        QVERIFY(kept.ok());
        QCOMPARE(kept.value().consoleCopy, QString());
        QVERIFY(!QDir(rig.home.filePath(QStringLiteral("data/Skarnhold/matches"))).exists());
    }

    // The console log is backdated to an hour before the launch started, so it counts as an
    // earlier game's; the keep fails, and the message begins with the first of the paths it looked
    // at.
    void takesNoLogLeftByAnEarlierGame() {
        KeepRig rig;
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"), Log);
        QFile old(rig.fx.drive.host(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log")));
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(rig.run.started.addSecs(-3600), QFileDevice::FileModificationTime));
        old.close();
        const Result<Kept_Report> kept = rig.keep();
        QVERIFY(!kept.ok());
        QVERIFY2(kept.error().startsWith(
                     QStringLiteral("The game wrote no console log for this match (looked for ") +
                     rig.fx.drive.host(QStringLiteral("C:\\Quake2\\eraser")) +
                     QStringLiteral("/qconsole.log, ")),
                 qPrintable(kept.error()));
    }

    // Opening a fifo for reading blocks until some writer opens it, so the keep has to turn it
    // away by its file type before reading; the message names the host path.
    void refusesAFifoInPlaceOfTheLogAtOnce() {
        KeepRig rig;
        const QString fifo = rig.fx.drive.host(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const Result<Kept_Report> kept = rig.keep();
        QVERIFY(!kept.ok());
        QCOMPARE(kept.error(), QStringLiteral("Cannot read the game's console log ") + fifo +
                                   QStringLiteral(": it is not a regular file"));
    }

    // A fifo standing in for the add-on folder's config.cfg is passed over, and the name comes
    // from the base game folder's config.cfg, whose "seta" form is read too.
    void readsNoNameFromAFifoInPlaceOfTheConfig() {
        KeepRig rig;
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"), Log);
        const QString fifo = rig.fx.drive.host(QStringLiteral("C:\\Quake2\\eraser\\config.cfg"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\baseq2\\config.cfg"), "seta name \"Bob\"\n");
        const Result<Kept_Report> kept = rig.keep();
        QVERIFY2(kept.ok(), qPrintable(kept.error()));
        QCOMPARE(kept.value().record.player, QStringLiteral("Bob"));
    }

    void writesTheCopyAndTheRecordOnAThreadOfTheirOwn() {
        KeepRig rig;
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"), Log);
        // An empty preset and mayAsk false: this call only reads, which the check after it
        // confirms.
        Result<Kept_Report> kept = Read_Finished_Match(rig.fx.f(), rig.run, {}, rig.env, false);
        QVERIFY2(kept.ok(), qPrintable(kept.error()));
        const QString copy = kept.value().consoleCopy;
        // Reading the match writes nothing yet.
        QVERIFY(!QFile::exists(copy));

        Report_Writer writer;
        QList<Status> outcomes;
        QThread* heard = nullptr;
        writer.stored = [&](const Kept_Report& stored, const Status& status) {
            outcomes.append(status);
            heard = QThread::currentThread();
            // A stored record carries the path of its JSON file.
            QVERIFY(stored.record.file.endsWith(QStringLiteral(".json")));
        };
        writer.store(kept.value(), rig.env);
        // QTRY_COMPARE below spins the event loop, which gives a callback queued to this thread
        // the chance to run after the writes are done.
        writer.waitForDone();
        QCOMPARE(readHostFile(copy), Log);
        QCOMPARE(
            Read_Match_History(rig.home.filePath(QStringLiteral("data/Skarnhold/matches"))).records.size(),
            1);
        QTRY_COMPARE(outcomes.size(), 1);
        QVERIFY2(outcomes.first().ok(), qPrintable(outcomes.first().error()));
        // The callback must arrive on the test's thread, not on the one that did the writing.
        QCOMPARE(heard, QThread::currentThread());
    }

    // A directory sits where the copy should go, so writing the copy fails; the failure comes back
    // through stored, and no history record is written after it.
    void tellsWhenTheCopyCannotBeWritten() {
        KeepRig rig;
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"), Log);
        // A folder where the copy should go.
        const QString copy = Console_Copy_Of(rig.run.logFile);
        QVERIFY(QDir().mkpath(copy));
        Report_Writer writer;
        QList<Status> outcomes;
        writer.stored = [&](const Kept_Report&, const Status& status) { outcomes.append(status); };
        // The read still succeeds, because only the copy's path is blocked; value() is taken
        // directly.
        writer.store(Read_Finished_Match(rig.fx.f(), rig.run, {}, rig.env, false).value(), rig.env);
        QTRY_COMPARE(outcomes.size(), 1);
        QVERIFY(!outcomes.first().ok());
        QVERIFY2(
            outcomes.first().error().startsWith(QStringLiteral("Cannot write the copy of the console log ") +
                                                copy + QStringLiteral(": ")),
            qPrintable(outcomes.first().error()));
        // No record of a match whose log was not kept.
        QVERIFY(!QDir(rig.home.filePath(QStringLiteral("data/Skarnhold/matches"))).exists());
    }

    // The [teams] section of bots.cfg pairs a team name with a tag; Report_Team_Names keys it by
    // the tag in lower case, so the score line of Bob[RAT] gets the team Rat Pack.
    void namesTeamplayTeamsAsBotsCfgDoes() {
        KeepRig rig;
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\bots.cfg"),
                           "\"Bob\"\t\"male/grunt\"\t3 3 3 8 0 0 0\n"
                           "[teams]\n\"Rat Pack\"\t\"RAT\"\t\"\"\t[\"Bob\"]\n");
        QCOMPARE(Report_Team_Names(rig.fx.f()), (QHash<QString, QString>{{"rat", "Rat Pack"}}));
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"),
                           "Bob entered the game\nBob[RAT] died.\n");
        const Result<Kept_Report> kept = rig.keep(false);
        QVERIFY2(kept.ok(), qPrintable(kept.error()));
        QCOMPARE(kept.value().record.report.levels[0].scores,
                 (QList<Score_Line>{{"Bob[RAT]", "Rat Pack", -1, 1, 1, 0, ""}}));
    }

    // No config names the user and the log has two players, so the question is put once with the
    // names in log order; choice 1 picks the second, Bob.
    void asksOnceWhichPlayerIsTheUser() {
        KeepRig rig;
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"), Log);
        rig.fx.dialogs.choices = {1};
        QCOMPARE(rig.keep().value().record.player, QStringLiteral("Bob"));
        QCOMPARE(rig.fx.dialogs.calls.size(), 1);
        QCOMPARE(rig.fx.dialogs.calls.first().defaultText, QStringLiteral("Player\nBob"));

        // The answer is kept; no second question.
        rig.fx.dialogs.clear();
        QCOMPARE(rig.keep().value().record.player, QStringLiteral("Bob"));
        QVERIFY(rig.fx.dialogs.calls.isEmpty());
    }

    // No choices are queued, so the question is left unanswered: the player stays empty, and a
    // later keep does not ask again.
    void asksNoMoreOnceTheQuestionWasCancelled() {
        KeepRig rig;
        rig.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"), Log);
        QCOMPARE(rig.keep().value().record.player, QString());
        QCOMPARE(rig.fx.dialogs.calls.size(), 1);
        rig.fx.dialogs.clear();
        QCOMPARE(rig.keep().value().record.player, QString());
        QVERIFY(rig.fx.dialogs.calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestKeepReport)
#include "tst_keep_report.moc"
