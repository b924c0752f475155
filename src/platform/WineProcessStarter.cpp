/*
 * Starts launch plans as host processes and builds the commands that run a Windows program through
 * a runner. start checks the program and its folder first. It then either starts the process
 * detached, or keeps a QProcess in running_ whose finished signal removes it and reports the end.
 * stop finds a watched process by the log file recorded on it. WindowsRunner turns the runner text
 * into a program and leading arguments and puts those before every command it builds.
 */
#include "WineProcessStarter.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The file `program` runs: itself when it names a path, else the match on PATH; empty when there is none.
QString locate(const QString& program) {
    // A slash makes it a path, relative or absolute, tested as it stands, so "./wine" is never
    // looked up on PATH.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

} // namespace

WineProcessStarter::~WineProcessStarter() {
    // Deleting a QProcess kills its process; a game must survive the launcher, so its watcher is left.
    for (QProcess* process : std::as_const(running_))
        process->disconnect();
}

Status WineProcessStarter::start(const LaunchPlan& plan, const QString& logFile, GameEnded ended) {
    const QString& program = plan.program;
    if (program.isEmpty())
        return Status::failure(QStringLiteral("No program to start was given"));
    // Locating first lets the message name a missing runner. The absolute path found is what gets
    // started.
    const QString found = locate(program);
    if (found.isEmpty())
        return Status::failure(
            plan.runner == LaunchPlan::Runner::None
                ? QStringLiteral("Cannot start the game: %1 was not found.").arg(program)
                : QStringLiteral(
                      "\"%1\" was not found, and it is needed to run the game. Install Wine, or name the "
                      "program that runs Windows programs in SKARNHOLD_RUNNER or as \"Runner\" in the "
                      "section \"Host\" of the settings.")
                      .arg(program));
    if (!QFileInfo(plan.workingFolder).isDir())
        return Status::failure(
            QStringLiteral("Cannot start %1: the folder %2 does not exist").arg(program, plan.workingFolder));
    auto process = std::make_unique<QProcess>();
    process->setProgram(found);
    process->setArguments(plan.arguments);
    process->setWorkingDirectory(plan.workingFolder);
    // The plan's variables replace inherited ones of the same name; all other inherited variables
    // pass on unchanged.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = plan.environment.cbegin(); it != plan.environment.cend(); ++it)
        environment.insert(it.key(), it.value());
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    // Output and error append to the one file, so earlier launches stay in the log. With no log
    // file, both go to the null device.
    const QString output = logFile.isEmpty() ? QProcess::nullDevice() : logFile;
    process->setStandardOutputFile(output, QIODevice::Append);
    process->setStandardErrorFile(output, QIODevice::Append);
    // With no callback nothing will watch the game, so the QProcess only carries the settings and
    // goes out of scope on return.
    if (!ended) {
        if (!process->startDetached())
            return Status::failure(
                QStringLiteral("Cannot start %1: %2").arg(program, process->errorString()));
        return Status::success();
    }
    process->start();
    // Waits up to 10 seconds. On failure the unique_ptr still owns the QProcess and deletes it.
    if (!process->waitForStarted(10000))
        return Status::failure(QStringLiteral("Cannot start %1: %2").arg(program, process->errorString()));
    // From here running_ holds the process until it finishes. The logFile property is what stop
    // matches on.
    QProcess* watched = process.release();
    watched->setProperty("logFile", logFile);
    running_.append(watched);
    QObject::connect(watched, &QProcess::finished, watched,
                     [this, watched, ended](int code, QProcess::ExitStatus status) {
                         running_.removeOne(watched);
                         // deleteLater rather than delete, because this runs inside the process's
                         // own finished signal.
                         watched->deleteLater();
                         // After a crash the code is the number of the signal that ended it.
                         ended(GameEnd{status == QProcess::CrashExit, code});
                     });
    return Status::success();
}

// Only the first watched process with this log file is asked to end. Detached starts are never in
// running_, so they give false.
bool WineProcessStarter::stop(const QString& logFile) {
    for (QProcess* process : std::as_const(running_)) {
        if (process->property("logFile").toString() != logFile)
            continue;
        // Asked to end, as a console's Ctrl+C would; the end is told through the watch.
        process->terminate();
        return true;
    }
    return false;
}

// Example: SKARNHOLD_RUNNER blank and stored "/opt/x/run --flag" give program "/opt/x/run" with
// leading arguments ["--flag"]. Both blank give "wine" with none.
WindowsRunner WindowsRunner::choose(const QString& stored, const QProcessEnvironment& env) {
    QString text = env.value(QStringLiteral("SKARNHOLD_RUNNER")).trimmed();
    if (text.isEmpty())
        text = stored.trimmed();
    QStringList words = QProcess::splitCommand(text);
    if (words.isEmpty())
        words = {QStringLiteral("wine")};
    WindowsRunner runner;
    runner.program = words.takeFirst();
    runner.leadingArguments = words;
    return runner;
}

bool WindowsRunner::isWine() const {
    // Only the file name is tested, without regard to case, so "/usr/bin/wine64" counts but
    // "/opt/wine/run" does not.
    return QFileInfo(program).fileName().startsWith(QStringLiteral("wine"), Qt::CaseInsensitive);
}

HostCommand WindowsRunner::direct(const QString& windowsProgram, const QString& argumentText,
                                  WindowStyle style) const {
    QStringList arguments = leadingArguments;
    // With /wait, Wine's start lasts as long as the game, so the watch still sees the end. Other
    // runners get the program directly and no minimising.
    if (style == WindowStyle::Minimized && isWine())
        arguments << QStringLiteral("start") << QStringLiteral("/min") << QStringLiteral("/wait");
    // Example: "C:\game\q.exe" with "+set  dedicated 1" adds "C:\game\q.exe", "+set", "dedicated",
    // "1".
    arguments << windowsProgram << Game_Arguments(argumentText);
    return {program, arguments};
}

HostCommand WindowsRunner::script(const QString& scriptName) const {
    // Without "call": Wine's cmd then ends with the game's exit code.
    return {program, QStringList(leadingArguments)
                         << QStringLiteral("cmd") << QStringLiteral("/c") << scriptName};
}

QStringList Game_Arguments(const QString& argumentText) {
    QStringList words;
    QString word;
    for (const QChar c : argumentText) {
        // Every character at or below the space code ends a word. So "a\t\tb" gives ["a", "b"] and
        // "   " gives an empty list.
        if (c.unicode() > ' ') {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}
