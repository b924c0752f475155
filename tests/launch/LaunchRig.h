#pragma once

#include "ComposeRig.h"

#include <QDir>

// A composed command line over a game folder, with the batch folder C:\Batch holding the user's batch file
// go.bat, the game drive shown in Drive1 and a batch launch chosen, so that the script is written.
struct LaunchRig : ComposeRig {
    const QString game;

    explicit LaunchRig(const QString& gameDir = QStringLiteral("C:\\Quake2"),
                       const QByteArray& userBatch = "echo off\r\nSET BLASTER=A220 I5 D1\r\nset path=x\r\n")
        : ComposeRig(gameDir), game(gameDir) {
        f.Drive1.setDrive(QString(gameDir[0].toLower()) + QLatin1Char(':'));
        writeWin(QStringLiteral("C:\\Batch\\go.bat"), userBatch);
        f.Batch_Dir.setPath(QStringLiteral("C:\\Batch"));
        f.BatchLaunch_Option.click();
    }

    void writeWin(const QString& winPath, const QByteArray& bytes) const {
        writeHostFile(fs.hostPath(winPath), bytes);
    }
    QString scriptPath() const { return gameFilePath(game, QStringLiteral("skarnhld.bat")); }
    QByteArray script() const { return readHostFile(fs.hostPath(scriptPath())); }
    QString gameHost() const { return fs.hostPath(game); }
};
