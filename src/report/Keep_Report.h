#pragma once

#include "Match_History.h"
#include "Result.h"

#include "Main_Form.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QThreadPool>
#include <functional>

// What a finished game left for its report.
struct Kept_Report {
    QString consoleCopy; // the copy of qconsole.log beside the launch's log; empty when none was asked for
    QByteArray console;  // the console log as read, for the copy: it is read once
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

// The two halves of Keep_Match_Report: the log read into its report, then the copy written and the record
// stored in the history (no record without a level), so a window can show the report before either is
// written. Store_Kept_Report touches no form: it may run on any thread.
Result<Kept_Report> Read_Finished_Match(Main_Form& form, const Main_Form::GameRun& run, const QString& preset,
                                        const QProcessEnvironment& env, bool mayAsk);
Status Store_Kept_Report(Kept_Report& kept, const QProcessEnvironment& env);

// Stores kept reports on a thread of its own, one after another, so whoever shows a report never waits
// for the disk. Each outcome is handed to `stored` on the thread that owns the writer. Destroying the
// writer waits for the writes under way: nothing is lost when the program quits.
class Report_Writer : public QObject {
public:
    explicit Report_Writer(QObject* parent = nullptr);
    ~Report_Writer() override;
    void store(Kept_Report kept, const QProcessEnvironment& env);
    // Waits until every record given so far is on disk (its outcome may still be on its way).
    void waitForDone();

    std::function<void(const Kept_Report& kept, const Status& status)> stored;

private:
    QThreadPool pool_;
};

// The teamplay teams of the game folder's bots.cfg: each team's name by its abbreviation in lower case.
QHash<QString, QString> Report_Team_Names(const Main_Form& form);

// The player's name for the report: the game's config, else what the user told before.
QString Report_Player_Name(Main_Form& form);
