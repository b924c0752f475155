#include "FileSystem.h"

#include "GuardedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr char16_t Backslash = u'\\';
constexpr const char* DosAttribXattr = "user.DOSATTRIB";
constexpr unsigned HiddenAttribute = 0x2;

// Bytes 0x80-0x9F of Windows-1252. The five bytes it leaves unassigned map to the C1 controls of the same
// value, as Windows converts them, so every byte survives a read and a write unchanged.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString cannot(const QString& action, const QString& winPath, const QString& reason) {
    return QStringLiteral("Cannot %1 %2: %3").arg(action, winPath, reason);
}

QString notMapped(QChar letter) {
    return QStringLiteral("Drive %1: is not mapped").arg(letter);
}

// A Windows path as an operation names it in its messages, with its host path.
struct Target {
    QString shown; // the full Windows path, or the path as given when no drive completes it
    QString host;  // empty when the drive is not mapped
    QString unmapped;
};

Target resolve(const FileSystem& fs, const QString& winPath) {
    Target target;
    const QString path = fs.absolutePath(winPath);
    target.shown = path.isEmpty() ? winPath : path;
    target.host = fs.hostPath(path);
    if (target.host.isEmpty())
        target.unmapped = path.isEmpty() ? QStringLiteral("No drive is mapped") : notMapped(path[0]);
    return target;
}

bool isDriveLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

QString rootOf(QChar letter) {
    return QString(letter) + QStringLiteral(":\\");
}

