/*
 * Tests a class that maps DOS drive letters onto host folders. It parses drive maps from text,
 * from a Wine prefix or from the environment, and picks a starting drive and a directory for each
 * drive. It resolves Windows paths to host paths without regard to case, lists folders by
 * wildcard, reads and writes CP1252 text with CR LF line ends, keeps hidden marks in the
 * user.DOSATTRIB extended attribute, and maps host paths back to Windows paths. Each slot builds
 * its own temporary folders as drives, so no slot depends on another. Each `_data` method fills
 * rows whose columns the matching slot fetches by name. Write tests also check the host folder's
 * full listing, so any temporary file a write leaves behind makes them fail.
 */
#include "FileSystem.h"
#include "FormFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// "C=/srv/q2;D=/mnt/cd": a drive map as one comparable text.
QString describe(const FileSystem::DriveMap& map) {
    // The expected strings list drives in letter order even where the input text did not, so the
    // comparison relies on the map iterating by key. An empty map yields no parts, which matches
    // the blank map column of the failing rows.
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts << QString(it.key()) + u'=' + it.value();
    return parts.join(u';');
}

// Names of a listing, directories marked with a trailing "/".
QStringList describe(const QList<DirEntry>& entries) {
    QStringList names;
    for (const DirEntry& e : entries)
        names << (e.isDirectory ? e.name + u'/' : e.name);
    return names;
}

// Every name in a host folder, hidden ones and temporary leftovers included.
QStringList hostNames(const QString& folder) {
    // Hidden brings in dot files and System brings in entries such as dangling links. Without
    // them, a leftover temporary file or link could slip past the checks. The result is sorted by
    // name, so expected lists are written in that order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Returns the raw bytes of the attribute, or an empty array when getxattr fails. That covers an
// absent attribute, a file system without user attributes, and a value longer than the 64-byte
// buffer.
QByteArray dosAttrib(const QString& hostPath) {
    char value[64];
    const ssize_t size =
        ::getxattr(QFile::encodeName(hostPath).constData(), "user.DOSATTRIB", value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, size);
}

void makeLink(const QString& target, const QString& link) {
    // symlink does not create missing folders, so the link's parent is made first. A relative
    // target is stored as given and resolves from the link's own folder.
    QDir().mkpath(QFileInfo(link).path());
    QVERIFY2(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0,
             qPrintable(link));
}

// Two temporary drives, C: and D:, with C: current.
struct TwoDrives {
    // Members are built in declaration order, so both drive folders exist before fs reads their
    // roots. Moving fs above them would hand it roots that are not yet set.
    TempDrive c, d;
    FileSystem fs{FileSystem::DriveMap{{u'C', c.root}, {u'D', d.root}}};
};

// A Wine prefix: c: -> ../drive_c, z: -> /, d: -> a folder that is gone, and device links that are no drives.
void makeWinePrefix(const QString& prefix) {
    // Making drive_c/Games also makes drive_c, the target of the c: link. The d: link is left
    // dangling on purpose.
    QDir().mkpath(prefix + QStringLiteral("/drive_c/Games"));
    // The relative target resolves from the dosdevices folder, so c: names prefix/drive_c.
    makeLink(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:"));
    makeLink(QStringLiteral("/"), prefix + QStringLiteral("/dosdevices/z:"));
    makeLink(QStringLiteral("../missing_d"), prefix + QStringLiteral("/dosdevices/d:"));
    // Neither "c::" nor "com1" has the form of a single letter and one colon. The expected map in
    // wineDriveMap shows that neither becomes a drive.
    makeLink(QStringLiteral("/dev/null"), prefix + QStringLiteral("/dosdevices/c::"));
    makeLink(QStringLiteral("/dev/null"), prefix + QStringLiteral("/dosdevices/com1"));
}

} // namespace

// QTest runs the private slots in declaration order. A name ending in `_data` feeds rows to the
// slot with the same name without that suffix.
class FileSystemTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseDriveMap_data();
    void parseDriveMap();
    void wineDriveMap();
    void driveMapFor_data();
    void driveMapFor();
    void startingDrive_data();
    void startingDrive();
    void unavailableDrive();
    void currentDirectoryPerDrive();
    void absolutePath_data();
    void absolutePath();
    void hostPath_data();
    void hostPath();
    void writeThroughOtherCaseReplacesFile();
    void list_data();
    void list();
    void listErrors();
    void readLineEnds_data();
    void readLineEnds();
    void cp1252Bytes_data();
    void cp1252Bytes();
    void everyByteRoundTrips();
    void unencodable_data();
    void unencodable();
    void writeLinesBytes();
    void sameBytesLeaveFileAlone_data();
    void sameBytesLeaveFileAlone();
    void failedWrite_data();
    void failedWrite();
    void failedWriteKeepsOldFile();
    void writeThroughLink();
    void removeFile();
    void hidden();
    void hiddenWriteIsMarked();
    void specialFilesAreRefusedAtOnce_data();
    void specialFilesAreRefusedAtOnce();
    void staleTemporariesAreRemoved();
    void windowsPath_data();
    void windowsPath();
    void windowsPathThroughLinkedFolder();
};

// An empty error column means parsing must succeed. The rows show that letters are upper-cased, a
// trailing or doubled slash is dropped, blanks around entries are trimmed, the colon after the
// letter is optional and empty entries are skipped.
void FileSystemTest::parseDriveMap_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("error");

    QTest::newRow("two drives") << "C:=/srv/q2;D:=/mnt/cd"
                                << "C=/srv/q2;D=/mnt/cd"
                                << "";
    QTest::newRow("lower-case letters, trailing slash") << "c:=/srv/q2/;z:=/"
                                                        << "C=/srv/q2;Z=/"
                                                        << "";
    QTest::newRow("blanks, empty entries, no colon") << " D=/mnt/cd ; ;C:= /srv//q2 ;"
                                                     << "C=/srv/q2;D=/mnt/cd"
                                                     << "";
    // The first bad entry stops parsing, and the message quotes that entry exactly as written.
    QTest::newRow("no equals") << "C:=/srv;D:/mnt"
                               << ""
                               << "Drive map entry \"D:/mnt\" has no \"=\"";
    QTest::newRow("digit") << "1:=/x"
                           << ""
                           << "Drive map entry \"1:=/x\" does not start with a drive letter";
    QTest::newRow("two letters") << "CD:=/x"
                                 << ""
                                 << "Drive map entry \"CD:=/x\" does not start with a drive letter";
    QTest::newRow("relative folder") << "C:=srv/q2"
                                     << ""
                                     << "Drive map entry \"C:=srv/q2\" does not name an absolute folder";
    QTest::newRow("no folder") << "C:="
                               << ""
                               << "Drive map entry \"C:=\" does not name an absolute folder";
    // Duplicates are found regardless of case. The message quotes the second entry as written but
    // names the drive in upper case.
    QTest::newRow("drive twice") << "C:=/a;c:=/b"
                                 << ""
                                 << "Drive map entry \"c:=/b\" maps drive C: again";
    // Text made only of blanks and empty entries fails as a whole, and the message quotes the full
    // text rather than any entry.
    QTest::newRow("nothing") << " ; "
                             << ""
                             << "Drive map \" ; \" names no drive";
}

