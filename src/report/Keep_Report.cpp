/*
 * After a game ends, finds the console log the game wrote since the launch, reads it into a match
 * report, then writes a copy of that log and stores the record in the match history.
 * Read_Finished_Match does the reading and may ask the user once for their name through the form's
 * dialogs and store. Store_Kept_Report does the writing and takes no form. Keep_Match_Report runs
 * the two in that order. Report_Writer runs the second on one pooled thread and hands each outcome
 * back through its `stored` callback, queued to the writer's own thread.
 */
#include "Keep_Report.h"

#include "Addon_Files.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "GameLog.h"
#include "GuardedFile.h"
#include "SettingsStore.h"
#include "WindowsPath.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString ReportSection = QStringLiteral("Report");
const QString CopySuffix = QStringLiteral(".qconsole.txt");
// A log older than the start by more than this was left by an earlier game.
constexpr qint64 ClockSlackSeconds = 2;
// The launch log's first line holds the command line; no line the game takes is longer.
constexpr qint64 CommandLineBytes = 64 * 1024;

// Prefers the command line the launch log records on its first line, with the 14-character
// "Command line: " prefix cut off. It falls back to the form's command-line field when there is no
// log, the log cannot be opened or read, or its first line lacks that prefix. Only the first
// CommandLineBytes are read, so a first line with no newline inside them is taken whole.
QString commandLineOf(const Main_Form& form, const Main_Form::GameRun& run) {
    if (!run.logFile.isEmpty()) {
        if (const Result<GuardedFile> log = GuardedFile::open(run.logFile)) {
            const Result<QByteArray> head = log.value().read(0, CommandLineBytes);
            if (head) {
                const qsizetype end = head.value().indexOf('\n');
                const QString first =
                    QString::fromUtf8(end < 0 ? head.value() : head.value().left(end)).trimmed();
                if (first.startsWith(QLatin1String("Command line: ")))
                    return first.mid(14);
            }
        }
    }
    return form.CommLine_Text.text();
}

} // namespace

// Only a lower-case ".log" ending is replaced: "run.log" gives "run.qconsole.txt", while "run.LOG"
// gives "run.LOG.qconsole.txt".
QString Console_Copy_Of(const QString& gameLog) {
    QString base = gameLog;
    if (base.endsWith(QLatin1String(".log")))
        base.chop(4);
    return base + CopySuffix;
}

Result<QByteArray> Read_Console_Log(const QString& path) {
    return readGuardedFile(path, MaxConsoleLogBytes);
}

// Takes the last name in name order. Copies named after the start time sort as their times do.
QString Newest_Console_Copy(const QString& logFolder) {
    const QStringList copies =
        QDir(logFolder).entryList({QLatin1Char('*') + CopySuffix}, QDir::Files, QDir::Name);
    return copies.isEmpty() ? QString() : logFolder + QLatin1Char('/') + copies.last();
}

// Teams marked afterStop and teams without an abbreviation are left out. Keys are lower-cased, so
// a tag matches whatever its case in the log.
QHash<QString, QString> Report_Team_Names(const Main_Form& form) {
    QHash<QString, QString> names;
    const QString path = gameFilePath(form.Dir1.path(), QStringLiteral("eraser\\bots.cfg"));
    if (!form.fs.exists(path))
        return names;
    // A bots.cfg that cannot be read leaves the teams named by their tags; the report stands without it.
    if (const Result<QStringList> lines = form.fs.readLines(path))
        for (const game::AddonTeam& team : game::readBotsCfg(lines.value()).teams)
            if (!team.afterStop && !team.abbreviation.isEmpty())
                names.insert(team.abbreviation.toLower(), team.name);
    return names;
}

// The config's name wins over the stored one. The stored "PlayerName" is the one the user picked
// when Read_Finished_Match asked.
QString Report_Player_Name(Main_Form& form) {
    const QString fromConfig = Player_Name_From_Config(form.fs.hostPath(form.Dir1.path()));
    return fromConfig.isEmpty() ? form.store.Read_Setting(ReportSection, QStringLiteral("PlayerName"))
                                : fromConfig;
}

// Stores only after a successful read. A failed store replaces the read report with the store's
// error, so the caller gets no report at all.
Result<Kept_Report> Keep_Match_Report(Main_Form& form, const Main_Form::GameRun& run, const QString& preset,
                                      const QProcessEnvironment& env, bool mayAsk) {
    Result<Kept_Report> kept = Read_Finished_Match(form, run, preset, env, mayAsk);
    if (kept) {
        const Status stored = Store_Kept_Report(kept.value(), env);
        if (!stored.ok())
            return Result<Kept_Report>::failure(stored.error());
    }
    return kept;
}