// Host folders are compared as text, so they are kept in one form: absolute, clean, no trailing slash.
QString cleanFolder(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString joinHost(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool holds(const QString& folder, const QString& path) {
    if (folder == QLatin1String("/"))
        return path.startsWith(u'/');
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

struct DriveMatch {
    QChar letter;
    QString winPath;
};

// The drive whose folder holds `hostPath` most closely. The drive folders and the path may reach the same
// place through links (a working folder under a linked /tmp), so written and resolved forms are compared.
DriveMatch matchDrive(const FileSystem::DriveMap& drives, const QString& hostPath, bool availableOnly) {
    DriveMatch match;
    if (hostPath.isEmpty())
        return match;
    const QString path = cleanFolder(hostPath);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QString rest;
    qsizetype longest = -1;
    for (auto it = drives.cbegin(); it != drives.cend(); ++it) {
        if (availableOnly && !QFileInfo(it.value()).isDir())
            continue;
        const QString canonicalFolder = QFileInfo(it.value()).canonicalFilePath();
        for (const QString& folder : {it.value(), canonicalFolder}) {
            if (folder.isEmpty() || folder.size() <= longest)
                continue;
            for (const QString& candidate : {path, canonical}) {
                if (!candidate.isEmpty() && holds(folder, candidate)) {
                    longest = folder.size();
                    match.letter = it.key();
                    rest = candidate.mid(folder == QLatin1String("/") ? 1 : folder.size() + 1);
                    break;
                }
            }
        }
    }
    if (!match.letter.isNull())
        match.winPath = rootOf(match.letter) + rest.replace(u'/', Backslash);
    return match;
}

QByteArray encodeName(const QString& hostPath) {
    return QFile::encodeName(hostPath);
}

bool entryExists(const QString& hostPath) {
    struct stat st;
    return ::lstat(encodeName(hostPath).constData(), &st) == 0;
}

// The stored name in `folder` that equals `name` ignoring case; the first in byte order when several do.
QString findIgnoringCase(const QString& folder, const QString& name) {
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& stored : names)
        if (stored.compare(name, Qt::CaseInsensitive) == 0)
            return stored;
    return {};
}

// Windows wildcard match of a case-folded name against a case-folded pattern.
bool wildcardMatch(QStringView pattern, QStringView name) {
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

QStringList foldedPatterns(const QString& pattern) {
    QStringList result;
    for (const QString& part : pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        // "*.*" means every name on Windows, with or without a dot.
        result.append(p == QLatin1String("*.*") ? QStringLiteral("*") : p.toCaseFolded());
    }
    if (result.isEmpty())
        result.append(QStringLiteral("*"));
    return result;
}

// The attribute bits Wine stored as "0x<hex>"; false (errno set) when there are none or no xattrs at all.
bool readDosAttributes(const QByteArray& hostName, unsigned& attributes) {
    char value[64];
    const ssize_t size = ::getxattr(hostName.constData(), DosAttribXattr, value, sizeof value - 1);
    if (size < 0)
        return false;
    value[size] = '\0';
    attributes = unsigned(std::strtoul(value, nullptr, 0));
    return true;
}

// `fileName` is the last part of the encoded host path `hostName`.
bool hiddenOnHost(QStringView fileName, const QByteArray& hostName) {
    unsigned attributes = 0;
    return fileName.startsWith(u'.') ||
           (readDosAttributes(hostName, attributes) && (attributes & HiddenAttribute) != 0);
}

// Reads the whole file; empty or the reason of the failure.
QString readHostFile(const QString& hostPath, QByteArray& bytes) {
    Result<QByteArray> read = readGuardedFile(hostPath, FileSystem::MaxTextFileBytes);
    if (!read)
        return read.error();
    bytes = std::move(read.value());
    return QString();
}

// Whether the regular file `old` describes already holds exactly `bytes`.
bool holdsBytes(const QString& hostPath, const struct stat& old, const QByteArray& bytes) {
    if (!S_ISREG(old.st_mode) || old.st_size != bytes.size())
        return false;
    QByteArray current;
    return readHostFile(hostPath, current).isEmpty() && current == bytes;
}

// Sets Wine's hidden attribute, keeping the other bits Wine may have stored (read-only, archive). 0 or the
// errno of the failure; a host file system without extended attributes is no failure.
int markHidden(const QByteArray& hostName) {
    unsigned attributes = 0;
    if (!readDosAttributes(hostName, attributes) && errno == ENOTSUP)
        return 0;
    const QByteArray text = "0x" + QByteArray::number(attributes | HiddenAttribute, 16);
    if (::setxattr(hostName.constData(), DosAttribXattr, text.constData(), size_t(text.size()), 0) != 0)
        return errno == ENOTSUP ? 0 : errno;
    return 0;
}

// How long a temporary file of ours may stand before it is taken for one left by a write that was cut short.
constexpr int StaleTemporarySeconds = 60;

// Removes the temporary files (".<name>.<8 hex digits>.tmp") that writes cut short by a kill left in
// `folder`; a write still running owns its file for far less than a minute.
void removeStaleTemporaries(const QString& folder) {
    static const QRegularExpression ours(QStringLiteral(R"(^\..+\.[0-9a-f]{8}\.tmp$)"));
    DIR* dir = ::opendir(encodeName(folder).constData());
    if (!dir)
        return;
    const time_t cutoff = ::time(nullptr) - StaleTemporarySeconds;
    while (const dirent* item = ::readdir(dir)) {
        if (item->d_name[0] != '.' || !ours.match(QFile::decodeName(item->d_name)).hasMatch())
            continue;
        const QByteArray path = encodeName(joinHost(folder, QFile::decodeName(item->d_name)));
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < cutoff)
            ::unlink(path.constData());
    }
    ::closedir(dir);
}

// Replaces the file with `bytes` through a temporary file in the same folder, so that a failure at any
// step leaves the previous file whole. A hidden file is marked before the rename, so it is never seen
// unmarked. 0 or the errno of the failure.
int replaceHostFile(const QString& hostPath, const QByteArray& bytes, FileSystem::Mark mark) {
    QString target = hostPath;
    const QFileInfo info(hostPath);
    // A linked file is rewritten where it lives; replacing the link itself would cut it off.
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target = info.canonicalFilePath();
    struct stat old;
    const bool existed = ::stat(encodeName(target).constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return EISDIR;
    // The file already is what the write would make it: replacing it would cost two syncs for nothing.
    if (existed && holdsBytes(target, old, bytes))
        return mark == FileSystem::Mark::Hidden ? markHidden(encodeName(target)) : 0;

    const QFileInfo targetInfo(target);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QString name =
            QStringLiteral(".%1.%2.tmp")
                .arg(targetInfo.fileName(), QStringLiteral("%1").arg(QRandomGenerator::global()->generate(),
                                                                     8, 16, QLatin1Char('0')));
        temp = encodeName(joinHost(targetInfo.path(), name));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;

    const auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        return error;
    };
    if (existed)
        ::fchmod(fd, old.st_mode & 07777);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    if (mark == FileSystem::Mark::Hidden) {
        if (const int error = markHidden(temp))
            return fail(error);
    }
    if (::rename(temp.constData(), encodeName(target).constData()) != 0)
        return fail(errno);
    removeStaleTemporaries(targetInfo.path());
    // The rename itself is durable only once the folder is synced.
    const int dirFd = ::open(encodeName(targetInfo.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

} // namespace

Result<FileSystem::DriveMap> FileSystem::parseDriveMap(const QString& text) {
    using R = Result<DriveMap>;
    // A folder holding a line break would end a line of every file that names it (a desktop entry, a log).
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return R::failure(QStringLiteral("Drive map holds a line break or another control character"));
    DriveMap map;
    for (const QString& raw : text.split(u';')) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            return R::failure(QStringLiteral("Drive map entry \"%1\" has no \"=\"").arg(entry));
        QString drive = entry.left(equals).trimmed();
        const QString folder = entry.mid(equals + 1).trimmed();
        if (drive.endsWith(u':'))
            drive.chop(1);
        if (drive.size() != 1 || !isDriveLetter(drive[0]))
            return R::failure(
                QStringLiteral("Drive map entry \"%1\" does not start with a drive letter").arg(entry));
        if (!folder.startsWith(u'/'))
            return R::failure(
                QStringLiteral("Drive map entry \"%1\" does not name an absolute folder").arg(entry));
        const QChar letter = drive[0].toUpper();
        if (map.contains(letter))
            return R::failure(
                QStringLiteral("Drive map entry \"%1\" maps drive %2: again").arg(entry, letter));
        map.insert(letter, cleanFolder(folder));
    }
    if (map.isEmpty())
        return R::failure(QStringLiteral("Drive map \"%1\" names no drive").arg(text));
    return map;
}

FileSystem::DriveMap FileSystem::wineDriveMap(const QString& prefix) {
    DriveMap map;
    const QString devices = QDir::cleanPath(prefix + QStringLiteral("/dosdevices"));
    // QDir::System lists dangling links too: a drive whose folder is gone is still a drive, only unavailable.
    const QStringList names =
        QDir(devices).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // "c:" is a drive; "c::" (the raw device) and "com1" are not.
        if (name.size() != 2 || name[1] != u':' || !isDriveLetter(name[0]))
            continue;
        const QString link = devices + u'/' + name;
        const QFileInfo info(link);
        QString folder;
        if (info.isSymLink()) {
            char target[4096];
            const ssize_t size = ::readlink(encodeName(link).constData(), target, sizeof target);
            if (size <= 0 || size_t(size) >= sizeof target)
                continue;
            folder = QFile::decodeName(QByteArray(target, size));
            if (!folder.startsWith(u'/'))
                folder = devices + u'/' + folder;
        } else if (info.isDir()) {
            folder = link;
        } else {
            continue;
        }
        map.insert(name[0].toUpper(), QDir::cleanPath(folder));
    }
    return map;
}

QString FileSystem::winePrefix(const QProcessEnvironment& env) {
    const QString prefix = env.value(QStringLiteral("WINEPREFIX"));
    return prefix.isEmpty() ? env.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.wine")
                            : prefix;
}

Result<FileSystem::DriveMap> FileSystem::driveMapFor(const QString& explicitMap,
                                                     const QProcessEnvironment& env) {
    using R = Result<DriveMap>;
    if (!explicitMap.trimmed().isEmpty()) {
        auto parsed = parseDriveMap(explicitMap);
        return parsed ? parsed : R::failure(QStringLiteral("--drives: ") + parsed.error());
    }
    const QString fromEnv = env.value(QStringLiteral("SKARNHOLD_DRIVES"));
    if (!fromEnv.trimmed().isEmpty()) {
        auto parsed = parseDriveMap(fromEnv);
        return parsed ? parsed : R::failure(QStringLiteral("SKARNHOLD_DRIVES: ") + parsed.error());
    }
    DriveMap map = wineDriveMap(winePrefix(env));
    if (map.isEmpty())
        map.insert(u'Z', QStringLiteral("/"));
    return map;
}

FileSystem::FileSystem(DriveMap drives, const QString& hostWorkingDir) {
    for (auto it = drives.cbegin(); it != drives.cend(); ++it)
        if (isDriveLetter(it.key()) && !it.value().isEmpty())
            drives_.insert(it.key().toUpper(), cleanFolder(it.value()));

    const DriveMatch working = matchDrive(drives_, hostWorkingDir, true);
    if (!working.letter.isNull()) {
        current_ = working.letter;
        currentDirs_.insert(current_, working.winPath);
    }
    for (auto it = drives_.cbegin(); it != drives_.cend() && current_.isNull(); ++it)
        if (driveAvailable(it.key()))
            current_ = it.key();
    // With no drive available the first mapped one still gives relative paths a drive to resolve against.
    if (current_.isNull() && !drives_.isEmpty())
        current_ = drives_.firstKey();
}

QList<QChar> FileSystem::drives() const {
    return drives_.keys();
}

bool FileSystem::driveAvailable(QChar letter) const {
    const auto it = drives_.constFind(letter.toUpper());
    return it != drives_.cend() && QFileInfo(it.value()).isDir();
}

Status FileSystem::setCurrentDrive(QChar letter) {
    const QChar drive = letter.toUpper();
    if (!drives_.contains(drive))
        return Status::failure(notMapped(drive));
    if (!driveAvailable(drive))
        return Status::failure(QStringLiteral("Drive %1: is unavailable: %2 does not exist")
                                   .arg(drive)
                                   .arg(drives_.value(drive)));
    current_ = drive;
    return Status::success();
}

QString FileSystem::currentDirectory(QChar letter) const {
    const QChar drive = letter.isNull() ? current_ : letter.toUpper();
    if (drive.isNull())
        return {};
    return currentDirs_.value(drive, rootOf(drive));
}

Status FileSystem::setCurrentDirectory(const QString& winPath) {
    const QString action = QStringLiteral("change to");
    const Target target = resolve(*this, winPath);
    if (target.host.isEmpty())
        return Status::failure(cannot(action, target.shown, target.unmapped));
    struct stat st;
    if (::stat(encodeName(target.host).constData(), &st) != 0)
        return Status::failure(cannot(action, target.shown, errnoText(errno)));
    if (!S_ISDIR(st.st_mode))
        return Status::failure(cannot(action, target.shown, errnoText(ENOTDIR)));
    currentDirs_.insert(target.shown[0], target.shown);
    return Status::success();
}

QString FileSystem::absolutePath(const QString& winPath) const {
    QString path = winPath;
    path.replace(u'/', Backslash);
    QChar drive = current_;
    if (path.size() >= 2 && path[1] == u':' && isDriveLetter(path[0])) {
        drive = path[0].toUpper();
        path.remove(0, 2);
    }
    if (drive.isNull())
        return {};
    QStringList parts;
    if (!path.startsWith(Backslash))
        parts = currentDirectory(drive).mid(3).split(Backslash, Qt::SkipEmptyParts);
    for (const QString& part : path.split(Backslash, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return rootOf(drive) + parts.join(Backslash);
}

QString FileSystem::hostPath(const QString& winPath) const {
    const QString path = absolutePath(winPath);
    if (path.isEmpty())
        return {};
    const auto drive = drives_.constFind(path[0]);
    if (drive == drives_.cend())
        return {};
    QString host = drive.value();
    bool resolving = true;
    for (const QString& part : path.mid(3).split(Backslash, Qt::SkipEmptyParts)) {
        const QString exact = joinHost(host, part);
        if (resolving && !entryExists(exact)) {
            const QString stored = findIgnoringCase(host, part);
            if (!stored.isEmpty()) {
                host = joinHost(host, stored);
                continue;
            }
            // Nothing below a missing name can exist: keep the rest as written, ready to be created.
            resolving = false;
        }
        host = exact;
    }
    return host;
}

QString FileSystem::windowsPath(const QString& hostPath) const {
    return matchDrive(drives_, hostPath, false).winPath;
}

bool FileSystem::exists(const QString& winPath) const {
    const QString host = hostPath(winPath);
    return !host.isEmpty() && QFileInfo::exists(host);
}

bool FileSystem::isDirectory(const QString& winPath) const {
    const QString host = hostPath(winPath);
    return !host.isEmpty() && QFileInfo(host).isDir();
}

bool FileSystem::isFile(const QString& winPath) const {
    const QString host = hostPath(winPath);
    return !host.isEmpty() && QFileInfo(host).isFile();
}

Result<QList<DirEntry>> FileSystem::list(const QString& winDir, const QString& pattern, ListFilter filter,
                                         HiddenMarks marks) const {
    using R = Result<QList<DirEntry>>;
    const QString action = QStringLiteral("list");
    const Target target = resolve(*this, winDir);
    if (target.host.isEmpty())
        return R::failure(cannot(action, target.shown, target.unmapped));
    const QByteArray host = encodeName(target.host);
    DIR* dir = ::opendir(host.constData());
    if (!dir)
        return R::failure(cannot(action, target.shown, errnoText(errno)));
    const QByteArray folder = host.endsWith('/') ? host : host + '/';

    const QStringList patterns = foldedPatterns(pattern);
    QList<DirEntry> entries;
    while (const dirent* item = ::readdir(dir)) {
        const QString name = QFile::decodeName(item->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString folded = name.toCaseFolded();
        if (std::none_of(patterns.cbegin(), patterns.cend(),
                         [&](const QString& p) { return wildcardMatch(p, folded); }))
            continue;
        // Built only for the calls below that need it: most entries need none.
        const auto entryPath = [&] { return QByteArray(folder + encodeName(name)); };
        // The entry's own type settles a plain file or folder without a stat; a link (or a file system
        // that does not say) is followed. A dangling link names nothing that could be opened, so it is
        // not listed.
        bool isDir = item->d_type == DT_DIR;
        if (item->d_type != DT_DIR && item->d_type != DT_REG) {
            struct stat st;
            if (::stat(entryPath().constData(), &st) != 0)
                continue;
            isDir = S_ISDIR(st.st_mode);
        }
        if ((filter == ListFilter::Files && isDir) || (filter == ListFilter::Directories && !isDir))
            continue;
        entries.append(DirEntry{name, isDir, marks == HiddenMarks::Read && hiddenOnHost(name, entryPath())});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return entries;
}

Result<QStringList> FileSystem::readLines(const QString& winPath) const {
    using R = Result<QStringList>;
    const QString action = QStringLiteral("read");
    const Target target = resolve(*this, winPath);
    if (target.host.isEmpty())
        return R::failure(cannot(action, target.shown, target.unmapped));
    QByteArray bytes;
    if (const QString error = readHostFile(target.host, bytes); !error.isEmpty())
        return R::failure(cannot(action, target.shown, error));

    QStringList lines;
    const QByteArrayView view(bytes); // read through a view: indexing the array would check for sharing
    const qsizetype size = view.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = view[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(decode(view.sliced(start, i - start)));
        if (c == '\r' && i + 1 < size && view[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(decode(view.sliced(start)));
    return lines;
}

Status FileSystem::writeLines(const QString& winPath, const QStringList& lines, Mark mark) const {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encode(line);
        bytes += "\r\n";
    }
    return writeBytes(winPath, bytes, mark);
}

Status FileSystem::writeBytes(const QString& winPath, const QByteArray& bytes, Mark mark) const {
    const QString action = QStringLiteral("write");
    const Target target = resolve(*this, winPath);
    if (target.host.isEmpty())
        return Status::failure(cannot(action, target.shown, target.unmapped));
    if (const int error = replaceHostFile(target.host, bytes, mark))
        return Status::failure(cannot(action, target.shown, errnoText(error)));
    return Status::success();
}

Status FileSystem::removeFile(const QString& winPath) const {
    const QString action = QStringLiteral("delete");
    const Target target = resolve(*this, winPath);
    if (target.host.isEmpty())
        return Status::failure(cannot(action, target.shown, target.unmapped));
    const QByteArray name = encodeName(target.host);
    struct stat st;
    if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return Status::failure(cannot(action, target.shown, errnoText(EISDIR)));
    if (::unlink(name.constData()) != 0)
        return Status::failure(cannot(action, target.shown, errnoText(errno)));
    return Status::success();
}

Status FileSystem::setHidden(const QString& winPath) const {
    const QString action = QStringLiteral("hide");
    const Target target = resolve(*this, winPath);
    if (target.host.isEmpty())
        return Status::failure(cannot(action, target.shown, target.unmapped));
    const QByteArray name = encodeName(target.host);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return Status::failure(cannot(action, target.shown, errnoText(errno)));

    if (const int error = markHidden(name))
        return Status::failure(cannot(action, target.shown, errnoText(error)));
    return Status::success();
}

bool FileSystem::isHidden(const QString& winPath) const {
    const QString host = hostPath(winPath);
    return !host.isEmpty() && entryExists(host) && hiddenOnHost(QFileInfo(host).fileName(), encodeName(host));
}

QByteArray FileSystem::encode(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes.append(char(c));
            continue;
        }
        const auto found = std::find(Cp1252High.cbegin(), Cp1252High.cend(), c);
        if (found != Cp1252High.cend()) {
            bytes.append(char(0x80 + (found - Cp1252High.cbegin())));
            continue;
        }
        // One "?" per character, also for those that take two UTF-16 units.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append('?');
    }
    return bytes;
}

QString FileSystem::decode(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return QString(0, Qt::Uninitialized);
    // Windows-1252 is Latin-1 but for 0x80-0x9F: the whole line converts at once, and only a line with a
    // byte of 0x80 or more is looked through for those to mend.
    QString text = QString::fromLatin1(bytes);
    unsigned char high = 0;
    for (const char byte : bytes)
        high |= static_cast<unsigned char>(byte);
    if (high < 0x80)
        return text;
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b >= 0x80 && b < 0xA0)
            *out = QChar(Cp1252High[b - 0x80]);
        ++out;
    }
    return text;
}

QString FileSystem::canonicalHostPath(const QString& winPath) const {
    const QString host = hostPath(winPath);
    return host.isEmpty() ? QString() : QFileInfo(host).canonicalFilePath();
}
