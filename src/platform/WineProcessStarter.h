#pragma once

#include "ProcessStarter.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The process starter of the host: runs a program detached, without a shell, in the given folder. A
// program that cannot be found is reported by name before anything is tried.
class WineProcessStarter : public ProcessStarter {
public:
    Status start(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                 WindowStyle style) override;
};

// A host program with its arguments.
struct HostCommand {
    QString program;
    QStringList arguments;
};

// How this host starts a Windows program: through a runner, `wine` unless SKARNHOLD_RUNNER or the stored
// setting names another. The text may carry the runner's own leading arguments, such as
// "/opt/proton/proton run", split as a shell would split it (but never run by one).
struct WindowsRunner {
    QString program;
    QStringList leadingArguments;

    // SKARNHOLD_RUNNER first (it is meant for one run), then `stored`, then "wine".
    static WindowsRunner choose(const QString& stored, const QProcessEnvironment& env);

    // Runners named wine* take Wine's own commands ("start /min").
    bool isWine() const;

    // Starts `program` (a Windows path) with `argumentText` as the rest of its command line, minimised when
    // asked and the runner allows it. The text is split at blanks, as the game splits its command line, so
    // the runner joins the same words again with single blanks.
    HostCommand direct(const QString& program, const QString& argumentText, WindowStyle style) const;

    // Runs a batch script through the runner's cmd; start it in the script's folder and give its file name.
    // A full path is not safe: the runner quotes it only when it holds a blank, and cmd reads an unquoted
    // "&", "^" or "(" as syntax ("C:\Q&A\skarnhld.bat" runs nothing).
    HostCommand script(const QString& scriptName) const;
};

// The words of a command line as the game reads them: split at blanks and control characters, runs of them
// giving no empty word.
QStringList Game_Arguments(const QString& argumentText);
