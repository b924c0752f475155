/*
 * Tests the report command, both as parsed from the command line and as runReportCommand called
 * in-process with streams writing into strings. A console log given by path is printed as text or
 * as JSON. With no file given, the last saved match record is shown, found through the HOME and
 * XDG_DATA_HOME taken from the passed environment. A run ends with code 1 when there is no record,
 * the file is missing or the file is a FIFO.
 */
#include "Cli.h"
#include "Match_History.h"
#include "ReportCommand.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Five lines, all counted as read and all about the match: one level, two players and one railgun
// frag.
const QByteArray Log = "\x02The Edge\n"
                       "Player entered the game\n"
                       "Bob entered the game\n"
                       "Bob was railed by Player\n"
                       "Fraglimit hit.\n";

struct Run {
    int code = 0;
    QString out;
    QString err;
};

// Captures what the command writes; runReportCommand's return value becomes the exit code.
Run report(const QString& file, bool json, const QProcessEnvironment& env) {
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = runReportCommand(file, json, env, out, err);
    return run;
}

} // namespace

class TestReportCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesTheCommandAndItsFile() {
        // report takes at most one file. --json is accepted with it, but refused with check.
        const Result<CliOptions> options = parseArguments({"report", "/tmp/qconsole.log", "--json"});
        QVERIFY(options.ok());
        QCOMPARE(options.value().mode, RunMode::Report);
        QCOMPARE(options.value().reportFile, QStringLiteral("/tmp/qconsole.log"));
        QVERIFY(options.value().json);
        QCOMPARE(parseArguments({"check", "--json"}).error(),
                 QStringLiteral("--json goes with maps, servers or report\nTry 'skarnhold --help'."));
        QCOMPARE(parseArguments({"report", "a.log", "b.log"}).error(),
                 QStringLiteral("unexpected argument \"b.log\"\nTry 'skarnhold --help'."));
    }

    // The text form names the file, then the level with its end reason, a table ranked by frags
    // and a count of lines read. The JSON form carries the same level and scores.
    void printsTheReportOfAConsoleLog() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("qconsole.log"));
        QFile log(file);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(Log);
        log.close();

        const Run text = report(file, false, {});
        QCOMPARE(text.code, 0);
        QCOMPARE(text.out,
                 QStringLiteral("Match report of ") + file +
                     QStringLiteral("\nLevel 1: The Edge - Fraglimit hit.\n"
                                    "  Place  Name             Frags Deaths Suicides  Favourite weapon\n"
                                    "      1  Player               1      0        0  Railgun\n"
                                    "      2  Bob                  0      1        0  -\n"
                                    "5 lines read, 0 not about the match.\n"));

        const Run json = report(file, true, {});
        QCOMPARE(json.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(o.value("file").toString(), file);
        QCOMPARE(o.value("levels").toArray().at(0).toObject().value("map").toString(),
                 QStringLiteral("The Edge"));
        QCOMPARE(
            o.value("levels").toArray().at(0).toObject().value("scores").toArray().at(0).toObject().value(
                "frags"),
            QJsonValue(1));
    }

    // HOME and XDG_DATA_HOME point into the temporary folder, so matchHistoryFolder(env) and the
    // command resolve to the same place. The header names the path Save_Match_Record returned, and
    // the recorded player's row is marked with "*".
    void printsTheLastMatchOfTheHistoryWithThePlayerMarked() {
        QTemporaryDir dir;
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        Match_Record record;
        record.played = QDateTime(QDate(2026, 12, 1), QTime(20, 15));
        record.player = QStringLiteral("Bob");
        record.report = Build_Match_Report(Read_Match_Log(Log));
        const Result<QString> saved = Save_Match_Record(matchHistoryFolder(env), record);
        QVERIFY(saved.ok());

        const Run text = report({}, false, env);
        QCOMPARE(text.code, 0);
        QVERIFY2(text.out.startsWith(QStringLiteral("Match report of ") + saved.value() + QLatin1Char('\n')),
                 qPrintable(text.out));
        QVERIFY2(text.out.contains(QStringLiteral("\n*     2  Bob ")), qPrintable(text.out));
    }

    // Only HOME is set and nothing is saved, so nothing goes to stdout: code 1 and a hint on how
    // to turn the report on. A named file that does not exist also gives code 1.
    void saysHowToTurnTheReportOnWhenThereIsNone() {
        QTemporaryDir dir;
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), dir.path());
        const Run none = report({}, false, env);
        QCOMPARE(none.code, 1);
        QCOMPARE(none.out, QString());
        QCOMPARE(none.err,
                 QStringLiteral("skarnhold: No match report yet. Check \"Keep a match report\" on the "
                                "Game Config page (the game then keeps its console log, "
                                "qconsole.log), play a match, and its report shows here.\n"));
        const Run missing = report(dir.filePath(QStringLiteral("gone.log")), false, env);
        QCOMPARE(missing.code, 1);
        QVERIFY2(missing.err.startsWith(QStringLiteral("skarnhold: cannot read ") + dir.filePath("gone.log")),
                 qPrintable(missing.err));
    }

    // The command must refuse the FIFO from its type rather than block opening it, since no writer
    // ever comes.
    void refusesAFifoAtOnce() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("qconsole.log"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), dir.path());
        const Run run = report(fifo, false, env);
        QCOMPARE(run.code, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, QStringLiteral("skarnhold: cannot read ") + fifo +
                              QStringLiteral(": it is not a regular file\n"));
    }
};

QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_report_command.moc"