void FileSystemTest::parseDriveMap() {
    QFETCH(QString, text);
    QFETCH(QString, map);
    QFETCH(QString, error);
    const auto parsed = FileSystem::parseDriveMap(text);
    // The error is compared first, so a failing row shows the unexpected message instead of just a
    // false flag.
    QCOMPARE(parsed.error(), error);
    QCOMPARE(parsed.ok(), error.isEmpty());
    // A failed parse must still yield an empty map, because describe of it has to match the blank
    // map column.
    QCOMPARE(describe(parsed.value()), map);
}

void FileSystemTest::wineDriveMap() {
    QTemporaryDir tmp;
    const QString prefix = tmp.filePath(QStringLiteral("wine"));
    makeWinePrefix(prefix);

    // D: stays in the map even though its link dangles, and Z: keeps "/" without gaining or losing
    // a slash. Only the three well-formed links become drives.
    const auto map = FileSystem::wineDriveMap(prefix);
    QCOMPARE(describe(map), QStringLiteral("C=%1/drive_c;D=%1/missing_d;Z=/").arg(prefix));

    // The host folder prefix/drive_c/Games lies under both C: (drive_c) and Z: ("/"). C: wins
    // because its mapping is the longer match, so the start is C:\Games.
    FileSystem fs(map, prefix + QStringLiteral("/drive_c/Games"));
    QCOMPARE(fs.currentDrive(), QChar(u'C'));
    QCOMPARE(fs.currentDirectory(), QStringLiteral("C:\\Games"));
    QVERIFY(!fs.driveAvailable(u'D'));
    QVERIFY(fs.driveAvailable(u'Z'));
    // "games" resolves to the existing "Games" folder whatever its case. The file x.cfg does not
    // exist and keeps its name as written.
    QCOMPARE(fs.hostPath(QStringLiteral("C:\\games\\x.cfg")),
             prefix + QStringLiteral("/drive_c/Games/x.cfg"));
    // Joining the root "/" with "etc" must not double the slash.
    QCOMPARE(fs.hostPath(QStringLiteral("Z:\\etc")), QStringLiteral("/etc"));
}

// The rows fix the order of precedence. An explicit map wins over the drive-map environment
// variable, which wins over WINEPREFIX, which wins over HOME/.wine. A lone Z=/ is the fallback. A
// WINEPREFIX with no dosdevices still wins over a good prefix in home and falls back to Z=/. A bad
// map fails outright rather than falling back, and its message is prefixed with where the map came
// from.
void FileSystemTest::driveMapFor_data() {
    // "@" stands for a temporary folder holding home/.wine (a Wine prefix) and nohome (an empty folder).
    QTest::addColumn<QString>("explicitMap");
    QTest::addColumn<QString>("envDrives");
    QTest::addColumn<QString>("winePrefix");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("error");

    const QString wineMap = QStringLiteral("C=@/home/.wine/drive_c;D=@/home/.wine/missing_d;Z=/");
    QTest::newRow("WINEPREFIX") << ""
                                << ""
                                << "@/home/.wine"
                                << "@/nohome" << wineMap << "";
    QTest::newRow("prefix in home") << ""
                                    << ""
                                    << ""
                                    << "@/home" << wineMap << "";
    QTest::newRow("no prefix") << ""
                               << ""
                               << ""
                               << "@/nohome"
                               << "Z=/"
                               << "";
    QTest::newRow("prefix without drives") << ""
                                           << ""
                                           << "@/nohome"
                                           << "@/home"
                                           << "Z=/"
                                           << "";
    QTest::newRow("environment map over prefix") << ""
                                                 << "C:=/srv/q2"
                                                 << "@/home/.wine"
                                                 << "@/home"
                                                 << "C=/srv/q2"
                                                 << "";
    QTest::newRow("explicit map over environment") << "D:=/mnt/cd"
                                                   << "C:=/srv/q2"
                                                   << "@/home/.wine"
                                                   << "@/home"
                                                   << "D=/mnt/cd"
                                                   << "";
    QTest::newRow("bad explicit map") << "C:/srv"
                                      << "C:=/srv/q2"
                                      << ""
                                      << "@/home"
                                      << ""
                                      << "--drives: Drive map entry \"C:/srv\" has no \"=\"";
    QTest::newRow("bad environment map")
        << ""
        << "C:=srv"
        << "@/home/.wine"
        << "@/home"
        << ""
        << "SKARNHOLD_DRIVES: Drive map entry \"C:=srv\" does not name an absolute folder";
}

void FileSystemTest::driveMapFor() {
    QFETCH(QString, explicitMap);
    QFETCH(QString, envDrives);
    QFETCH(QString, winePrefix);
    QFETCH(QString, home);
    QFETCH(QString, map);
    QFETCH(QString, error);

    QTemporaryDir tmp;
    // The text is taken by value, so replace changes a copy and the fetched strings stay intact.
    const auto at = [&](QString text) { return text.replace(u'@', tmp.path()); };
    makeWinePrefix(at(QStringLiteral("@/home/.wine")));
    QDir().mkpath(at(QStringLiteral("@/nohome")));

    // A default QProcessEnvironment is empty, so nothing from the test process's own environment
    // reaches driveMapFor. Only the variables inserted here are seen.
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), at(home));
    if (!envDrives.isEmpty())
        env.insert(QStringLiteral("SKARNHOLD_DRIVES"), envDrives);
    if (!winePrefix.isEmpty())
        env.insert(QStringLiteral("WINEPREFIX"), at(winePrefix));

    const auto result = FileSystem::driveMapFor(explicitMap, env);
    QCOMPARE(result.error(), error);
    QCOMPARE(result.ok(), error.isEmpty());
    QCOMPARE(describe(result.value()), at(map));
}

// With no working folder given, A: is passed over because its folder is missing, which makes C:
// the first available drive. For "@/c/games/q2", both C: and D: hold it, and D:'s longer mapping
// wins, giving D:\q2.
void FileSystemTest::startingDrive_data() {
    // A: is mapped to a missing folder, C: to @/c, D: to @/c/games inside it, Z: to "/".
    QTest::addColumn<QString>("workingDir");
    QTest::addColumn<QChar>("drive");
    QTest::addColumn<QString>("directory");

    QTest::newRow("inside C:") << "@/c/Quake2" << QChar(u'C') << "C:\\Quake2";
    QTest::newRow("C: root") << "@/c" << QChar(u'C') << "C:\\";
    QTest::newRow("longest mapping") << "@/c/games/q2" << QChar(u'D') << "D:\\q2";
    QTest::newRow("only Z: holds it") << "/usr" << QChar(u'Z') << "Z:\\usr";
    QTest::newRow("none given: first available") << "" << QChar(u'C') << "C:\\";
}

