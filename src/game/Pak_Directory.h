#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Where a file a pak holds lies in it.
struct PakFile {
    qint64 offset = 0;
    qint64 length = 0;
};

// The table of contents of a Quake 2 pak file: a 12-byte header ("PACK", the directory's offset and
// length, little-endian) and a directory of 64-byte entries (a 56-byte name, the file's offset and length).
struct PakDirectory {
    // The entries by their names in lower case ("maps/q2dm1.bsp"), since the game finds them whatever their
    // case; of two entries of one name the first, which the game's search meets first.
    QHash<QByteArray, PakFile> files;
    int entries = 0;
    // Why the file cannot be used as a pak, in words that follow its name ("is not a pak file ..."); empty
    // when it can.
    QString error;

    bool contains(const QByteArray& lowerName) const { return files.contains(lowerName); }
};

// The game stops with an error at a pak of more entries than this.
constexpr int MaxPakEntries = 4096;

// Reads the header and the directory of the pak at `hostPath`, never the files it holds. A file that is
// cut short or whose header does not hold together gives an error, never a crash.
PakDirectory Read_Pak_Directory(const QString& hostPath);

// Parses the pak's header and directory from the bytes read: `header` holds the first 12 bytes (or
// fewer when the file is shorter), `fileSize` is the size of the whole file.
struct PakHeader {
    qint64 directoryOffset = 0;
    qint64 directoryLength = 0;
    QString error;
};
PakHeader Parse_Pak_Header(const QByteArray& header, qint64 fileSize);

// The entries of a directory read whole. An entry's offset and length are kept as written: whoever reads
// the entry checks them against the file.
void Parse_Pak_Entries(const QByteArray& directory, PakDirectory& pak);