// QSaveFile writes the copy whole or not at all. A folder that mkpath could not make shows up as
// the open's error. kept.record.file gets the chosen history path only when a record is saved.
Status Store_Kept_Report(Kept_Report& kept, const QProcessEnvironment& env) {
    if (kept.consoleCopy.isEmpty())
        return Status::success();
    QDir().mkpath(QFileInfo(kept.consoleCopy).absolutePath());
    QSaveFile copy(kept.consoleCopy);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(kept.console) < 0 || !copy.commit())
        return Status::failure(QStringLiteral("Cannot write the copy of the console log %1: %2")
                                   .arg(kept.consoleCopy, copy.errorString()));
    if (kept.record.report.levels.isEmpty())
        return Status::success();
    const Result<QString> saved = Save_Match_Record(matchHistoryFolder(env), kept.record);
    if (!saved)
        return saved.status();
    kept.record.file = saved.value();
    return Status::success();
}

Result<Kept_Report> Read_Finished_Match(Main_Form& form, const Main_Form::GameRun& run, const QString& preset,
                                        const QProcessEnvironment& env, bool mayAsk) {
    // When the command line never set a log file, an empty report comes back: there is no copy
    // path and no record, and nothing is written.
    Kept_Report kept;
    const QString line = commandLineOf(form, run);
    if (!line.contains(QLatin1String("+set logfile ")))
        return kept;

    QString newest;
    QDateTime newestTime;
    // Picks the candidate modified last, as long as it is not older than the start by more than
    // the slack. Because only a strictly newer time replaces the pick, a tie keeps the earlier
    // candidate in list order.
    const QStringList candidates = Console_Log_Candidates(form.fs.hostPath(form.Dir1.path()), env);
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        // Anything but a folder is taken, so a FIFO or a device in its place is named when it is refused.
        if (info.exists() && !info.isDir() &&
            info.lastModified() >= run.started.addSecs(-ClockSlackSeconds) &&
            (newest.isEmpty() || info.lastModified() > newestTime))
            newest = candidate, newestTime = info.lastModified();
    }
    if (newest.isEmpty())
        return Result<Kept_Report>::failure(
            QStringLiteral("The game wrote no console log for this match (looked for %1).")
                .arg(candidates.join(QStringLiteral(", "))));
    const Result<QByteArray> read = Read_Console_Log(newest);
    if (!read)
        return Result<Kept_Report>::failure(
            QStringLiteral("Cannot read the game's console log %1: %2").arg(newest, read.error()));
    const QByteArray& bytes = read.value();

    const QString logFolder = gameLogFolder(env);
    // Without a launch log, the copy goes into the logs folder, named after the start time to the
    // millisecond.
    kept.consoleCopy = run.logFile.isEmpty()
                           ? logFolder + QLatin1Char('/') +
                                 run.started.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss.zzz")) + CopySuffix
                           : Console_Copy_Of(run.logFile);
    kept.console = bytes;

    Match_Record& record = kept.record;
    record.played = run.started;
    record.preset = preset;
    record.commandLine = line;
    record.report = Read_Match_Report(bytes, Report_Team_Names(form));
    record.player = Report_Player_Name(form);
    // Asks only when neither the config nor the store names the player, asking is allowed, the
    // report has at least one level, and the user was not asked before. PlayerAsked is saved even
    // when the user picks nothing (picked < 0), so the question comes once.
    if (record.player.isEmpty() && mayAsk && !record.report.levels.isEmpty() &&
        form.store.Read_Setting(ReportSection, QStringLiteral("PlayerAsked")) != QLatin1String("1")) {
        QStringList names;
        for (const Score_Line& s : record.report.levels.first().scores)
            names.append(s.name);
        const int picked = form.dialogs.choose(
            QStringLiteral("The game's config does not name you. Which of these players are you? Skarnhold "
                           "marks your line in every report."),
            QStringLiteral("Match Report"), names);
        form.store.Save_Setting(ReportSection, QStringLiteral("PlayerAsked"), QStringLiteral("1"));
        if (picked >= 0) {
            record.player = names[picked];
            form.store.Save_Setting(ReportSection, QStringLiteral("PlayerName"), record.player);
        }
    }
    return kept;
}

Report_Writer::Report_Writer(QObject* parent) : QObject(parent) {
    // With one thread, stores run one after another in the order store() was called.
    pool_.setMaxThreadCount(1);
    // The thread stays while matches follow one another rather than start anew for each.
    pool_.setExpiryTimeout(-1);
}

Report_Writer::~Report_Writer() {
    waitForDone();
}

void Report_Writer::waitForDone() {
    pool_.waitForDone();
}

// `kept` is moved into the task. Its console bytes are cleared after writing, so the copy handed
// to `stored` does not carry the whole log. `stored` is read only when the queued call runs; an
// unset callback means the outcome is not passed on.
void Report_Writer::store(Kept_Report kept, const QProcessEnvironment& env) {
    pool_.start([this, kept = std::move(kept), env]() mutable {
        const Status status = Store_Kept_Report(kept, env);
        kept.console.clear();
        // Posted to the writer's own thread; dropped if the writer is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, kept = std::move(kept), status] {
                if (stored)
                    stored(kept, status);
            },
            Qt::QueuedConnection);
    });
}