void FileSystemTest::startingDrive() {
    QFETCH(QString, workingDir);
    QFETCH(QChar, drive);
    QFETCH(QString, directory);

    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath(QStringLiteral("c/Quake2")));
    QDir().mkpath(tmp.filePath(QStringLiteral("c/games/q2")));
    const FileSystem::DriveMap map{{u'A', tmp.filePath(QStringLiteral("missing"))},
                                   {u'C', tmp.filePath(QStringLiteral("c"))},
                                   {u'D', tmp.filePath(QStringLiteral("c/games"))},
                                   {u'Z', QStringLiteral("/")}};
    // replace edits the fetched copy. An empty row stays empty, which stands for no working folder
    // at all.
    const FileSystem fs(map, workingDir.replace(u'@', tmp.path()));

    QCOMPARE(fs.currentDrive(), drive);
    QCOMPARE(fs.currentDirectory(), directory);
    // Each drive other than the starting one begins at its root.
    for (QChar other : fs.drives())
        if (other != drive)
            QCOMPARE(fs.currentDirectory(other), QString(other) + QStringLiteral(":\\"));
}

// Drive letters are accepted in either case. A failed change of drive leaves the current drive and
// directory as they were.
void FileSystemTest::unavailableDrive() {
    TempDrive c;
    c.mkdir(QStringLiteral("Quake2"));
    QTemporaryDir tmp;
    const QString missing = tmp.filePath(QStringLiteral("cdrom"));
    FileSystem fs({{u'C', c.root}, {u'E', missing}});
    QVERIFY(fs.setCurrentDirectory(QStringLiteral("C:\\Quake2")));

    // drives() lists every mapped drive in letter order, including one whose folder is missing.
    QCOMPARE(fs.drives(), (QList<QChar>{u'C', u'E'}));
    QVERIFY(fs.driveAvailable(u'c'));
    QVERIFY(!fs.driveAvailable(u'E'));

    const Status unavailable = fs.setCurrentDrive(u'e');
    QVERIFY(!unavailable);
    // An unavailable drive is reported with the host folder that is missing. A letter that was
    // never mapped gets a different message, checked next.
    QCOMPARE(unavailable.error(), QStringLiteral("Drive E: is unavailable: %1 does not exist").arg(missing));
    const Status unmapped = fs.setCurrentDrive(u'Q');
    QVERIFY(!unmapped);
    QCOMPARE(unmapped.error(), QStringLiteral("Drive Q: is not mapped"));

    QCOMPARE(fs.currentDrive(), QChar(u'C'));
    QCOMPARE(fs.currentDirectory(), QStringLiteral("C:\\Quake2"));
}

void FileSystemTest::currentDirectoryPerDrive() {
    // The steps below need C:\Quake2\eraser as a folder and C:\Quake2\quake2.exe as a file.
    TwoDrives t;
    makeGameFolder(t.c);
    t.d.mkdir(QStringLiteral("maps"));
    // Saved so that the last check proves FileSystem keeps its own current directories and never
    // changes the process's.
    const QString processDir = QDir::currentPath();

    QCOMPARE(t.fs.currentDrive(), QChar(u'C'));
    // A rooted path is resolved against the current drive. The relative "eraser" is then resolved
    // against the new directory.
    QVERIFY(t.fs.setCurrentDirectory(QStringLiteral("\\Quake2")));
    QVERIFY(t.fs.setCurrentDirectory(QStringLiteral("eraser")));
    QCOMPARE(t.fs.currentDirectory(), QStringLiteral("C:\\Quake2\\eraser"));

    // Like ChDir: naming another drive's folder sets that drive's directory but keeps the current drive.
    QVERIFY(t.fs.setCurrentDirectory(QStringLiteral("D:\\maps")));
    QCOMPARE(t.fs.currentDrive(), QChar(u'C'));
    QCOMPARE(t.fs.currentDirectory(), QStringLiteral("C:\\Quake2\\eraser"));

    QVERIFY(t.fs.setCurrentDrive(u'd'));
    QCOMPARE(t.fs.currentDrive(), QChar(u'D'));
    QCOMPARE(t.fs.currentDirectory(), QStringLiteral("D:\\maps"));
    // ".." from D:\maps steps up to the root D:\.
    QVERIFY(t.fs.setCurrentDirectory(QStringLiteral("..")));
    QCOMPARE(t.fs.currentDirectory(), QStringLiteral("D:\\"));

    QVERIFY(t.fs.setCurrentDrive(u'C'));
    QCOMPARE(t.fs.currentDirectory(), QStringLiteral("C:\\Quake2\\eraser"));
    QCOMPARE(t.fs.currentDirectory(u'd'), QStringLiteral("D:\\"));

    // "..\Nope" is resolved against C:\Quake2\eraser before the error is built, so the message
    // names C:\Quake2\Nope. The error text comes from the host's errno description.
    const Status missing = t.fs.setCurrentDirectory(QStringLiteral("..\\Nope"));
    QCOMPARE(missing.error(), QStringLiteral("Cannot change to C:\\Quake2\\Nope: No such file or directory"));
    const Status file = t.fs.setCurrentDirectory(QStringLiteral("C:\\Quake2\\quake2.exe"));
    QCOMPARE(file.error(), QStringLiteral("Cannot change to C:\\Quake2\\quake2.exe: Not a directory"));
    // Neither failed change moved the current directory.
    QCOMPARE(t.fs.currentDirectory(), QStringLiteral("C:\\Quake2\\eraser"));

    QCOMPARE(QDir::currentPath(), processDir);
}

// The rows show that absolutePath works on the text alone. "above the root" stops at C:\.
// "slashes" keeps the case as typed. An unmapped drive with no directory of its own resolves from
// its root. An empty path gives the current directory.
void FileSystemTest::absolutePath_data() {
    // Current: C: with C:\Quake2, and D:\maps on D:.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("absolute");

    QTest::newRow("relative") << "eraser"
                              << "C:\\Quake2\\eraser";
    QTest::newRow("dots") << "eraser\\..\\baseq2\\.\\pak0.pak"
                          << "C:\\Quake2\\baseq2\\pak0.pak";
    QTest::newRow("above the root") << "..\\..\\..\\x"
                                    << "C:\\x";
    QTest::newRow("rooted") << "\\Games"
                            << "C:\\Games";
    QTest::newRow("drive-relative, current drive") << "C:foo"
                                                   << "C:\\Quake2\\foo";
    QTest::newRow("drive-relative, other drive") << "d:foo\\..\\bar"
                                                 << "D:\\maps\\bar";
    QTest::newRow("drive alone") << "D:"
                                 << "D:\\maps";
    QTest::newRow("drive root") << "d:\\"
                                << "D:\\";
    QTest::newRow("slashes") << "c:/quake2//eraser/"
                             << "C:\\quake2\\eraser";
    QTest::newRow("slash alone") << "/"
                                 << "C:\\";
    QTest::newRow("unmapped drive") << "E:x"
                                    << "E:\\x";
    QTest::newRow("empty") << ""
                           << "C:\\Quake2";
}

