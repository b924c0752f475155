#pragma once

#include "Create_Main_Form.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "ProcessStarter.h"
#include "SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// Test files: write and read bytes under a host folder, creating parent folders.
void writeHostFile(const QString& hostPath, const QByteArray& bytes);
QByteArray readHostFile(const QString& hostPath);

// A temporary folder mapped as drive C:, with its own settings store.
struct TempDrive {
    TempDrive();
    QTemporaryDir dir;
    QString root; // host folder of C:\ (no trailing slash)
    // Host path of a Windows path on C: ("C:\Quake2\eraser\bots.cfg" or "Quake2\eraser\bots.cfg").
    QString host(const QString& winPath) const;
    void write(const QString& winPath, const QByteArray& bytes) const;
    QByteArray read(const QString& winPath) const;
    void mkdir(const QString& winPath) const;
};

// A game folder at C:\Quake2: quake2.exe, and with `addon` the eraser folder holding pak0.pak (capture
// the flag) and pak2.pak (view weapons) when asked for.
struct GameFolderLayout {
    bool exe = true;
    bool addon = true;
    bool ctfPack = true;
    bool vwepPack = true;
};
void makeGameFolder(const TempDrive& drive, const QString& winDir = QStringLiteral("C:\\Quake2"),
                    GameFolderLayout layout = {});

// Everything a headless Main_Form needs, over a TempDrive, with the game folder's drive and directory
// current (nothing is run: tests call the procedures they exercise, or Form_Load).
struct FormFixture {
    explicit FormFixture(const QString& currentDir = QStringLiteral("C:\\"));
    TempDrive drive;
    FileSystem fs;
    SettingsStore store;
    RecordingDialogs dialogs;
    RecordingProcessStarter starter;
    std::unique_ptr<Main_Form> form;

    Main_Form& f() { return *form; }
};
