#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

// The one way the program opens a file for reading.
//
// A FIFO, a terminal or any other device put in place of a file the program reads (a pak, the game's
// library, a text file, a preset file) would hang an ordinary open() or read() for good, and /dev/zero or
// a huge file read whole would exhaust memory. A GuardedFile is opened with O_NONBLOCK and accepted only
// when it is a regular file (checked on the opened descriptor, so a link swapped in between cannot get
// past); a whole-file read is capped by its caller. Failures carry the reason as a clause to put after
// "cannot be read: " or similar, e.g. "it is not a regular file" or "No such file or directory".
//
//     const auto bytes = readGuardedFile(path, 64 * 1024);     // the whole file, at most 64 KiB
//     if (!bytes) report(path + ": " + bytes.error());
//
//     auto file = GuardedFile::open(path);                     // parts of a large file
//     if (file) { auto header = file.value().read(0, 12); ... }
class GuardedFile {
public:
    GuardedFile() = default;
    GuardedFile(GuardedFile&& other) noexcept;
    GuardedFile& operator=(GuardedFile&& other) noexcept;
    GuardedFile(const GuardedFile&) = delete;
    GuardedFile& operator=(const GuardedFile&) = delete;
    ~GuardedFile();

    // Opens `hostPath` (links followed) for reading; fails at once on anything but a regular file.
    static Result<GuardedFile> open(const QString& hostPath);

    bool isOpen() const { return fd_ >= 0; }
    // The size when it was opened.
    qint64 size() const { return size_; }
    // The modification time of its contents and of its inode when it was opened, in nanoseconds.
    qint64 modifiedNs() const { return modified_; }
    qint64 changedNs() const { return changed_; }
    // Up to `length` bytes from `offset`: fewer at the end of the file, none past it.
    Result<QByteArray> read(qint64 offset, qint64 length) const;
    // The whole file; fails when it holds (or grows while read to) more than `maxBytes`.
    Result<QByteArray> readAll(qint64 maxBytes) const;

private:
    int fd_ = -1;
    qint64 size_ = 0;
    qint64 modified_ = 0;
    qint64 changed_ = 0;
};

// The whole of the regular file `hostPath`, of at most `maxBytes`; the reason when it cannot be read.
Result<QByteArray> readGuardedFile(const QString& hostPath, qint64 maxBytes);

// The reason text for a file larger than `maxBytes`.
QString tooLargeText(qint64 maxBytes);