void FileSystemTest::absolutePath() {
    QFETCH(QString, path);
    QFETCH(QString, absolute);
    TwoDrives t;
    makeGameFolder(t.c);
    t.d.mkdir(QStringLiteral("maps"));
    // Setting D:\maps while C: is current gives D: its own directory, which the drive-relative
    // rows resolve against, while C: stays current.
    QVERIFY(t.fs.setCurrentDirectory(QStringLiteral("C:\\Quake2")));
    QVERIFY(t.fs.setCurrentDirectory(QStringLiteral("D:\\maps")));
    QCOMPARE(t.fs.absolutePath(path), absolute);
}

// The host column is relative to the C: root, and an empty value means the root itself. An empty
// content column means isFile must be false.
void FileSystemTest::hostPath_data() {
    // On C:\: Quake2\eraser\bots.cfg, maps.txt and MAPS.TXT.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("host"); // below C:'s folder; "-" when there is none
    QTest::addColumn<QString>("content");

    // The relative path resolves against the current directory, which was set as C:\QUAKE2. Each
    // component then matches its existing host name regardless of case.
    QTest::newRow("other case") << "EraSer\\BOTS.CFG"
                                << "/Quake2/eraser/bots.cfg"
                                << "bots";
    // When maps.txt and MAPS.TXT both exist, the name that matches exactly is chosen over the
    // other-case one.
    QTest::newRow("exact name first (lower)") << "c:/quake2/eraser/maps.txt"
                                              << "/Quake2/eraser/maps.txt"
                                              << "lower";
    QTest::newRow("exact name first (upper)") << "C:\\Quake2\\eraser\\MAPS.TXT"
                                              << "/Quake2/eraser/MAPS.TXT"
                                              << "upper";
    // Existing folders take their real host case, and the missing final name keeps the case it was
    // written in.
    QTest::newRow("new file kept as written") << "C:\\QUAKE2\\ERASER\\New.cfg"
                                              << "/Quake2/eraser/New.cfg"
                                              << "";
    // Once a component is missing, it and every component after it are kept as written.
    QTest::newRow("missing folder kept as written") << "C:\\Quake2\\Nope\\Sub\\x.TXT"
                                                    << "/Quake2/Nope/Sub/x.TXT"
                                                    << "";
    QTest::newRow("root") << "C:\\"
                          << ""
                          << "";
    QTest::newRow("unmapped drive") << "Q:\\x"
                                    << "-"
                                    << "";
}

void FileSystemTest::hostPath() {
    QFETCH(QString, path);
    QFETCH(QString, host);
    QFETCH(QString, content);
    TempDrive c;
    c.write(QStringLiteral("Quake2\\eraser\\bots.cfg"), "bots\r\n");
    c.write(QStringLiteral("Quake2\\eraser\\maps.txt"), "lower\r\n");
    c.write(QStringLiteral("Quake2\\eraser\\MAPS.TXT"), "upper\r\n");
    FileSystem fs({{u'C', c.root}});
    QVERIFY(fs.setCurrentDirectory(QStringLiteral("C:\\QUAKE2")));

    // "-" stands for a null result, which hostPath gives for an unmapped drive.
    QCOMPARE(fs.hostPath(path), host == QLatin1String("-") ? QString() : c.root + host);
    QCOMPARE(fs.isFile(path), !content.isEmpty());
    // readLines strips the CR LF, so each file here reads back as a single line equal to its
    // content column.
    if (!content.isEmpty())
        QCOMPARE(fs.readLines(path).value(), QStringList{content});
}

void FileSystemTest::writeThroughOtherCaseReplacesFile() {
    TempDrive c;
    c.write(QStringLiteral("Quake2\\eraser\\bots.cfg"), "old\r\n");
    FileSystem fs({{u'C', c.root}});

    // A folder is matched regardless of case, but a file is not a directory. exists matches whole
    // names only, so "Bots.cf" does not match bots.cfg.
    QVERIFY(fs.isDirectory(QStringLiteral("c:\\QUAKE2\\Eraser")));
    QVERIFY(!fs.isDirectory(QStringLiteral("c:\\QUAKE2\\Eraser\\Bots.cfg")));
    QVERIFY(fs.exists(QStringLiteral("c:\\QUAKE2\\Eraser\\Bots.cfg")));
    QVERIFY(!fs.exists(QStringLiteral("c:\\QUAKE2\\Eraser\\Bots.cf")));

    // Writing under another case must replace bots.cfg in place. The listing check proves no
    // second, upper-case file was created.
    QVERIFY(fs.writeLines(QStringLiteral("C:\\QUAKE2\\ERASER\\BOTS.CFG"), {QStringLiteral("new")}));
    QCOMPARE(hostNames(c.host(QStringLiteral("Quake2\\eraser"))), QStringList{QStringLiteral("bots.cfg")});
    QCOMPARE(c.read(QStringLiteral("Quake2\\eraser\\bots.cfg")), QByteArray("new\r\n"));
}

// Matching ignores case, and a dot file is listed like any other. "*.*" also matches noext, a name
// with no dot. ";" separates several patterns, and "?" stands for exactly one character. The
// dangling link gone.bat is never listed. Sub.bat/ coming after beta.bat rules out a plain
// case-sensitive byte sort.
void FileSystemTest::list_data() {
    // C:\Quake2\Batches holds Alpha.BAT, beta.bat, gamma.txt, noext, .hidden.bat, the folders Sub.bat and
    // Delta, and gone.bat, a link to nothing.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<ListFilter>("filter");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("files by extension")
        << "*.bat" << ListFilter::Files << QStringList{".hidden.bat", "Alpha.BAT", "beta.bat"};
    QTest::newRow("upper-case pattern, folders too")
        << "*.BAT" << ListFilter::Both << QStringList{".hidden.bat", "Alpha.BAT", "beta.bat", "Sub.bat/"};
    QTest::newRow("folders only") << "*" << ListFilter::Directories << QStringList{"Delta/", "Sub.bat/"};
    QTest::newRow("star dot star") << "*.*" << ListFilter::Files
                                   << QStringList{".hidden.bat", "Alpha.BAT", "beta.bat", "gamma.txt",
                                                  "noext"};
    QTest::newRow("question mark") << "?ETA.*" << ListFilter::Both << QStringList{"beta.bat"};
    QTest::newRow("several patterns") << "*.pcx;*.TXT" << ListFilter::Files << QStringList{"gamma.txt"};
    QTest::newRow("prefix") << "a*" << ListFilter::Both << QStringList{"Alpha.BAT"};
    QTest::newRow("single name") << "NOEXT" << ListFilter::Files << QStringList{"noext"};
    QTest::newRow("no match") << "*.pcx" << ListFilter::Both << QStringList{};
}

