#pragma once

#include "FormFixture.h"
#include "Main_Form.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

// A wired headless window over three drives: C: and E: are temporary folders, D: names a folder that does
// not exist (a drive with no medium). Drive1 shows C: and the folder C:\ is current.
struct InstallRig {
    TempDrive c;
    QString eRoot = c.dir.filePath(QStringLiteral("drive-e"));
    FileSystem fs{driveMap(c, eRoot), c.root};
    SettingsStore store{c.dir.filePath(QStringLiteral("settings.sqlite"))};
    RecordingDialogs dialogs;
    RecordingProcessStarter starter;
    std::unique_ptr<Main_Form> form = Create_Main_Form(Services{store, fs, dialogs, starter});
    Main_Form& f = *form;

    static FileSystem::DriveMap driveMap(const TempDrive& c, const QString& eRoot) {
        QDir().mkpath(eRoot);
        FileSystem::DriveMap map;
        map.insert(QLatin1Char('C'), c.root);
        map.insert(QLatin1Char('D'), c.dir.filePath(QStringLiteral("no-medium")));
        map.insert(QLatin1Char('E'), eRoot);
        return map;
    }

    InstallRig() {
        fs.setCurrentDrive(QLatin1Char('C'));
        f.Drive1.setDrive(QStringLiteral("c:"));
    }

    void write(const QString& winPath, const QByteArray& bytes) const {
        writeHostFile(fs.hostPath(winPath), bytes);
    }
    void mkdir(const QString& winPath) const { QDir().mkpath(fs.hostPath(winPath)); }

    // A game folder whose files are named after `tag`: the player model "<tag>model", the bot "<tag>Bot" in
    // bots.cfg, the rotation "<tag>map" in maps.txt and the chat category "<tag>Chat".
    void makeGame(const QString& winDir, const QString& tag, GameFolderLayout layout = {}) const {
        mkdir(winDir + QStringLiteral("\\baseq2\\players\\") + tag + QStringLiteral("model"));
        if (layout.exe)
            write(winDir + QStringLiteral("\\quake2.exe"), "MZ");
        if (!layout.addon)
            return;
        const QByteArray t = tag.toLatin1();
        write(winDir + QStringLiteral("\\eraser\\bots.cfg"),
              "[bots]\r\n\"" + t + "Bot\" \"" + t + "model/skin\" 2 2 2 3 0 0 100\r\n[teams]\r\n");
        write(winDir + QStringLiteral("\\eraser\\maps.txt"), t + "map\r\n");
        write(winDir + QStringLiteral("\\eraser\\chat.txt"), "-- " + t + "Chat\r\nhello\r\nbye\r\n");
        if (layout.ctfPack)
            write(winDir + QStringLiteral("\\eraser\\pak0.pak"), "PACK");
        if (layout.vwepPack)
            write(winDir + QStringLiteral("\\eraser\\pak2.pak"), "PACK");
    }

    // The user picks a folder of the drive shown.
    void open(const QString& winDir) { f.Dir1.setPath(winDir); }

    bool gameFolderCurrent(const QString& winDir) const {
        return fs.currentDrive() == winDir[0].toUpper() && fs.currentDirectory() == winDir;
    }
};
