#pragma once

#include "GuardedFile.h"

#include <QByteArray>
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

// Every file of the game folder is opened here: only a regular file, and without waiting on one that
// would block (a FIFO, a device). Null, with the reason in `error`, when it cannot be opened.
std::unique_ptr<GuardedFile> Open_Game_File(const QString& hostPath, QString* error = nullptr);

// `length` bytes at `offset` of an opened file; fewer when the file ends first, none when it cannot be read.
QByteArray Read_At(const GuardedFile& file, qint64 offset, qint64 length);