void FileSystemTest::list() {
    QFETCH(QString, pattern);
    QFETCH(ListFilter, filter);
    QFETCH(QStringList, names);
    TempDrive c;
    for (const char* name : {"Alpha.BAT", "beta.bat", "gamma.txt", "noext", ".hidden.bat"})
        c.write(QStringLiteral("Quake2\\Batches\\") + QLatin1String(name), "x");
    c.mkdir(QStringLiteral("Quake2\\Batches\\Sub.bat"));
    c.mkdir(QStringLiteral("Quake2\\Batches\\Delta"));
    makeLink(QStringLiteral("nowhere"), c.host(QStringLiteral("Quake2\\Batches\\gone.bat")));
    FileSystem fs({{u'C', c.root}});

    // The folder is named in a case that differs from the host folder's.
    const auto listing = fs.list(QStringLiteral("c:\\quake2\\BATCHES"), pattern, filter);
    QVERIFY2(listing.ok(), qPrintable(listing.error()));
    QCOMPARE(describe(listing.value()), names);
    // No DOSATTRIB is set in this folder, so an entry counts as hidden exactly when its name
    // starts with a dot.
    for (const DirEntry& e : listing.value())
        QCOMPARE(e.isHidden, e.name.startsWith(u'.'));
}

void FileSystemTest::listErrors() {
    TempDrive c;
    makeGameFolder(c);
    FileSystem fs({{u'C', c.root}});
    // Each message quotes the path as it was given, then gives the host errno text or the
    // drive-mapping reason.
    QCOMPARE(fs.list(QStringLiteral("C:\\Nope")).error(),
             QStringLiteral("Cannot list C:\\Nope: No such file or directory"));
    QCOMPARE(fs.list(QStringLiteral("C:\\QUAKE2\\quake2.exe")).error(),
             QStringLiteral("Cannot list C:\\QUAKE2\\quake2.exe: Not a directory"));
    QCOMPARE(fs.list(QStringLiteral("R:\\")).error(),
             QStringLiteral("Cannot list R:\\: Drive R: is not mapped"));
}

// Each of CR LF, CR and LF ends a line, and CR LF counts as one end. LF followed by CR is two
// ends, so "a\n\rb" holds an empty line. A final terminator is optional. An empty file has no
// lines, while "\r\n" is one empty line. Tabs and blanks inside a line are kept.
void FileSystemTest::readLineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    const QStringList ab{"a", "b"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << ab;
    QTest::newRow("CR") << QByteArray("a\rb\r") << ab;
    QTest::newRow("LF") << QByteArray("a\nb\n") << ab;
    QTest::newRow("no final terminator") << QByteArray("a\r\nb") << ab;
    QTest::newRow("empty lines") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
    // "a\n" ends "a", then "\r\n" ends an empty line, so the bytes give three lines.
    QTest::newRow("LF then CR LF") << QByteArray("a\n\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("CR then CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("tabs and blanks kept") << QByteArray(" \tx \r\n") << QStringList{" \tx "};
}

void FileSystemTest::readLineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    TempDrive c;
    c.write(QStringLiteral("chat.txt"), bytes);
    FileSystem fs({{u'C', c.root}});
    const auto read = fs.readLines(QStringLiteral("C:\\CHAT.TXT"));
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read.value(), lines);
}

// The code points follow the Windows-1252 table. The bytes that table leaves unassigned, tested
// here with 0x81 and 0x9D, map to the C1 code point of the same value, so decoding never loses a
// byte. From 0xA0 upward, byte and code point are equal.
void FileSystemTest::cp1252Bytes_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");

    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("S caron") << 0x8A << 0x0160;
    QTest::newRow("Z caron") << 0x8E << 0x017D;
    QTest::newRow("left quote") << 0x91 << 0x2018;
    QTest::newRow("en dash") << 0x96 << 0x2013;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("unassigned 0x81") << 0x81 << 0x0081;
    QTest::newRow("unassigned 0x9D") << 0x9D << 0x009D;
    QTest::newRow("no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("e acute") << 0xE9 << 0x00E9;
    QTest::newRow("y diaeresis") << 0xFF << 0x00FF;
    QTest::newRow("ASCII") << 0x41 << 0x0041;
}

void FileSystemTest::cp1252Bytes() {
    QFETCH(int, byte);
    QFETCH(int, unicode);
    const QByteArray bytes(1, char(byte));
    // Built from char16_t so that values above 0xFF are not cut to a single byte.
    const QString text{QChar(char16_t(unicode))};
    QCOMPARE(FileSystem::decode(bytes), text);
    QCOMPARE(FileSystem::encode(text), bytes);
}

// The byte count, and encode's exact reversal for every one of the 256 values, prove that decode
// gives one character per byte and no two bytes share a character.
void FileSystemTest::everyByteRoundTrips() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = FileSystem::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(FileSystem::encode(text), all);
}

void FileSystemTest::unencodable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Each code point that cannot be encoded becomes one "?".
    QTest::newRow("CJK") << QStringLiteral("q\u65E5\u672Cq") << QByteArray("q??q");
    // A surrogate pair is one code point, so it becomes a single "?", not two.
    QTest::newRow("outside the BMP is one character") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    // U+0080 has no byte, because 0x80 already stands for the euro sign. This proves encode is not
    // a plain Latin-1 conversion.
    QTest::newRow("C1 control that 1252 uses for the euro") << QStringLiteral("\u0080") << QByteArray("?");
    QTest::newRow("L stroke") << QStringLiteral("\u0141") << QByteArray("?");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
}

void FileSystemTest::unencodable() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(FileSystem::encode(text), bytes);
}

