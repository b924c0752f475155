#include "WineProcessStarter.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The file `program` runs: itself when it names a path, else the match on PATH; empty when there is none.
QString locate(const QString& program) {
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

} // namespace

Status WineProcessStarter::start(const QString& program, const QStringList& arguments,
                                 const QString& workingDirectory, WindowStyle style) {
    // A host process has no window to size: the runner's own arguments carry the window style.
    (void)style;
    if (program.isEmpty())
        return Status::failure(QStringLiteral("No program to start was given"));
    const QString found = locate(program);
    if (found.isEmpty())
        return Status::failure(
            QStringLiteral(
                "\"%1\" was not found, and it is needed to run the game. Install Wine, or name the "
                "program that runs Windows programs in SKARNHOLD_RUNNER or as \"Runner\" in the "
                "section \"Host\" of the settings.")
                .arg(program));
    if (!QFileInfo(workingDirectory).isDir())
        return Status::failure(
            QStringLiteral("Cannot start %1: the folder %2 does not exist").arg(program, workingDirectory));
    QProcess process;
    process.setProgram(found);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return Status::failure(QStringLiteral("Cannot start %1: %2").arg(program, process.errorString()));
    return Status::success();
}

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
    return QFileInfo(program).fileName().startsWith(QStringLiteral("wine"), Qt::CaseInsensitive);
}

HostCommand WindowsRunner::direct(const QString& windowsProgram, const QString& argumentText,
                                  WindowStyle style) const {
    QStringList arguments = leadingArguments;
    if (style == WindowStyle::Minimized && isWine())
        arguments << QStringLiteral("start") << QStringLiteral("/min");
    arguments << windowsProgram << Game_Arguments(argumentText);
    return {program, arguments};
}

HostCommand WindowsRunner::script(const QString& scriptName) const {
    return {program, QStringList(leadingArguments) << QStringLiteral("cmd") << QStringLiteral("/c")
                                                   << QStringLiteral("call") << scriptName};
}

QStringList Game_Arguments(const QString& argumentText) {
    QStringList words;
    QString word;
    for (const QChar c : argumentText) {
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
