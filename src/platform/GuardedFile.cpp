/*
 * Opens a host file for reading without blocking and accepts it only when fstat on the opened
 * descriptor reports a regular file, recording its size and its modification and change times at
 * that moment. The read methods then use pread at explicit offsets, so they share no file
 * position, and they bound each allocation by the size recorded at open. A GuardedFile owns its
 * descriptor: moves hand it over and leave the source at -1, so only one object closes it.
 * readGuardedFile chains open and readAll for a whole-file read.
 */
#include "GuardedFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString tooLargeText(qint64 maxBytes) {
    return QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
}

GuardedFile::GuardedFile(GuardedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)),
      modified_(std::exchange(other.modified_, 0)), changed_(std::exchange(other.changed_, 0)) {}

// Closes the descriptor held before taking over the other's; the self-check keeps a self-move from
// closing the descriptor it would keep.
GuardedFile& GuardedFile::operator=(GuardedFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
        modified_ = std::exchange(other.modified_, 0);
        changed_ = std::exchange(other.changed_, 0);
    }
    return *this;
}

GuardedFile::~GuardedFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

Result<GuardedFile> GuardedFile::open(const QString& hostPath) {
    using R = Result<GuardedFile>;
    if (hostPath.isEmpty())
        return R::failure(errnoText(ENOENT));
    // O_NONBLOCK: opening a FIFO with no writer (or a device that waits) returns at once.
    const int fd =
        ::open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return R::failure(errnoText(errno));
    // From here the file owns the descriptor, so each failure return below closes it through the
    // destructor.
    GuardedFile file;
    file.fd_ = fd;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return R::failure(errnoText(errno));
    if (S_ISDIR(st.st_mode))
        return R::failure(errnoText(EISDIR));
    if (!S_ISREG(st.st_mode))
        return R::failure(QStringLiteral("it is not a regular file"));
    file.size_ = qint64(st.st_size);
    // Seconds and nanoseconds are folded into one count: 2 s and 5 ns give 2000000005.
    file.modified_ = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    file.changed_ = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return R(std::move(file));
}

Result<QByteArray> GuardedFile::read(qint64 offset, qint64 length) const {
    using R = Result<QByteArray>;
    if (fd_ < 0)
        return R::failure(errnoText(EBADF));
    QByteArray bytes;
    if (offset < 0 || length <= 0)
        return bytes;
    // Never more than the file held when opened, so a length taken from a damaged header allocates nothing.
    if (offset >= size_)
        return bytes;
    // Capped at what remains of the opened size: with size 100, offset 90 and length 64, only 10
    // bytes are allocated.
    bytes.resize(qsizetype(std::min(length, size_ - offset)));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pread(fd_, bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return R::failure(errnoText(errno));
        if (n == 0)
            break; // cut short since it was opened
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

Result<QByteArray> GuardedFile::readAll(qint64 maxBytes) const {
    using R = Result<QByteArray>;
    if (fd_ < 0)
        return R::failure(errnoText(EBADF));
    if (size_ > maxBytes)
        return R::failure(tooLargeText(maxBytes));
    QByteArray bytes;
    // The size at open is only a hint here; the loop reads until pread reports the end, so a file
    // that shrank since it was opened returns what it now holds.
    bytes.reserve(qsizetype(size_));
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return R::failure(errnoText(errno));
        if (n == 0)
            break;
        if (bytes.size() + n > maxBytes) // grew while being read
            return R::failure(tooLargeText(maxBytes));
        bytes.append(buffer, n);
        at += n;
    }
    return bytes;
}

Result<QByteArray> readGuardedFile(const QString& hostPath, qint64 maxBytes) {
    const Result<GuardedFile> file = GuardedFile::open(hostPath);
    if (!file)
        return Result<QByteArray>::failure(file.error());
    return file.value().readAll(maxBytes);
}
