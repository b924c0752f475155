#pragma once

#include "ComposeRig.h"
#include "GameLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A composed command line over a game folder, with the batch folder C:\Batch holding the user's batch file
// go.bat, the game drive shown in Drive1 and a batch launch chosen, so that the script is written. Wine's
// prefix is a scratch folder whose drives C: and D: are the rig's, and the game logs go to a scratch state
// folder.
struct LaunchRig : ComposeRig {
    const QString game;
    QTemporaryDir scratch;
    const QString prefix = scratch.filePath(QStringLiteral("prefix"));

    explicit LaunchRig(const QString& gameDir = QStringLiteral("C:\\Quake2"),
                       const QByteArray& userBatch = "echo off\r\nSET BLASTER=A220 I5 D1\r\nset path=x\r\n")
        : ComposeRig(gameDir), game(gameDir) {
        QDir().mkpath(prefix + QStringLiteral("/dosdevices"));
        linkDrive(QLatin1Char('c'), c.root);
        linkDrive(QLatin1Char('d'), d.root);
        qputenv("WINEPREFIX", QFile::encodeName(prefix));
        qputenv("XDG_STATE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("state"))));
        f.Drive1.setDrive(QString(gameDir[0].toLower()) + QLatin1Char(':'));
        writeWin(QStringLiteral("C:\\Batch\\go.bat"), userBatch);
        f.Batch_Dir.setPath(QStringLiteral("C:\\Batch"));
        f.BatchLaunch_Option.click();
    }

    // Makes `letter`: in the prefix lead to `folder`; an empty folder removes the letter.
    void linkDrive(QChar letter, const QString& folder) const {
        const QString link = prefix + QStringLiteral("/dosdevices/") + letter + QLatin1Char(':');
        QFile::remove(link);
        if (!folder.isEmpty())
            QFile::link(folder, link);
    }
    QString linkTarget(QChar letter) const {
        return QFile::symLinkTarget(prefix + QStringLiteral("/dosdevices/") + letter.toLower() +
                                    QLatin1Char(':'));
    }
    QString logFolder() const { return scratch.filePath(QStringLiteral("state/Skarnhold/logs")); }

    void writeWin(const QString& winPath, const QByteArray& bytes) const {
        writeHostFile(fs.hostPath(winPath), bytes);
    }
    QString scriptPath() const { return gameFilePath(game, QStringLiteral("skarnhld.bat")); }
    QByteArray script() const { return readHostFile(fs.hostPath(scriptPath())); }
    QString gameHost() const { return fs.hostPath(game); }
};
