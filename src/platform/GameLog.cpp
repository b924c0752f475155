#include "GameLog.h"

#include "GuardedFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const QString LogPattern = QStringLiteral("*.log");
// The most of a log's header kept when a long log is shown by its end.
constexpr qint64 HeaderBytesKept = 64 * 1024;

// Log names sort as their times do, oldest first.
QStringList logsOldestFirst(const QString& folder) {
    return QDir(folder).entryList({LogPattern}, QDir::Files, QDir::Name);
}

} // namespace

QString gameLogFolder(const QProcessEnvironment& env) {
    QString state = env.value(QStringLiteral("XDG_STATE_HOME"));
    // A relative XDG_STATE_HOME is invalid and must be ignored, as the XDG base directory rules say.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = env.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.local/state");
    return QDir::cleanPath(state + QStringLiteral("/Skarnhold/logs"));
}

Result<QString> createGameLog(const QString& folder, const LaunchPlan& plan, const QDateTime& when) {
    if (!QDir().mkpath(folder))
        return Result<QString>::failure(QStringLiteral("Cannot create the log folder %1").arg(folder));
    QStringList old = logsOldestFirst(folder);
    while (old.size() >= GameLogsKept)
        QFile::remove(folder + QLatin1Char('/') + old.takeFirst());

    QDateTime time = when;
    QString path;
    do {
        path = folder + QLatin1Char('/') + time.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss.zzz")) +
               QStringLiteral(".log");
        time = time.addMSecs(1);
    } while (QFile::exists(path));

    QString header = QStringLiteral("Command line: %1\nStarted: %2\nFolder: %3\n")
                         .arg(plan.commandLine, plan.commandText(), plan.workingFolder);
    for (auto it = plan.environment.cbegin(); it != plan.environment.cend(); ++it)
        header += QStringLiteral("Set: %1=%2\n").arg(it.key(), it.value());
    header += QLatin1Char('\n');
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header.toUtf8()) < 0 || !file.commit())
        return Result<QString>::failure(
            QStringLiteral("Cannot write the game log %1: %2").arg(path, file.errorString()));
    return path;
}

QString newestGameLog(const QString& folder) {
    const QStringList logs = logsOldestFirst(folder);
    return logs.isEmpty() ? QString() : folder + QLatin1Char('/') + logs.last();
}

void appendToGameLog(const QString& file, const QString& line) {
    QFile log(file);
    if (log.open(QIODevice::Append))
        log.write(line.toUtf8() + '\n');
}

Result<QString> readGameLog(const QString& file) {
    const Result<GuardedFile> log = GuardedFile::open(file);
    if (!log)
        return Result<QString>::failure(log.error());
    const qint64 size = log.value().size();
    if (size <= MaxGameLogBytesShown) {
        const Result<QByteArray> bytes = log.value().readAll(MaxGameLogBytesShown);
        return bytes ? Result<QString>(QString::fromUtf8(bytes.value()))
                     : Result<QString>::failure(bytes.error());
    }
    // The header, then the end, where a failure shows.
    const Result<QByteArray> head = log.value().read(0, HeaderBytesKept);
    const Result<QByteArray> tail = log.value().read(size - (MaxGameLogBytesShown - HeaderBytesKept),
                                                     MaxGameLogBytesShown - HeaderBytesKept);
    if (!head || !tail)
        return Result<QString>::failure(head ? tail.error() : head.error());
    const qsizetype blank = head.value().indexOf("\n\n");
    const QByteArray header = blank < 0 ? QByteArray() : head.value().left(blank + 2);
    return QString::fromUtf8(header) +
           QStringLiteral("[%1 bytes left out]\n").arg(size - header.size() - tail.value().size()) +
           QString::fromUtf8(tail.value());
}

QString gameLogOutput(const QString& file) {
    const Result<QString> read = readGameLog(file);
    if (!read)
        return QString();
    const QString& text = read.value();
    const qsizetype blank = text.indexOf(QStringLiteral("\n\n"));
    return blank < 0 ? QString() : text.mid(blank + 2);
}
