#include "Game_File.h"

#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

FileStamp Stamp_Of(const QString& hostPath) {
    FileStamp stamp;
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(hostPath).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(info.st_size);
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
#else
    const QFileInfo info(hostPath);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

std::unique_ptr<QFile> Open_Game_File(const QString& hostPath, QString* error) {
    auto file = std::make_unique<QFile>(hostPath);
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("it is not a regular file");
        return nullptr;
    }
    // Unbuffered: the readers ask for exact pieces at scattered offsets, never for the bytes after them.
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = file->errorString();
        return nullptr;
    }
#else
    if (!QFileInfo(hostPath).isFile()) {
        if (error)
            *error = QStringLiteral("it is not a regular file");
        return nullptr;
    }
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file->errorString();
        return nullptr;
    }
#endif
    return file;
}

QByteArray Read_At(QFile& file, qint64 offset, qint64 length) {
    // A length taken from a damaged file must not make us allocate what the file does not hold.
    const qint64 available = file.size() - offset;
    if (offset < 0 || length <= 0 || available <= 0 || !file.seek(offset))
        return {};
    return file.read(std::min(length, available));
}
