#pragma once

#include "Match_History.h"
#include "Result.h"

#include "Main_Form.h"

#include <QProcessEnvironment>
#include <QString>

// What a finished game left for its report.
struct Kept_Report {
    QString consoleCopy; // the copy of qconsole.log beside the launch's log; empty when none was asked for
    Match_Record record; // the report as kept in the history
};

// The largest console log read: a long evening's log is a few megabytes.
constexpr qint64 MaxConsoleLogBytes = 64 * 1024 * 1024;
// A console log or its copy, read without waiting on anything but a regular file; the reason when it
// cannot be read.
Result<QByteArray> Read_Console_Log(const QString& path);

// The copy of the console log that belongs to a launch's log ("....log" gives "....qconsole.txt").
QString Console_Copy_Of(const QString& gameLog);
// The newest console copy in the logs folder; empty when there is none.
QString Newest_Console_Copy(const QString& logFolder);

// After a game ends: when its command line asked for the console log, copies the newest qconsole.log
// written since the start beside the launch's log, reads it and keeps the report in the history with the
// preset. The player's name comes from the game's config, else from the store, else (when `mayAsk`) the
// user is asked once which name on the board is theirs. Gives an empty copy when the log was not asked for.
Result<Kept_Report> Keep_Match_Report(Main_Form& form, const Main_Form::GameRun& run, const QString& preset,
                                      const QProcessEnvironment& env, bool mayAsk);

// The two halves of Keep_Match_Report: the copy and the report, then the record stored in the history
// (nothing to store without a copy or a level), so a window can show the report before it is stored.
Result<Kept_Report> Read_Finished_Match(Main_Form& form, const Main_Form::GameRun& run, const QString& preset,
                                        const QProcessEnvironment& env, bool mayAsk);
Status Store_Kept_Report(Kept_Report& kept, const QProcessEnvironment& env);

// The player's name for the report: the game's config, else what the user told before.
QString Report_Player_Name(Main_Form& form);
