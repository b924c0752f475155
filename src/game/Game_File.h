#pragma once

#include "GuardedFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

// What a file's size and modification time were when it was last read; a file read again only when they
// change costs one stat.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // of the inode (a new mode or owner), nanoseconds
    bool operator==(const FileStamp&) const = default;
};
FileStamp Stamp_Of(const QString& hostPath);
// The stamp of an opened file, as Stamp_Of() gives it for its path while the file stays as it was opened.
FileStamp Stamp_Of(const GuardedFile& file);

// Every file of the game folder is opened here: only a regular file, and without waiting on one that
// would block (a FIFO, a device). Null, with the reason in `error`, when it cannot be opened.
std::unique_ptr<GuardedFile> Open_Game_File(const QString& hostPath, QString* error = nullptr);

// `length` bytes at `offset` of an opened file; fewer when the file ends first, none when it cannot be read.
QByteArray Read_At(const GuardedFile& file, qint64 offset, qint64 length);

// Pieces of one opened file read through a window of its bytes, as a buffered stream reads: pieces that lie
// close together (the maps of a pak, taken in their order) cost one read between them. A piece longer
// than the window is read on its own.
class Window_Reader {
public:
    explicit Window_Reader(const GuardedFile& file, qint64 window = 32768) : file_(file), window_(window) {}
    const GuardedFile& file() const { return file_; }
    // `length` bytes at `offset`, fewer when the file ends first, none when it cannot be read. The view
    // holds until the next read.
    QByteArrayView read(qint64 offset, qint64 length);

private:
    const GuardedFile& file_;
    qint64 window_;
    QByteArray bytes_;
    qint64 start_ = 0;
};
