#pragma once

#include "Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One entry of a directory listing, with its name as stored on disk.
struct DirEntry {
    QString name;
    bool isDirectory = false;
    bool isHidden = false; // as Wine shows it: the DOSATTRIB hidden bit, or a name starting with "."
};

enum class ListFilter { Files, Directories, Both };

// Whether a listing reads each entry's hidden mark (one more file-system call per entry) or leaves
// isHidden false, for callers that show hidden entries anyway.
enum class HiddenMarks { Read, Skip };

// The game is a Windows program and every path the program shows, stores or writes into a file is a
// Windows path ("C:\Quake2\eraser"). This seam maps Windows drive letters to host folders the way Wine
// does, keeps a current drive and a current directory per drive (the process's own working directory is
// never changed), resolves names case-insensitively, and reads and writes the add-on's text files.
class FileSystem {
public:
    // Upper-case drive letter -> host folder (absolute, no trailing slash except "/").
    using DriveMap = QMap<QChar, QString>;

    // Parses "C:=/srv/q2;D:=/mnt/cd". Letters are case-insensitive; an entry without "=" is an error.
    static Result<DriveMap> parseDriveMap(const QString& text);
    // The drive links of a Wine prefix (<prefix>/dosdevices/<letter>:); empty when there are none.
    static DriveMap wineDriveMap(const QString& prefix);
    // The Wine prefix a runner uses: WINEPREFIX, else ~/.wine.
    static QString winePrefix(const QProcessEnvironment& env);
    // The map the program runs with: `explicitMap` (from --drives) if given, else SKARNHOLD_DRIVES,
    // else the prefix in WINEPREFIX (or ~/.wine), else Z: -> "/".
    static Result<DriveMap> driveMapFor(const QString& explicitMap, const QProcessEnvironment& env);

    // The current drive starts as the first available drive that holds `hostWorkingDir` (longest
    // mapping wins), else the first available drive; each drive's current directory starts at its
    // root, except the one that holds `hostWorkingDir`, which starts there.
    explicit FileSystem(DriveMap drives, const QString& hostWorkingDir = QString());

    const DriveMap& driveMap() const { return drives_; }
    QList<QChar> drives() const;             // mapped letters, A to Z
    bool driveAvailable(QChar letter) const; // mapped and its host folder exists

    QChar currentDrive() const { return current_; }
    // Fails (and changes nothing) when the drive is unmapped or its folder is missing.
    Status setCurrentDrive(QChar letter);
    // "C:\Quake2" or "C:\" at a root; the current drive's when `letter` is null.
    QString currentDirectory(QChar letter = QChar()) const;
    // Makes `winPath` the current directory of its drive (the current drive when it names none), like
    // Windows' ChDir: the current drive itself does not change. Fails when it is not an existing directory.
    Status setCurrentDirectory(const QString& winPath);

    // A full Windows path for `winPath`: relative paths and drive-relative paths ("C:foo") are taken from
    // the current directories; "/" becomes "\", "." and ".." are folded, no trailing backslash but at a root.
    QString absolutePath(const QString& winPath) const;
    // The host path of `winPath`, each existing component resolved case-insensitively (exact name first,
    // then a scan); components that do not exist are kept as written. Empty when the drive is unmapped.
    QString hostPath(const QString& winPath) const;
    // The Windows path of a host path through the longest matching drive; empty when no drive holds it.
    QString windowsPath(const QString& hostPath) const;

    // The host folder or file `winPath` resolves to with every link followed, the same for every path that
    // reaches it; empty when it does not exist.
    QString canonicalHostPath(const QString& winPath) const;

    bool exists(const QString& winPath) const;
    bool isDirectory(const QString& winPath) const;
    bool isFile(const QString& winPath) const;

    // Entries of a directory whose names match `pattern` ("*", "*.bat", "i.pcx"; case-insensitive, "*" and
    // "?" wildcards, "*.*" matches every name, several patterns joined by ";"), names as stored, sorted
    // case-insensitively. "." and ".." are never listed.
    Result<QList<DirEntry>> list(const QString& winDir, const QString& pattern = QStringLiteral("*"),
                                 ListFilter filter = ListFilter::Both,
                                 HiddenMarks marks = HiddenMarks::Read) const;

    // The most a text file may hold: the add-on's largest real file is a few KB.
    static constexpr qint64 MaxTextFileBytes = 4 * 1024 * 1024;

    // Windows-1252 text; a line ends at CR LF, a lone CR or a lone LF. A final line terminator does not
    // start another line; a missing one loses nothing. Anything but a regular file of at most
    // MaxTextFileBytes is refused with the reason, without waiting on it.
    Result<QStringList> readLines(const QString& winPath) const;
    // Whether a written file carries Wine's hidden mark; a hidden file gets it before it takes the name.
    enum class Mark { Plain, Hidden };
    // Writes each line followed by CR LF, in Windows-1252 (characters it cannot encode become "?"),
    // into a temporary file beside the target that is then renamed over it. A target that already holds
    // exactly these bytes is left as it is. Temporary files of ours that a killed write left in the folder
    // for more than a minute are removed.
    Status writeLines(const QString& winPath, const QStringList& lines, Mark mark = Mark::Plain) const;
    // The same atomic replacement for bytes written as they are.
    Status writeBytes(const QString& winPath, const QByteArray& bytes, Mark mark = Mark::Plain) const;

    Status removeFile(const QString& winPath) const;
    // The hidden attribute as Wine reads it (xattr user.DOSATTRIB = "0x2"); succeeds silently where the
    // host file system has no extended attributes.
    Status setHidden(const QString& winPath) const;
    // Also true for a name starting with ".", which Wine shows as hidden.
    bool isHidden(const QString& winPath) const;

    // Windows-1252 conversion used by the text files.
    static QByteArray encode(const QString& text);
    static QString decode(QByteArrayView bytes);

private:
    DriveMap drives_;
    QChar current_;
    QMap<QChar, QString> currentDirs_; // letter -> Windows path
};