void FileSystemTest::writeLinesBytes() {
    TempDrive c;
    // The old content is 200 bytes, longer than the new lines, so a leftover tail would show in
    // the comparison below.
    c.write(QStringLiteral("eraser\\bots.cfg"), QByteArray(200, 'x'));
    ::chmod(QFile::encodeName(c.host(QStringLiteral("eraser\\bots.cfg"))).constData(), 0640);
    FileSystem fs({{u'C', c.root}});

    // Every line gets CR LF, the last one included, and an empty line becomes a bare CR LF. é
    // encodes to 0xE9, € to 0x80, and 日 to "?".
    QVERIFY(fs.writeLines(QStringLiteral("C:\\eraser\\bots.cfg"),
                          {QStringLiteral("first"), QString(), QStringLiteral("caf\u00E9 \u20AC"),
                           QStringLiteral("\u65E5 ok")}));
    QCOMPARE(c.read(QStringLiteral("eraser\\bots.cfg")), QByteArray("first\r\n\r\ncaf\xE9 \x80\r\n? ok\r\n"));
    QCOMPARE(fs.readLines(QStringLiteral("C:\\eraser\\bots.cfg")).value(),
             (QStringList{"first", "", QStringLiteral("caf\u00E9 \u20AC"), "? ok"}));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(c.host(QStringLiteral("eraser\\bots.cfg"))).constData(), &st), 0);
    // The rewritten file keeps the 0640 permission bits it had before the write.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));

    // An empty list still creates the file, with zero bytes.
    QVERIFY(fs.writeLines(QStringLiteral("C:\\eraser\\empty.txt"), {}));
    QVERIFY(fs.isFile(QStringLiteral("C:\\eraser\\empty.txt")));
    QCOMPARE(c.read(QStringLiteral("eraser\\empty.txt")), QByteArray());

    // writeBytes writes exactly what it is given. The LF is not turned into CR LF, and the
    // embedded NUL survives.
    QVERIFY(fs.writeBytes(QStringLiteral("C:\\eraser\\raw.bin"), QByteArray("a\nb\0c", 5)));
    QCOMPARE(c.read(QStringLiteral("eraser\\raw.bin")), QByteArray("a\nb\0c", 5));

    // No temporary file is left beside the targets.
    QCOMPARE(hostNames(c.host(QStringLiteral("eraser"))), (QStringList{"bots.cfg", "empty.txt", "raw.bin"}));
}

// The inode tells a replacement apart from a file left untouched. "same size, other bytes" proves
// the comparison looks at content, not just length. An empty list differs from the one-line file
// and replaces it.
void FileSystemTest::sameBytesLeaveFileAlone_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("same bytes") << QStringList{"cmd lag 1"} << false;
    QTest::newRow("same size, other bytes") << QStringList{"cmd lag 2"} << true;
    QTest::newRow("longer") << QStringList{"cmd lag 1", "join Red"} << true;
    QTest::newRow("empty") << QStringList{} << true;
}

void FileSystemTest::sameBytesLeaveFileAlone() {
    QFETCH(QStringList, lines);
    QFETCH(bool, replaced);
    TempDrive c;
    c.write(QStringLiteral("eraser\\launcher.cfg"), "cmd lag 1\r\n");
    const QByteArray host = QFile::encodeName(c.host(QStringLiteral("eraser\\launcher.cfg")));
    const auto inode = [&] {
        struct stat st;
        // A failed stat yields inode 0.
        return ::stat(host.constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    FileSystem fs({{u'C', c.root}});

    QVERIFY(fs.writeLines(QStringLiteral("C:\\ERASER\\launcher.cfg"), lines));
    QByteArray expected;
    for (const QString& line : lines)
        expected += line.toLatin1() + "\r\n";
    QCOMPARE(c.read(QStringLiteral("eraser\\launcher.cfg")), expected);
    // A replaced file is a new one; a file that already held the bytes is the one that was there.
    QCOMPARE(inode() != before, replaced);
    QCOMPARE(hostNames(c.host(QStringLiteral("eraser"))), QStringList{QStringLiteral("launcher.cfg")});
}

// The relative path resolves from C:\, so the message shows it made absolute. The unmapped drive's
// letter is upper-cased in the message.
void FileSystemTest::failedWrite_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");

    QTest::newRow("target is a folder") << "C:\\Quake2\\ERASER"
                                        << "Cannot write C:\\Quake2\\ERASER: Is a directory";
    QTest::newRow("parent is a file") << "Quake2\\quake2.exe\\launcher.cfg"
                                      << "Cannot write C:\\Quake2\\quake2.exe\\launcher.cfg: Not a directory";
    QTest::newRow("parent is missing")
        << "C:\\Quake2\\Missing\\launcher.cfg"
        << "Cannot write C:\\Quake2\\Missing\\launcher.cfg: No such file or directory";
    QTest::newRow("unmapped drive") << "q:\\launcher.cfg"
                                    << "Cannot write Q:\\launcher.cfg: Drive Q: is not mapped";
}

void FileSystemTest::failedWrite() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    TempDrive c;
    makeGameFolder(c, QStringLiteral("C:\\Quake2"), {true, true, false, false});
    c.write(QStringLiteral("Quake2\\eraser\\bots.cfg"), "old bots\r\n");
    FileSystem fs({{u'C', c.root}});
    // Snapshot of the game folder, so the checks below prove a failed write creates and leaves
    // nothing.
    const QStringList before = hostNames(c.host(QStringLiteral("Quake2")));

    const Status written = fs.writeLines(path, {QStringLiteral("new")});
    QVERIFY(!written);
    QCOMPARE(written.error(), error);
    // writeBytes fails the same way, with the same message.
    QCOMPARE(fs.writeBytes(path, "new").error(), error);

    QCOMPARE(hostNames(c.host(QStringLiteral("Quake2"))), before);
    QCOMPARE(hostNames(c.host(QStringLiteral("Quake2\\eraser"))), QStringList{QStringLiteral("bots.cfg")});
    // The file named as a parent in one row must keep its two bytes.
    QCOMPARE(c.read(QStringLiteral("Quake2\\quake2.exe")), QByteArray("MZ"));
    QCOMPARE(c.read(QStringLiteral("Quake2\\eraser\\bots.cfg")), QByteArray("old bots\r\n"));
}

void FileSystemTest::failedWriteKeepsOldFile() {
    // A file size limit makes the write fail halfway, even for root.
    TempDrive c;
    const QByteArray old = "old bots\r\n";
    c.write(QStringLiteral("Quake2\\eraser\\bots.cfg"), old);
    FileSystem fs({{u'C', c.root}});

    // The old limit is saved so the guard can put it back.
    rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored before the limit is lowered, so going past the limit makes the write fail
    // with EFBIG instead of killing the test process.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // 4096 bytes is far below the 65536 being written, so the write fails partway through.
    limited.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The guard undoes the limit and the signal handler even when a failed QCOMPARE returns early.
    // Without it, later slots would run under the 4096-byte limit.
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);
    });

    const Status written =
        fs.writeBytes(QStringLiteral("C:\\Quake2\\Eraser\\bots.cfg"), QByteArray(65536, 'x'));
    QVERIFY(!written);
    QCOMPARE(written.error(), QStringLiteral("Cannot write C:\\Quake2\\Eraser\\bots.cfg: File too large"));
    // The old content survives and no partial temporary file remains. So the new bytes must go to
    // a separate file that only replaces the target on success.
    QCOMPARE(c.read(QStringLiteral("Quake2\\eraser\\bots.cfg")), old);
    QCOMPARE(hostNames(c.host(QStringLiteral("Quake2\\eraser"))), QStringList{QStringLiteral("bots.cfg")});
}

