/*
 * Prints a match report, and sets up a headless launch to keep the reports of its games.
 * runReportCommand takes its source from the given file, else the last history record, else the
 * newest console copy in the game log folder. A history record already holds its parsed report,
 * while a log file is read and parsed here.
 */
#include "ReportCommand.h"

#include "GameLog.h"
#include "Keep_Report.h"
#include "Match_History.h"

#include <QJsonDocument>

QString noReportText() {
    return QStringLiteral(
        "No match report yet. Check \"Keep a match report\" on the Game Config page (the game "
        "then keeps its console log, qconsole.log), play a match, and its report shows "
        "here.");
}

int runReportCommand(const QString& file, bool json, const QProcessEnvironment& env, QTextStream& out,
                     QTextStream& err) {
    Match_Record record;
    QString source = file;
    if (file.isEmpty()) {
        const Match_History history = Read_Match_History(matchHistoryFolder(env));
        if (!history.records.isEmpty()) {
            record = history.records.last();
            source = record.file;
        } else if (const QString copy = Newest_Console_Copy(gameLogFolder(env)); !copy.isEmpty()) {
            source = copy;
        } else {
            err << "skarnhold: " << noReportText() << Qt::endl;
            return 1;
        }
    }
    // An empty record file means the report did not come from the history, so the log at source is
    // read and parsed, and player and preset stay empty in the output.
    if (record.file.isEmpty()) {
        const Result<QByteArray> log = Read_Console_Log(source);
        if (!log) {
            err << "skarnhold: cannot read " << source << ": " << log.error() << Qt::endl;
            return 1;
        }
        record.report = Read_Match_Report(log.value());
    }
    if (json) {
        QJsonObject o = Match_Report_Json(record.report);
        o.insert(QStringLiteral("file"), source);
        o.insert(QStringLiteral("player"), record.player);
        o.insert(QStringLiteral("preset"), record.preset);
        out << QJsonDocument(o).toJson(QJsonDocument::Indented) << Qt::flush;
        return 0;
    }
    out << "Match report of " << source << "\n"
        << Match_Report_Text(record.report, record.player) << Qt::flush;
    return 0;
}

void Keep_Reports_Of_Games(Main_Form& form, const QString& preset, QTextStream& err) {
    // The callback holds form and err by reference, so both must outlive any call of
    // Game_Finished; preset is copied into it.
    form.Game_Finished = [&form, preset, &err](const Main_Form::GameRun& run) {
        const Result<Kept_Report> kept =
            Keep_Match_Report(form, run, preset, QProcessEnvironment::systemEnvironment(), false);
        if (!kept)
            err << "skarnhold: " << kept.error() << Qt::endl;
        else if (!kept.value().consoleCopy.isEmpty())
            err << "skarnhold: the match report is kept (\"skarnhold report\" shows it); the game's console "
                   "log is copied to "
                << kept.value().consoleCopy << Qt::endl;
    };
}
