/*
 * Turns a launch plan into shell-quoted command text, compares the plan's drives with a Wine
 * prefix's drive links, adds missing links, words each disagreement, and reads a Windows program's
 * headers to tell 32-bit from 64-bit. checkDriveAgreement yields the findings that addDriveLinks
 * and describeDriveFinding take, and linkPath gives both the same link name.
 */
#include "LaunchPlan.h"

#include "FileSystem.h"
#include "GuardedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A word made only of ASCII letters, digits and the characters in `plain` is left bare; any other
// word, the empty one included, goes in single quotes, each quote inside becoming '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s'.
QString shellWord(const QString& word) {
    static const QString plain = QStringLiteral("+-_./:=,@%");
    const bool safe = !word.isEmpty() && std::all_of(word.cbegin(), word.cend(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || plain.contains(c);
    });
    if (safe)
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Two host folders are the same drive when they resolve to the same place; a folder that does not exist
// is compared as written.
bool sameFolder(const QString& a, const QString& b) {
    // canonicalFilePath is empty for a path that does not exist, which then falls back to the
    // cleaned path as written.
    auto resolved = [](const QString& path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
    };
    return resolved(a) == resolved(b);
}

QString linkPath(const QString& prefix, QChar letter) {
    // The drive letter goes in lower case: prefix "/p/" and C give "/p/dosdevices/c:".
    return QDir::cleanPath(prefix + QStringLiteral("/dosdevices/")) + QLatin1Char('/') + letter.toLower() +
           QLatin1Char(':');
}

} // namespace

QString LaunchPlan::commandText() const {
    QStringList words{shellWord(program)};
    for (const QString& argument : arguments)
        words << shellWord(argument);
    return words.join(QLatin1Char(' '));
}

QList<DriveFinding> checkDriveAgreement(const LaunchPlan& plan, const QString& prefix) {
    QList<DriveFinding> findings;
    if (plan.runner != LaunchPlan::Runner::Wine)
        return findings;
    const FileSystem::DriveMap theirs = FileSystem::wineDriveMap(prefix);
    for (auto it = plan.drives.cbegin(); it != plan.drives.cend(); ++it) {
        // Upper-cased to match the keys of the map that wineDriveMap returns.
        const QChar letter = it.key().toUpper();
        if (!theirs.contains(letter))
            findings.append({DriveFinding::Kind::Missing, letter, it.value(), QString()});
        else if (!sameFolder(it.value(), theirs.value(letter)))
            findings.append({DriveFinding::Kind::Elsewhere, letter, it.value(), theirs.value(letter)});
    }
    return findings;
}

Status addDriveLinks(const QString& prefix, const QList<DriveFinding>& missing) {
    // Stops at the first failure; links made for earlier findings stay in place.
    for (const DriveFinding& finding : missing) {
        const QString link = linkPath(prefix, finding.letter);
        if (!QDir().mkpath(QFileInfo(link).path()))
            return Status::failure(QStringLiteral("Cannot create the folder %1").arg(QFileInfo(link).path()));
        if (!QFile::link(finding.ours, link))
            return Status::failure(QStringLiteral("Cannot add drive %1: as the link %2 to %3")
                                       .arg(finding.letter, link, finding.ours));
    }
    return Status::success();
}

QString describeDriveFinding(const DriveFinding& finding, const QString& prefix) {
    const QString link = linkPath(prefix, finding.letter);
    if (finding.kind == DriveFinding::Kind::Missing)
        return QStringLiteral("The Wine prefix %1 has no drive %2:, which Skarnhold reads as %3.")
            .arg(prefix, finding.letter, finding.ours);
    return QStringLiteral("Drive %1: is %2 for Skarnhold but %3 for the Wine prefix %4. Start Skarnhold "
                          "without --drives or SKARNHOLD_DRIVES for %1:, or point %5 at %2 (winecfg, "
                          "Drives).")
        .arg(finding.letter, finding.ours, finding.theirs, prefix, link);
}

int windowsProgramBits(const QString& hostPath) {
    const Result<GuardedFile> file = GuardedFile::open(hostPath);
    if (!file)
        return 0;
    const QByteArray dos = file.value().read(0, 64).value();
    if (dos.size() < 64 || !dos.startsWith("MZ"))
        return 0;
    // Bytes 60 to 63 of the DOS header hold the PE header's offset, little-endian: 80 00 00 00
    // gives 128.
    const quint32 peOffset =
        quint8(dos[60]) | quint8(dos[61]) << 8 | quint8(dos[62]) << 16 | quint32(quint8(dos[63])) << 24;
    // Four signature bytes, then the two-byte machine field; an offset past the end of the file
    // yields fewer than 6 bytes and so 0.
    const QByteArray pe = file.value().read(peOffset, 6).value();
    if (pe.size() < 6 || !pe.startsWith(QByteArrayView("PE\0\0", 4)))
        return 0;
    const int machine = quint8(pe[4]) | quint8(pe[5]) << 8;
    if (machine == 0x14c) // i386
        return 32;
    return machine == 0x8664 ? 64 : 0; // x86-64
}
