#include "GameLog.h"

#include "GuardedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The (device, inode) of every file in `paths`, for a match against the files processes hold open.
using FileId = QPair<quint64, quint64>;

// The logs among `paths` that a running process holds open: the game writes its output into its log for as
// long as it runs, and a log removed under it would be lost, or re-created without its header.
QSet<QString> logsInUse(const QStringList& paths) {
    QHash<FileId, QString> wanted;
    for (const QString& path : paths) {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            wanted.insert({quint64(st.st_dev), quint64(st.st_ino)}, path);
    }
    QSet<QString> inUse;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return inUse;
    while (const dirent* process = ::readdir(proc)) {
        if (process->d_name[0] < '1' || process->d_name[0] > '9')
            continue;
        const QByteArray fdFolder = QByteArray("/proc/") + process->d_name + "/fd";
        DIR* fds = ::opendir(fdFolder.constData());
        if (!fds)
            continue; // ended meanwhile, or another user's
        while (const dirent* fd = ::readdir(fds)) {
            struct stat st;
            if (fd->d_name[0] == '.' || ::stat((fdFolder + '/' + fd->d_name).constData(), &st) != 0 ||
                !S_ISREG(st.st_mode))
                continue;
            const auto found = wanted.constFind({quint64(st.st_dev), quint64(st.st_ino)});
            if (found != wanted.cend())
                inUse.insert(*found);
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return inUse;
}

// Whether a log holds its header and nothing more: its game has printed nothing, and may not have opened it.
bool onlyHeader(const QString& log) {
    const Result<GuardedFile> file = GuardedFile::open(log);
    if (!file)
        return false;
    const Result<QByteArray> head = file.value().read(0, HeaderBytesKept);
    return head && head.value().indexOf("\n\n") + 2 == file.value().size();
}

// The log a file kept beside one belongs to: "<time>.log" for "<time>.<anything else>"; empty for a file
// of no launch's name.
QString logOfCompanion(const QString& name) {
    static const QRegularExpression time(QStringLiteral(R"(^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.\d{3}\.)"));
    if (name.endsWith(QLatin1String(".log")) || !time.match(name).hasMatch())
        return {};
    return name.first(24) + QStringLiteral("log");
}

// Files kept beside the logs (the game's console log of a match) go with their log, and so does one whose
// log went before it and that is older than every log left.
void pruneCompanions(const QString& folder) {
    const QDir dir(folder);
    const QStringList logs = logsOldestFirst(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const QString log = logOfCompanion(name);
        if (!log.isEmpty() && !logs.isEmpty() && log < logs.first())
            QFile::remove(dir.filePath(name));
    }
}

// Removes the oldest logs until `room` more leave at most GameLogsKept, sparing a log in use and a log made
// in the last minute that holds only its header (its game may not have opened it yet).
void pruneLogs(const QString& folder, int room) {
    pruneCompanions(folder);
    QStringList logs = logsOldestFirst(folder);
    qsizetype excess = logs.size() + room - GameLogsKept;
    if (excess <= 0)
        return;
    for (QString& name : logs)
        name = folder + QLatin1Char('/') + name;
    const QSet<QString> inUse = logsInUse(logs);
    const QDateTime recent = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QString& log : std::as_const(logs)) {
        if (excess <= 0)
            break;
        if (inUse.contains(log) || (QFileInfo(log).lastModified().toUTC() > recent && onlyHeader(log)))
            continue;
        if (QFile::remove(log)) {
            --excess;
            const QDir dir(folder);
            const QString base = QFileInfo(log).completeBaseName();
            for (const QString& companion : dir.entryList({base + QStringLiteral(".*")}, QDir::Files))
                if (logOfCompanion(companion) == base + QStringLiteral(".log"))
                    QFile::remove(dir.filePath(companion));
        }
    }
    pruneCompanions(folder);
}

// Holds the log folder's lock file, so that launches at once prune and name their logs one after another.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : fd_(::open(QFile::encodeName(folder + QStringLiteral("/.lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// Writes `bytes` into a new file at `path`, failing with EEXIST when the name is taken: the file is made
// whole beside it and linked in, so no other launch can take the name or see it half-written.
int createExclusively(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".part";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return errno;
    int error = 0;
    qsizetype done = 0;
    while (done < bytes.size() && error == 0) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += n;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::link(temporary.constData(), target.constData()) != 0)
        error = errno;
    ::unlink(temporary.constData());
    return error;
}

} // namespace

Result<QString> createGameLog(const QString& folder, const LaunchPlan& plan, const QDateTime& when) {
    if (!QDir().mkpath(folder))
        return Result<QString>::failure(QStringLiteral("Cannot create the log folder %1").arg(folder));
    QString header = QStringLiteral("Command line: %1\nStarted: %2\nFolder: %3\n")
                         .arg(plan.commandLine, plan.commandText(), plan.workingFolder);
    for (auto it = plan.environment.cbegin(); it != plan.environment.cend(); ++it)
        header += QStringLiteral("Set: %1=%2\n").arg(it.key(), it.value());
    header += QLatin1Char('\n');

    const FolderLock lock(folder);
    pruneLogs(folder, 1);
    QDateTime time = when;
    for (;;) {
        const QString path = folder + QLatin1Char('/') +
                             time.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss.zzz")) +
                             QStringLiteral(".log");
        const int error = createExclusively(path, header.toUtf8());
        if (error == 0)
            return path;
        if (error != EEXIST)
            return Result<QString>::failure(QStringLiteral("Cannot write the game log %1: %2")
                                                .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        time = time.addMSecs(1);
    }
}

QString newestGameLog(const QString& folder) {
    const QStringList logs = logsOldestFirst(folder);
    return logs.isEmpty() ? QString() : folder + QLatin1Char('/') + logs.last();
}

void appendToGameLog(const QString& file, const QString& line) {
    // Without blocking, and only into a regular file: a FIFO put in the log's place would hang the open.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const QByteArray bytes = line.toUtf8() + '\n';
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
    }
    ::close(fd);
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