void FileSystemTest::writeThroughLink() {
    // A linked file is rewritten where it lives, and the link stays.
    TempDrive c;
    c.write(QStringLiteral("shared\\bots.cfg"), "old\r\n");
    makeLink(QStringLiteral("../shared/bots.cfg"), c.host(QStringLiteral("eraser\\bots.cfg")));
    FileSystem fs({{u'C', c.root}});

    // The write follows the link to shared/bots.cfg. The link itself stays a link rather than
    // being replaced by a regular file.
    QVERIFY(fs.writeLines(QStringLiteral("C:\\eraser\\bots.cfg"), {QStringLiteral("new")}));
    QVERIFY(QFileInfo(c.host(QStringLiteral("eraser\\bots.cfg"))).isSymLink());
    QCOMPARE(c.read(QStringLiteral("shared\\bots.cfg")), QByteArray("new\r\n"));
    // Nothing is left beside the real target in shared after the write.
    QCOMPARE(hostNames(c.host(QStringLiteral("shared"))), QStringList{QStringLiteral("bots.cfg")});
}

void FileSystemTest::removeFile() {
    TempDrive c;
    makeGameFolder(c);
    c.write(QStringLiteral("Quake2\\skarnhld.bat"), "@echo off\r\n");
    FileSystem fs({{u'C', c.root}});

    // The name is matched regardless of case.
    QVERIFY(fs.removeFile(QStringLiteral("C:\\QUAKE2\\SKARNHLD.BAT")));
    QVERIFY(!QFileInfo::exists(c.host(QStringLiteral("Quake2\\skarnhld.bat"))));

    // A second delete finds nothing and reports the host's ENOENT text.
    QCOMPARE(fs.removeFile(QStringLiteral("C:\\Quake2\\skarnhld.bat")).error(),
             QStringLiteral("Cannot delete C:\\Quake2\\skarnhld.bat: No such file or directory"));
    // A folder is refused, and the check that follows shows its content is untouched.
    QCOMPARE(fs.removeFile(QStringLiteral("C:\\Quake2\\eraser")).error(),
             QStringLiteral("Cannot delete C:\\Quake2\\eraser: Is a directory"));
    QVERIFY(QFileInfo(c.host(QStringLiteral("Quake2\\eraser\\pak0.pak"))).isFile());
}

void FileSystemTest::hidden() {
    TempDrive c;
    c.write(QStringLiteral("Quake2\\skarnhld.bat"), "@echo off\r\n");
    c.write(QStringLiteral("Quake2\\readonly.bat"), "x");
    c.write(QStringLiteral("Quake2\\.profile"), "x");
    c.write(QStringLiteral("Quake2\\plain.bat"), "x");
    const QString bat = c.host(QStringLiteral("Quake2\\skarnhld.bat"));
    const QString readOnly = c.host(QStringLiteral("Quake2\\readonly.bat"));
    FileSystem fs({{u'C', c.root}});

    // A dot name counts as hidden without any attribute.
    QVERIFY(fs.isHidden(QStringLiteral("C:\\Quake2\\.PROFILE")));
    QVERIFY(!fs.isHidden(QStringLiteral("C:\\Quake2\\plain.bat")));
    // The message uses the verb "hide" and the host errno text.
    QCOMPARE(fs.setHidden(QStringLiteral("C:\\Quake2\\nope.bat")).error(),
             QStringLiteral("Cannot hide C:\\Quake2\\nope.bat: No such file or directory"));

    // The attribute is written on readonly.bat, which also serves as a probe for support. Without
    // user attributes, setHidden must still succeed, and only ENOTSUP counts as a sign that they
    // are missing.
    if (::setxattr(QFile::encodeName(readOnly).constData(), "user.DOSATTRIB", "0x1", 3, 0) != 0) {
        QCOMPARE(errno, ENOTSUP);
        QVERIFY(fs.setHidden(QStringLiteral("C:\\Quake2\\skarnhld.bat")));
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    }

    QVERIFY(fs.setHidden(QStringLiteral("c:\\quake2\\SKARNHLD.BAT")));
    // With no earlier attribute, the mark is the text "0x2".
    QCOMPARE(dosAttrib(bat), QByteArray("0x2"));
    QVERIFY(fs.isHidden(QStringLiteral("C:\\Quake2\\skarnhld.bat")));

    QVERIFY(fs.setHidden(QStringLiteral("C:\\Quake2\\readonly.bat")));
    // setHidden adds its bit to the existing 0x1, giving "0x3", rather than overwriting the value.
    QCOMPARE(dosAttrib(readOnly), QByteArray("0x3"));

    const auto listing = fs.list(QStringLiteral("C:\\Quake2"), QStringLiteral("*.bat"));
    QCOMPARE(describe(listing.value()), (QStringList{"plain.bat", "readonly.bat", "skarnhld.bat"}));
    QCOMPARE(listing.value()[0].isHidden, false);
    // Entries are in name order. plain.bat has no mark, while the other two carry the attribute
    // set above.
    QCOMPARE(listing.value()[1].isHidden, true);
    QCOMPARE(listing.value()[2].isHidden, true);
}

void FileSystemTest::hiddenWriteIsMarked() {
    TempDrive c;
    c.mkdir(QStringLiteral("Quake2"));
    const QString bat = c.host(QStringLiteral("Quake2\\skarnhld.bat"));
    FileSystem fs({{u'C', c.root}});
    // The write happens before attribute support is probed, so a hidden write must succeed even on
    // a file system without user attributes.
    QVERIFY(fs.writeLines(QStringLiteral("C:\\Quake2\\skarnhld.bat"), {"cd C:\\Quake2"},
                          FileSystem::Mark::Hidden));
    const QString probe = c.host(QStringLiteral("Quake2\\probe"));
    writeHostFile(probe, "x");
    // The probe is a separate file, so its attribute cannot be confused with the one on the
    // written file.
    if (::setxattr(QFile::encodeName(probe).constData(), "user.DOSATTRIB", "0x0", 3, 0) != 0)
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    QFile::remove(probe);
    QCOMPARE(dosAttrib(bat), QByteArray("0x2"));
    QCOMPARE(readHostFile(bat), QByteArray("cd C:\\Quake2\r\n"));
    // The same bytes again: the file is left alone, and still marked.
    QVERIFY(::setxattr(QFile::encodeName(bat).constData(), "user.DOSATTRIB", "0x20", 4, 0) == 0);
    QVERIFY(fs.writeLines(QStringLiteral("C:\\Quake2\\skarnhld.bat"), {"cd C:\\Quake2"},
                          FileSystem::Mark::Hidden));
    // "0x22" shows the hidden bit was added to the existing value even though the content was not
    // rewritten.
    QCOMPARE(dosAttrib(bat), QByteArray("0x22"));
    QCOMPARE(hostNames(c.host(QStringLiteral("Quake2"))), QStringList{"skarnhld.bat"});
}

