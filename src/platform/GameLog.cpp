#include "GameLog.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const QString LogPattern = QStringLiteral("*.log");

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

QString gameLogOutput(const QString& file) {
    QFile log(file);
    if (file.isEmpty() || !log.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(log.readAll());
    const qsizetype blank = text.indexOf(QStringLiteral("\n\n"));
    return blank < 0 ? QString() : text.mid(blank + 2);
}
