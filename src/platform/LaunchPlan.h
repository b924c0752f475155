#pragma once

#include "Result.h"

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

enum class WindowStyle { Normal, Minimized };

// What one launch runs, settled before anything starts, so that the checks, the starter, the log and the
// messages all speak of the same thing.
struct LaunchPlan {
    // What starts the game: nothing (a native engine started directly), Wine, or another runner of
    // Windows programs, which is trusted as it is.
    enum class Runner { None, Wine, Other };

    QString commandLine;   // the game's command line as the command line box shows it
    QString program;       // the host program started: the runner, or the engine itself
    QStringList arguments; // its host arguments
    QString workingFolder; // host folder
    // Variables set on top of the inherited environment; the log lists them.
    QMap<QString, QString> environment;
    Runner runner = Runner::Wine;
    QString runnerName; // the runner as the user named it, for messages
    QString winePrefix; // the prefix a Wine runner uses (host folder)
    // The drive letters the launch relies on, each with the host folder Skarnhold resolves it to.
    QMap<QChar, QString> drives;
    WindowStyle style = WindowStyle::Normal;

    // The host program and its arguments, quoted where a shell would need it, for the log and messages.
    QString commandText() const;
};

// A drive letter the launch relies on that the Wine prefix does not resolve as Skarnhold does.
struct DriveFinding {
    enum class Kind { Missing, Elsewhere };
    Kind kind = Kind::Missing;
    QChar letter;
    QString ours;   // the host folder Skarnhold uses for the letter
    QString theirs; // the host folder the prefix maps it to (Elsewhere only)
};

// Compares every drive letter of a Wine plan with the links in `prefix`/dosdevices. A plan whose runner is
// not Wine gives no findings: such a runner is trusted as it is.
QList<DriveFinding> checkDriveAgreement(const LaunchPlan& plan, const QString& prefix);

// Adds the missing letters to `prefix`/dosdevices as links to Skarnhold's folders, as winecfg does.
Status addDriveLinks(const QString& prefix, const QList<DriveFinding>& missing);

// One finding in words: which letter, both folders, and how to mend it.
QString describeDriveFinding(const DriveFinding& finding, const QString& prefix);

// 32 or 64 for a Windows program (its PE header's machine), 0 when the file is none or cannot be read.
int windowsProgramBits(const QString& hostPath);
