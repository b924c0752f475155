#include "Launching.h"

#include "Dialogs.h"
#include "FileSystem.h"
#include "Main_Form.h"
#include "SettingsStore.h"
#include "WindowsPath.h"
#include "WineProcessStarter.h"

#include <QProcessEnvironment>

namespace {

const QString ScriptName = QStringLiteral("skarnhld.bat");

Status noScript(Main_Form& form, const QString& reason) {
    form.BatchScriptError = reason;
    return Status::failure(reason);
}

void launchError(Main_Form& form, const QString& text) {
    form.dialogs.message(text, QStringLiteral("Launch Error"), MessageIcon::Critical);
}

WindowsRunner runner(const Main_Form& form) {
    return WindowsRunner::choose(form.store.Read_Setting(QStringLiteral("Host"), QStringLiteral("Runner")),
                                 QProcessEnvironment::systemEnvironment());
}

// The program a direct launch starts and the rest of the line. The composed line begins with the game
// directory's quake2.exe, blanks and all; a line edited to begin otherwise names its program in quotes or
// as its first word. No guess is made at which blank ends a path.
struct DirectLine {
    QString program;
    QString arguments;
};

DirectLine splitDirectLine(const Main_Form& form, const QString& line) {
    const QString exe = gameFilePath(form.Dir1.path(), QStringLiteral("quake2.exe"));
    if (line.startsWith(exe, Qt::CaseInsensitive) &&
        (line.size() == exe.size() || line[exe.size()].unicode() <= ' '))
        return {line.left(exe.size()), line.mid(exe.size() + 1)};
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('"'))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char('"'), 1);
        if (close > 0)
            return {trimmed.mid(1, close - 1), trimmed.mid(close + 1)};
    }
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {trimmed, QString()};
    return {trimmed.left(blank), trimmed.mid(blank + 1)};
}

void start(Main_Form& form, const HostCommand& command, WindowStyle style) {
    const Status started =
        form.starter.start(command.program, command.arguments, form.fs.hostPath(form.Dir1.path()), style);
    if (!started.ok())
        launchError(form, started.error());
}

} // namespace

QString Batch_Line_Text(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('%')) {
            out += c;
        } else if (!quoted && QStringView(u"&|<>^").contains(c)) {
            out += QLatin1Char('^');
        }
        out += c;
    }
    return out;
}

Status Create_Batch_File(Main_Form& form) {
    form.BatchScriptCurrent = false;
    form.BatchScriptError.clear();
    // Nothing to write for: no game here, or no batch file chosen (a batch launch then starts nothing).
    if (form.ExeFound_Label.caption() != QStringLiteral("Correct directory") ||
        form.Batch_Text.text().isEmpty())
        return Status::success();

    const QString userFile = gameFilePath(form.Batch_Dir.path(), form.Batch_File.fileName());
    const Result<QStringList> userLines = form.fs.readLines(userFile);
    if (!userLines)
        return noScript(form, userLines.error());
    QStringList lines;
    for (const QString& line : userLines.value())
        if (line.startsWith(QStringLiteral("SET")))
            lines << line;
    if (lines.isEmpty())
        return noScript(form,
                        QStringLiteral("%1 has no line beginning with \"SET\", so no %2 was written for "
                                       "the current command line.")
                            .arg(userFile, ScriptName));

    const QString gameDir = form.Dir1.path();
    lines << form.Drive1.drive().left(2) << QStringLiteral("cd ") + Batch_Line_Text(gameDir)
          << Batch_Line_Text(form.CommLine_Text.text());
    const QString script = gameFilePath(gameDir, ScriptName);
    Status status = form.fs.writeLines(script, lines);
    if (!status.ok()) {
        form.reportWrite(script, status);
        return noScript(form, status.error());
    }
    form.BatchScriptCurrent = true;
    // The script runs whether or not it could be hidden; a failure to hide it is still shown.
    status = form.fs.setHidden(script);
    form.reportWrite(script, status);
    return status;
}

void Launch_Com_Click(Main_Form& form) {
    const QString line = form.CommLine_Text.text();
    if (form.ExeLaunch_Option.value()) {
        const DirectLine direct = splitDirectLine(form, line);
        if (direct.program.isEmpty())
            return;
        if (!form.fs.isFile(direct.program)) {
            launchError(form, QStringLiteral("Cannot start the game: %1 was not found.")
                                  .arg(form.fs.absolutePath(direct.program)));
            return;
        }
        start(form, runner(form).direct(direct.program, direct.arguments, WindowStyle::Minimized),
              WindowStyle::Minimized);
        return;
    }
    if (form.Batch_Text.text().isEmpty())
        return;
    // Never run a script left by an earlier composition with other options.
    if (!form.BatchScriptCurrent) {
        launchError(form, form.BatchScriptError.isEmpty()
                              ? QStringLiteral("Cannot start the game: no %1 was written for the current "
                                               "command line.")
                                    .arg(ScriptName)
                              : QStringLiteral("Cannot start the game: ") + form.BatchScriptError);
        return;
    }
    const QString script = gameFilePath(form.Dir1.path(), ScriptName);
    if (!form.fs.isFile(script)) {
        launchError(form, QStringLiteral("Cannot start the game: %1 was not found.").arg(script));
        return;
    }
    // By its name, in the game folder: a full path such as C:\Q&A\skarnhld.bat would be cut at the "&".
    start(form, runner(form).script(ScriptName), WindowStyle::Normal);
}

void CommLine_Text_Change(Main_Form& form) {
    form.Launch_Com.setEnabled(!form.CommLine_Text.text().isEmpty());
}
