/*
 * Gives the game folder's files their stamps, opens them through GuardedFile and reads byte ranges
 * from them. Window_Reader keeps one buffer of a file, so reads that fall inside the last window
 * are answered from memory. A failure to open becomes a null pointer with its reason, and a failed
 * read becomes empty bytes.
 */
#include "Game_File.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

FileStamp Stamp_Of(const QString& hostPath) {
    FileStamp stamp;
#ifdef Q_OS_UNIX
    struct stat info {};
    // A failed stat (no such file, no permission) returns the default stamp with exists false,
    // which differs from the stamp of any existing file.
    if (::stat(QFile::encodeName(hostPath).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(info.st_size);
    // Seconds and nanoseconds are folded into one nanosecond count: 1 s and 500 ns gives
    // 1000000500.
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
#else
    const QFileInfo info(hostPath);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    // Without stat only a millisecond time is at hand, scaled to nanoseconds; changed stays 0.
    stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

FileStamp Stamp_Of(const GuardedFile& file) {
    FileStamp stamp;
    if (!file.isOpen())
        return stamp;
    stamp.exists = true;
    stamp.size = file.size();
    stamp.modified = file.modifiedNs();
    stamp.changed = file.changedNs();
    return stamp;
}

std::unique_ptr<GuardedFile> Open_Game_File(const QString& hostPath, QString* error) {
    Result<GuardedFile> file = GuardedFile::open(hostPath);
    if (!file) {
        if (error)
            *error = file.error();
        return nullptr;
    }
    return std::make_unique<GuardedFile>(std::move(file.value()));
}

QByteArray Read_At(const GuardedFile& file, qint64 offset, qint64 length) {
    // The guarded read never allocates more than the file holds, whatever length a damaged file gives.
    const Result<QByteArray> bytes = file.read(offset, length);
    return bytes ? bytes.value() : QByteArray();
}

QByteArrayView Window_Reader::read(qint64 offset, qint64 length) {
    // Gives an empty view for a negative offset, a length of zero or less, or an offset at or past
    // the end.
    if (offset < 0 || length <= 0 || offset >= file_.size())
        return {};
    // Clamped to the end of the file: 100 bytes at 950 of a 1000-byte file become 50.
    length = std::min(length, file_.size() - offset);
    if (offset >= start_ && offset + length <= start_ + bytes_.size())
        return QByteArrayView(bytes_).sliced(offset - start_, length);
    start_ = offset;
    // The window restarts at offset and reads at least window_ bytes, so the next nearby pieces
    // hit it; a longer piece is read whole.
    bytes_ = Read_At(file_, offset, std::max(length, window_));
    // Read_At may return fewer bytes, or none, so the view is cut to what arrived.
    return QByteArrayView(bytes_).first(std::min<qint64>(length, bytes_.size()));
}