// Each row must be refused without reading any content: a FIFO, a link to a character device that
// never ends, and a regular file one byte over MaxTextFileBytes.
void FileSystemTest::specialFilesAreRefusedAtOnce_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "fifo"
                          << "it is not a regular file";
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "it is not a regular file";
    QTest::newRow("larger than the cap") << "large"
                                         << "it is larger than 4194304 bytes";
}

void FileSystemTest::specialFilesAreRefusedAtOnce() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TempDrive c;
    c.mkdir(QStringLiteral("Quake2\\eraser"));
    const QString chat = c.host(QStringLiteral("Quake2\\eraser\\chat.txt"));
    const QByteArray name = QFile::encodeName(chat);
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
    else if (kind == QLatin1String("zero"))
        makeLink(QStringLiteral("/dev/zero"), chat);
    else
        QVERIFY(::truncate((writeHostFile(chat, "-Hello\r\n"), name.constData()),
                           FileSystem::MaxTextFileBytes + 1) == 0);
    FileSystem fs({{u'C', c.root}});

    // A FIFO nobody writes to would block an open for ever: the read must come back, refused.
    const auto lines = fs.readLines(QStringLiteral("C:\\Quake2\\eraser\\chat.txt"));
    QCOMPARE(lines.error(), QStringLiteral("Cannot read C:\\Quake2\\eraser\\chat.txt: ") + reason);
}

void FileSystemTest::staleTemporariesAreRemoved() {
    TempDrive c;
    c.mkdir(QStringLiteral("Quake2\\eraser"));
    const QString folder = c.host(QStringLiteral("Quake2\\eraser"));
    // Writes a file, then sets both its access and modification times the given number of seconds
    // into the past. Flags 0 means the times are set on the file a link points to.
    const auto age = [&](const char* name, int seconds) {
        const QString path = folder + u'/' + QLatin1String(name);
        writeHostFile(path, "left over");
        const struct timespec when[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), when, 0) == 0);
    };
    // Names of the form ".<name>.<eight hex digits>.tmp" in the folder being written are treated
    // as the writer's temporaries. Such a file 120 seconds old is removed, while one 5 seconds old
    // is kept, so the age cutoff lies between the two.
    age(".launcher.cfg.0a1b2c3d.tmp", 120); // ours, cut short by a kill two minutes ago
    age(".bots.cfg.00ff00ff.tmp", 120);     // ours, of another file in the folder
    age(".maps.txt.12345678.tmp", 5);       // ours, but a write may still own it
    age(".notes.tmp", 120);                 // not our pattern
    age("backup.0a1b2c3d.tmp", 120);        // not hidden: not ours
    FileSystem fs({{u'C', c.root}});

    // The stale files are cleared during this write, even though none of them belongs to
    // launcher.cfg.
    QVERIFY(fs.writeLines(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"), {"cmd lag 1"}));
    QCOMPARE(hostNames(folder),
             (QStringList{".maps.txt.12345678.tmp", ".notes.tmp", "backup.0a1b2c3d.tmp", "launcher.cfg"}));
}

// These rows run the mapping backwards. "name that only starts like a drive" proves that a mapping
// only matches at a path component boundary. The dots and the trailing slash are resolved before
// matching.
void FileSystemTest::windowsPath_data() {
    // C: is @/drive_c, D: is @/drive_c/games inside it, Z: is "/".
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("windows");

    QTest::newRow("inside C:") << "@/drive_c/Quake2/eraser"
                               << "C:\\Quake2\\eraser";
    QTest::newRow("C: root") << "@/drive_c"
                             << "C:\\";
    QTest::newRow("trailing slash") << "@/drive_c/Quake2/"
                                    << "C:\\Quake2";
    QTest::newRow("dots") << "@/drive_c/Quake2/../baseq2/./x"
                          << "C:\\baseq2\\x";
    // Both C: and D: hold this path, and D:'s longer mapping wins.
    QTest::newRow("longest mapping") << "@/drive_c/games/q2/x.bsp"
                                     << "D:\\q2\\x.bsp";
    QTest::newRow("longest mapping's root") << "@/drive_c/games"
                                            << "D:\\";
    QTest::newRow("name that only starts like a drive") << "@/drive_c/gamesx"
                                                        << "C:\\gamesx";
    QTest::newRow("only Z: holds it") << "/etc/passwd"
                                      << "Z:\\etc\\passwd";
    QTest::newRow("Z: root") << "/"
                             << "Z:\\";
}

void FileSystemTest::windowsPath() {
    QFETCH(QString, host);
    QFETCH(QString, windows);
    QTemporaryDir tmp;
    const auto at = [&](QString text) { return text.replace(u'@', tmp.path()); };
    const FileSystem fs({{u'C', at(QStringLiteral("@/drive_c"))},
                         {u'D', at(QStringLiteral("@/drive_c/games"))},
                         {u'Z', QStringLiteral("/")}});
    QCOMPARE(fs.windowsPath(at(host)), windows);

    // Without Z:, a host path outside every drive has no Windows form, and the result is a null
    // string.
    if (windows.startsWith(u'Z')) {
        const FileSystem withoutZ({{u'C', at(QStringLiteral("@/drive_c"))}});
        QCOMPARE(withoutZ.windowsPath(at(host)), QString());
    }
}

void FileSystemTest::windowsPathThroughLinkedFolder() {
    // The drive names a link; the host path (say, the process's working folder) names the real folder.
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath(QStringLiteral("real/Quake2")));
    makeLink(tmp.filePath(QStringLiteral("real")), tmp.filePath(QStringLiteral("link")));
    // The drive is given through a link, while the working folder is given as the canonical,
    // link-free path. C:\Quake2 is found only if both are resolved before they are compared.
    const FileSystem fs({{u'C', tmp.filePath(QStringLiteral("link"))}},
                        QFileInfo(tmp.filePath(QStringLiteral("real/Quake2"))).canonicalFilePath());
    QCOMPARE(fs.currentDrive(), QChar(u'C'));
    QCOMPARE(fs.currentDirectory(), QStringLiteral("C:\\Quake2"));
    // The path is built through tmp rather than the link, and still maps through C:.
    QCOMPARE(fs.windowsPath(tmp.filePath(QStringLiteral("real/Quake2/eraser"))),
             QStringLiteral("C:\\Quake2\\eraser"));
}

// Runs the slots with a QCoreApplication and no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(FileSystemTest)
#include "tst_filesystem.moc"
