/*
 * Reads a pak's header and directory from disk and turns them into a PakDirectory.
 * Read_Pak_Directory opens the file and reads its first 12 bytes. Parse_Pak_Header checks those
 * bytes against the file size. The exact directory span is then read and handed to
 * Parse_Pak_Entries. The first failure sets pak.error and stops.
 */
#include "Pak_Directory.h"

#include "Game_File.h"

#include <QtEndian>

namespace {

// Sizes in bytes of the header, of one directory entry and of an entry's name field.
constexpr int HeaderSize = 12;
constexpr int EntrySize = 64;
constexpr int NameSize = 56;

} // namespace

PakHeader Parse_Pak_Header(const QByteArray& header, qint64 fileSize) {
    PakHeader parsed;
    if (header.size() < 4 || !header.startsWith("PACK")) {
        parsed.error = QStringLiteral("is not a pak file (it does not begin with \"PACK\")");
        return parsed;
    }
    if (header.size() < HeaderSize) {
        parsed.error = QStringLiteral("is cut short: it ends inside its header");
        return parsed;
    }
    // The fields are signed 32-bit values held in qint64, so the sum of offset and length below
    // cannot overflow.
    parsed.directoryOffset = qFromLittleEndian<qint32>(header.constData() + 4);
    parsed.directoryLength = qFromLittleEndian<qint32>(header.constData() + 8);
    // Any of these means there is no directory: an offset inside the header, a negative length, or
    // a length that is not a whole number of 64-byte entries.
    if (parsed.directoryOffset < HeaderSize || parsed.directoryLength < 0 ||
        parsed.directoryLength % EntrySize != 0) {
        parsed.error = QStringLiteral("is damaged: its header gives no valid directory");
        return parsed;
    }
    // Offset 1000 with length 640 ends at 1640, past a 1500-byte file.
    if (parsed.directoryOffset + parsed.directoryLength > fileSize) {
        parsed.error = QStringLiteral("is cut short: its directory ends past the end of the file");
        return parsed;
    }
    // The header still reads, yet the game refuses it: a length of 262208 bytes holds 4097
    // entries. The offsets stay set, but the caller stops on the error.
    if (parsed.directoryLength / EntrySize > MaxPakEntries)
        parsed.error = QStringLiteral("holds %1 files, and the game stops with an error above %2")
                           .arg(parsed.directoryLength / EntrySize)
                           .arg(MaxPakEntries);
    return parsed;
}

void Parse_Pak_Entries(const QByteArray& directory, PakDirectory& pak) {
    // Integer division drops any trailing partial entry; with zero entries, files stays empty.
    pak.entries = int(directory.size() / EntrySize);
    if (pak.entries == 0)
        return;
    pak.files.reserve(pak.entries);
    const char* const first = directory.constData();
    for (int i = 0; i < pak.entries; ++i) {
        const char* entry = first + qsizetype(i) * EntrySize;
        // An entry's offset lies at byte 56 and its length at byte 60.
        const PakFile file{qFromLittleEndian<qint32>(entry + NameSize),
                           qFromLittleEndian<qint32>(entry + 60)};
        // The name runs to its first NUL or to all 56 bytes, and is lowercased so that lookups
        // ignore case.
        const QByteArray name = QByteArray(entry, qstrnlen(entry, NameSize)).toLower();
        // Of duplicate names the first is kept, while entries still counts every entry.
        if (!pak.files.contains(name))
            pak.files.insert(name, file);
    }
}

PakDirectory Read_Pak_Directory(const QString& hostPath) {
    PakDirectory pak;
    QString why;
    const std::unique_ptr<GuardedFile> file = Open_Game_File(hostPath, &why);
    if (!file) {
        pak.error = QStringLiteral("cannot be read: ") + why;
        return pak;
    }
    const Result<QByteArray> head = file->read(0, HeaderSize);
    if (!head) {
        pak.error = QStringLiteral("cannot be read: ") + head.error();
        return pak;
    }
    const PakHeader header = Parse_Pak_Header(head.value(), file->size());
    if (!header.error.isEmpty()) {
        pak.error = header.error;
        return pak;
    }
    const Result<QByteArray> read = file->read(header.directoryOffset, header.directoryLength);
    if (!read) {
        pak.error = QStringLiteral("cannot be read: ") + read.error();
        return pak;
    }
    const QByteArray& directory = read.value();
    // A directory read shorter than the header's length means the file ends early.
    if (directory.size() != header.directoryLength) {
        pak.error = QStringLiteral("is cut short: its directory ends past the end of the file");
        return pak;
    }
    Parse_Pak_Entries(directory, pak);
    return pak;
}
