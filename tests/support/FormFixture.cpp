/*
 * Builds test files and a temporary C: drive for headless form tests: TempDrive turns Windows
 * paths into host paths under a temporary folder, makeGameFolder lays out a game folder there, and
 * FormFixture connects a file system, a settings store, and recording dialogs and process starter
 * to a new main form.
 */
#include "FormFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void writeHostFile(const QString& hostPath, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    QFile f(hostPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test file %s", qPrintable(hostPath));
    f.write(bytes);
}

QByteArray readHostFile(const QString& hostPath) {
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TempDrive::TempDrive() : root(dir.path()) {}

// Any drive prefix is dropped, so every letter lands under root: "C:\Quake2\eraser" becomes root +
// "/Quake2/eraser", and "C:\" becomes root itself, with no trailing slash.
QString TempDrive::host(const QString& winPath) const {
    QString p = winPath;
    if (p.size() >= 2 && p[1] == QLatin1Char(':'))
        p = p.mid(2);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return root + (p == QLatin1String("/") ? QString() : p);
}

void TempDrive::write(const QString& winPath, const QByteArray& bytes) const {
    writeHostFile(host(winPath), bytes);
}
QByteArray TempDrive::read(const QString& winPath) const {
    return readHostFile(host(winPath));
}
void TempDrive::mkdir(const QString& winPath) const {
    QDir().mkpath(host(winPath));
}

void makeGameFolder(const TempDrive& drive, const QString& winDir, GameFolderLayout layout) {
    drive.mkdir(winDir);
    // Each file holds only a few bytes, enough for it to exist.
    if (layout.exe)
        drive.write(winDir + QStringLiteral("\\quake2.exe"), "MZ");
    if (layout.addon) {
        drive.mkdir(winDir + QStringLiteral("\\eraser"));
        // The pak files are written only inside the add-on folder, so they need addon as well as
        // their own flag.
        if (layout.ctfPack)
            drive.write(winDir + QStringLiteral("\\eraser\\pak0.pak"), "PACK");
        if (layout.vwepPack)
            drive.write(winDir + QStringLiteral("\\eraser\\pak2.pak"), "PACK");
    }
}

static FileSystem::DriveMap tempDriveMap(const TempDrive& drive) {
    FileSystem::DriveMap map;
    map.insert(QLatin1Char('C'), drive.root);
    return map;
}

FormFixture::FormFixture(const QString& currentDir)
    : fs(tempDriveMap(drive), drive.root), store(drive.dir.filePath(QStringLiteral("settings.sqlite"))) {
    drive.mkdir(currentDir);
    fs.setCurrentDrive(QLatin1Char('C'));
    fs.setCurrentDirectory(currentDir);
    form = Create_Main_Form(Services{store, fs, dialogs, starter});
}
