#pragma once

#include "ProcessStarter.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The process starter of the host: runs a plan without a shell, in its folder, with its output in the
// log. A program that cannot be found is reported by name before anything is tried.
class WineProcessStarter : public ProcessStarter {
public:
    WineProcessStarter() = default;
    WineProcessStarter(const WineProcessStarter&) = delete;
    WineProcessStarter& operator=(const WineProcessStarter&) = delete;
    // Games still running are let go, not ended: they outlive the launcher.
    ~WineProcessStarter() override;
    Status start(const LaunchPlan& plan, const QString& logFile, GameEnded ended) override;
    bool stop(const QString& logFile) override;

private:
    QList<QProcess*> running_;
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

    // Runners named wine* take Wine's own commands ("start /min /wait").
    bool isWine() const;

    // Starts `program` (a Windows path) with `argumentText` as the rest of its command line, minimised when
    // asked and the runner allows it; the runner's process lasts as long as the game. The text is split at
    // blanks, as the game splits its command line, so the runner joins the same words again with single
    // blanks.
    HostCommand direct(const QString& program, const QString& argumentText, WindowStyle style) const;

    // Runs a batch script through the runner's cmd; start it in the script's folder and give its file name.
    // A full path is not safe: the runner quotes it only when it holds a blank, and cmd reads an unquoted
    // "&", "^" or "(" as syntax ("C:\Q&A\skarnhld.bat" runs nothing).
    HostCommand script(const QString& scriptName) const;
};

// The words of a command line as the game reads them: split at blanks and control characters, runs of them
// giving no empty word.
QStringList Game_Arguments(const QString& argumentText);
