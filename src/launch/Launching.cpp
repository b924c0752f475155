/*
 * Turns the form's command line into a launch plan, starts it and reports how the game ended.
 * Launch_Com_Click asks Launch_Plan for one of three plans: the native engine, the line run
 * directly through the host's runner, or the batch script that Create_Batch_File wrote.
 * Start_Launch then asks before a second copy, has Drives_Agree check Wine's letters, opens a log
 * and hands the plan to the form's starter with Game_Ended as the end callback. BatchScriptCurrent
 * and BatchScriptError tie the script to the last composition, and Games_Running and Game drive
 * the status line.
 */
#include "Launching.h"
#include "Game_Console.h"

#include "Dialogs.h"
#include "Engine.h"
#include "FileSystem.h"
#include "GameLog.h"
#include "Main_Form.h"
#include "SettingsStore.h"
#include "WindowsPath.h"
#include "WineProcessStarter.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

// Written into the game folder and started by this bare name, which the error messages also show.
const QString ScriptName = QStringLiteral("skarnhld.bat");

// Keeps the reason on the form so a later Launch_Plan can repeat it, and fails with the same text.
Status noScript(Main_Form& form, const QString& reason) {
    form.BatchScriptError = reason;
    return Status::failure(reason);
}

void launchError(Main_Form& form, const QString& text) {
    form.dialogs.message(text, QStringLiteral("Launch Error"), MessageIcon::Critical);
}

// Reads the stored Host/Runner setting at each call, so a changed choice applies to the next plan.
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

// Example: with the game folder C:\Quake 2, the line "C:\Quake 2\quake2.exe +set game eraser"
// gives that path as program and "+set game eraser" as arguments. The character after the path
// must be a blank, a control character or the end, so a longer name such as quake2.exe2 does not
// match. The program keeps the line's own letter case.
DirectLine splitDirectLine(const Main_Form& form, const QString& line) {
    const QString exe = gameFilePath(form.Dir1.path(), QStringLiteral("quake2.exe"));
    if (line.startsWith(exe, Qt::CaseInsensitive) &&
        (line.size() == exe.size() || line[exe.size()].unicode() <= ' '))
        return {line.left(exe.size()), line.mid(exe.size() + 1)};
    const QString trimmed = line.trimmed();
    // A quoted program yields the path without its quotes and the rest after the closing quote,
    // leading blank included; an unclosed quote falls through to the first-blank split.
    if (trimmed.startsWith(QLatin1Char('"'))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char('"'), 1);
        if (close > 0)
            return {trimmed.mid(1, close - 1), trimmed.mid(close + 1)};
    }
    // Otherwise the first blank ends the program. A line without one is all program, and an empty
    // line gives an empty program, which the callers treat as nothing to start.
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {trimmed, QString()};
    return {trimmed.left(blank), trimmed.mid(blank + 1)};
}

// The letters a launch relies on, with the host folders Skarnhold reads them as.
void relyOn(const Main_Form& form, LaunchPlan& plan, const QString& winPath) {
    // The letter comes from the absolute path, upper-cased (c:\quake2 gives C); a letter absent
    // from the drive map is not recorded.
    const QChar letter = form.fs.absolutePath(winPath).at(0).toUpper();
    if (form.fs.driveMap().contains(letter))
        plan.drives.insert(letter, form.fs.driveMap().value(letter));
}

// The user's line goes into commandLine, while the runner's own program and arguments are what
// actually starts; the game folder, as a host path, is the working folder.
LaunchPlan runnerPlan(const Main_Form& form, const QString& line, const HostCommand& command,
                      WindowStyle style) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const WindowsRunner chosen = runner(form);
    LaunchPlan plan;
    plan.commandLine = line;
    plan.program = command.program;
    plan.arguments = command.arguments;
    plan.workingFolder = form.fs.hostPath(form.Dir1.path());
    plan.runner = chosen.isWine() ? LaunchPlan::Runner::Wine : LaunchPlan::Runner::Other;
    plan.runnerName = chosen.program;
    plan.style = style;
    if (plan.runner == LaunchPlan::Runner::Wine) {
        plan.winePrefix = FileSystem::winePrefix(env);
        // The prefix that was checked is the one the game gets.
        plan.environment.insert(QStringLiteral("WINEPREFIX"), plan.winePrefix);
    }
    // Only the game folder's letter is recorded here; callers add the letters of the program or
    // the batch folder.
    relyOn(form, plan, form.Dir1.path());
    return plan;
}

// Minutes are padded only under hours: 65 s gives "1:05"; 3725 s gives "2:05", padded to "02:05",
// hence "1:02:05".
QString elapsedText(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(minutesAndSeconds.rightJustified(5, u'0'))
                     : minutesAndSeconds;
}

// A game that ends this soon after its start most likely never got going.
constexpr qint64 QuickEndSeconds = 10;
constexpr int LastLinesShown = 15;

// Trimming drops the carriage return of Windows line ends, and blank lines go before counting: of
// 20 lines the 6th to the 20th remain, of 9 all 9.
QStringList lastLines(const QString& output) {
    QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines.mid(std::max<qsizetype>(0, lines.size() - LastLinesShown));
}

// The quake2.exe the launch runs: the direct line's program, or the game folder's for the script.
bool runs32BitGame(const Main_Form& form) {
    // Always asks about the game folder's quake2.exe through its host path; any answer other than
    // 32 counts as not 32-bit.
    return windowsProgramBits(
               form.fs.hostPath(gameFilePath(form.Dir1.path(), QStringLiteral("quake2.exe")))) == 32;
}

// A native engine runs as it is, with the words of the line after its program, in the game folder and
// with no runner. The composed line begins with the engine's path as a shell word; a line edited to begin
// otherwise names its program as splitDirectLine reads it.
Result<LaunchPlan> nativePlan(const Main_Form& form, const QString& line, const NativeEngine& engine) {
    // The composed line is recognised by the engine's path as Shell_Word writes it, followed by a
    // blank, a control character or the end. The text after that one character goes to
    // Engine_Arguments.
    const QString composedProgram = Engine_Executable(engine);
    const QString shown = Shell_Word(composedProgram);
    DirectLine direct;
    if (line.startsWith(shown) && (line.size() == shown.size() || line[shown.size()].unicode() <= ' '))
        direct = {composedProgram, line.mid(shown.size() + 1)};
    else
        direct = splitDirectLine(form, line);
    // An empty line yields an empty plan: nothing to start, nothing to say.
    if (direct.program.isEmpty())
        return LaunchPlan();
    // An empty engine.path on the composed program means the engine was not found; an edited line
    // naming another program is not checked here.
    if (direct.program == composedProgram && engine.path.isEmpty())
        return Result<LaunchPlan>::failure(
            Engine_Kind(form) == EngineKind::Other
                ? QStringLiteral("Cannot start the game: %1 is not an executable file.").arg(engine.program)
                : QStringLiteral("Cannot start the game: %1 (%2) was not found in %3 or on PATH.")
                      .arg(engine.title, engine.program, form.fs.hostPath(form.Dir1.path())));
    LaunchPlan plan;
    plan.commandLine = line;
    plan.program = direct.program;
    plan.arguments = Engine_Arguments(direct.arguments);
    plan.workingFolder = form.fs.hostPath(form.Dir1.path());
    // No runner and no prefix: the engine runs minimized straight from the game folder.
    plan.runner = LaunchPlan::Runner::None;
    plan.style = WindowStyle::Minimized;
    return plan;
}

} // namespace

// Trace: echo "a&b" & x%y becomes echo "a&b" ^& x%%y. The quote character is itself copied and
// toggles the state; "%" is doubled inside quotes too.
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
    // Both flags are reset first, so every early return leaves the script marked stale.
    form.BatchScriptCurrent = false;
    form.BatchScriptError.clear();
    // Nothing to write for: no game here, or no batch file chosen (a batch launch then starts nothing).
    if (form.ExeFound_Label.caption() != QStringLiteral("Correct directory") ||
        form.Batch_Text.text().isEmpty())
        return Status::success();

    // The user's batch file is read whole; an unreadable file stops here, with its read error as
    // the reason.
    const QString userFile = gameFilePath(form.Batch_Dir.path(), form.Batch_File.fileName());
    const Result<QStringList> userLines = form.fs.readLines(userFile);
    if (!userLines)
        return noScript(form, userLines.error());
    QStringList lines;
    // Only lines beginning with upper-case "SET" are kept, in their order; the comparison is
    // case-sensitive, so "set" lines are left out.
    for (const QString& line : userLines.value())
        if (line.startsWith(QStringLiteral("SET")))
            lines << line;
    if (lines.isEmpty())
        return noScript(form,
                        QStringLiteral("%1 has no line beginning with \"SET\", so no %2 was written for "
                                       "the current command line.")
                            .arg(userFile, ScriptName));

    const QString gameDir = form.Dir1.path();
    // Each line is read back as cmd runs it: it must run exactly the one command meant.
    for (const QString& meant : {QStringLiteral("cd ") + gameDir, form.CommLine_Text.text()}) {
        // The check covers both the cd line and the command line. Either failing stops before
        // anything is written, and the old script stays.
        if (game::readBatchLine(Batch_Line_Text(meant)) != QStringList{meant})
            return noScript(form, QStringLiteral("cmd would not run \"%1\" as written, so no %2 was written.")
                                      .arg(meant, ScriptName));
    }
    // The drive line, such as "C:" taken from Drive1, comes before cd because cmd's cd without /d
    // does not change the current drive.
    lines << form.Drive1.drive().left(2) << QStringLiteral("cd ") + Batch_Line_Text(gameDir)
          << Batch_Line_Text(form.CommLine_Text.text());
    const QString script = gameFilePath(gameDir, ScriptName);
    // Hidden before it takes its name, so a kill at any point never leaves it visible.
    const Status status = form.fs.writeLines(script, lines, FileSystem::Mark::Hidden);
    form.reportWrite(script, status);
    if (!status.ok())
        return noScript(form, status.error());
    form.BatchScriptCurrent = true;
    return status;
}

// The native engine takes its dedicated program when asked. Otherwise the line's program must
// exist as a file, and a relative one is shown resolved, before the runner wraps it.
Result<LaunchPlan> Direct_Launch_Plan(const Main_Form& form, const QString& line, bool dedicated) {
    if (Native_Engine_Chosen(form))
        return nativePlan(form, line, Native_Engine(form, dedicated));
    const DirectLine direct = splitDirectLine(form, line);
    if (direct.program.isEmpty())
        return LaunchPlan();
    if (!form.fs.isFile(direct.program))
        return Result<LaunchPlan>::failure(QStringLiteral("Cannot start the game: %1 was not found.")
                                               .arg(form.fs.absolutePath(direct.program)));
    LaunchPlan plan =
        runnerPlan(form, line, runner(form).direct(direct.program, direct.arguments, WindowStyle::Minimized),
                   WindowStyle::Minimized);
    // The program's own letter joins the game folder's, so a program on another drive is checked
    // too.
    relyOn(form, plan, direct.program);
    return plan;
}

// Checks run in order: a refused composition, the native engine, the direct option, then the batch
// script.
Result<LaunchPlan> Launch_Plan(const Main_Form& form) {
    // The box shows why nothing was composed; that is no line to run.
    if (!form.Composition_Refused.isEmpty())
        return Result<LaunchPlan>::failure(QStringLiteral("Cannot start the game: ") +
                                           form.Composition_Refused);
    const QString line = form.CommLine_Text.text();
    if (Native_Engine_Chosen(form))
        return nativePlan(form, line, Native_Engine(form));
    if (form.ExeLaunch_Option.value())
        return Direct_Launch_Plan(form, line, false);
    // No batch file chosen gives an empty plan, since Create_Batch_File wrote nothing for it.
    if (form.Batch_Text.text().isEmpty())
        return LaunchPlan();
    // Never run a script left by an earlier composition with other options.
    if (!form.BatchScriptCurrent)
        return Result<LaunchPlan>::failure(
            form.BatchScriptError.isEmpty()
                ? QStringLiteral("Cannot start the game: no %1 was written for the current command line.")
                      .arg(ScriptName)
                : QStringLiteral("Cannot start the game: ") + form.BatchScriptError);
    const QString script = gameFilePath(form.Dir1.path(), ScriptName);
    if (!form.fs.isFile(script))
        return Result<LaunchPlan>::failure(
            QStringLiteral("Cannot start the game: %1 was not found.").arg(script));
    // By its name, in the game folder: a full path such as C:\Q&A\skarnhld.bat would be cut at the "&".
    LaunchPlan plan = runnerPlan(form, line, runner(form).script(ScriptName), WindowStyle::Normal);
    // The batch folder's letter is added to the game folder's, which runnerPlan recorded.
    relyOn(form, plan, form.Batch_Dir.path());
    return plan;
}

bool Drives_Agree(Main_Form& form, const LaunchPlan& plan) {
    const QList<DriveFinding> findings = checkDriveAgreement(plan, plan.winePrefix);
    QList<DriveFinding> missing;
    // A single Elsewhere finding refuses the launch at once, even after missing ones were seen;
    // any other kind counts as missing.
    for (const DriveFinding& finding : findings) {
        if (finding.kind == DriveFinding::Kind::Elsewhere) {
            launchError(form, QStringLiteral("Quake 2 was not started. ") +
                                  describeDriveFinding(finding, plan.winePrefix));
            return false;
        }
        missing.append(finding);
    }
    if (missing.isEmpty())
        return true;
    QStringList what;
    for (const DriveFinding& finding : missing)
        what << describeDriveFinding(finding, plan.winePrefix);
    // One missing letter reads "Add it", two or more "Add them".
    const QString added = missing.size() == 1 ? QStringLiteral("it") : QStringLiteral("them");
    // With Map_Drives set no question is asked; a No answer refuses the launch.
    if (!form.Map_Drives &&
        !form.dialogs.question(
            what.join(QLatin1Char(' ')) +
                QStringLiteral(" Add %1 to the prefix, as winecfg would, and start the game?").arg(added),
            QStringLiteral("Wine Drives"), MessageIcon::Question)) {
        launchError(form, QStringLiteral("Quake 2 was not started: the Wine prefix %1 lacks a drive the game "
                                         "needs. Let Skarnhold add it (answer Yes, or start with "
                                         "--map-drives), or add it with winecfg.")
                              .arg(plan.winePrefix));
        return false;
    }
    // Letters are linked into the prefix only after consent; a failed link is shown and refuses
    // the launch.
    const Status linked = addDriveLinks(plan.winePrefix, missing);
    if (!linked.ok())
        launchError(form, QStringLiteral("Quake 2 was not started: ") + linked.error());
    return linked.ok();
}

void Launch_Com_Click(Main_Form& form) {
    const Result<LaunchPlan> planned = Launch_Plan(form);
    if (!planned) {
        launchError(form, planned.error());
        return;
    }
    Start_Launch(form, planned.value());
}

void Start_Launch(Main_Form& form, const LaunchPlan& plan) {
    if (plan.program.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // The elapsed time is that of the last recorded run, and the default answer is No.
    if (form.Games_Running > 0 &&
        !form.dialogs.question(QStringLiteral("Quake 2 is already running (started %1 ago). Start another "
                                              "copy?")
                                   .arg(elapsedText(form.Game.started.secsTo(now))),
                               QStringLiteral("Launch"), MessageIcon::Question, DefaultAnswer::No))
        return;
    // Drives are checked before the log is made, so a refused launch leaves no log.
    if (!Drives_Agree(form, plan))
        return;

    const Result<QString> log =
        createGameLog(gameLogFolder(QProcessEnvironment::systemEnvironment()), plan, now);
    // A log that cannot be written is no reason to keep the player from the game.
    if (!log)
        form.dialogs.message(log.error() + QStringLiteral(". The game starts without a log."),
                             QStringLiteral("Game Log"), MessageIcon::Warning);
    const Main_Form::GameRun run{now, log.value()};
    GameEnded ended;
    // The callback captures the form by reference, so the form must outlive the started game.
    // Without Watch_Game no callback is given, and Game_Ended never runs for this game.
    if (form.Watch_Game)
        ended = [&form, run](const GameEnd& end) {
            Game_Ended(form, run, end, QDateTime::currentDateTime());
        };
    const Status started = form.starter.start(plan, run.logFile, ended);
    if (!started.ok()) {
        // A start failure goes into the log when there is one, then to the user.
        if (log)
            appendToGameLog(log.value(), started.error());
        launchError(form, started.error());
        return;
    }
    // Game is set only on a successful start. Only watched games are counted, which matches the
    // decrement in Game_Ended.
    form.Game = run;
    if (form.Watch_Game) {
        ++form.Games_Running;
        Game_Status_Refresh(form, now);
    }
}

void Game_Status_Refresh(Main_Form& form, const QDateTime& now) {
    // Does nothing when no watched game runs, so the end caption stays.
    if (form.Games_Running > 0)
        form.GameStatus_Label.setCaption(
            QStringLiteral("Quake 2 is running (%1)").arg(elapsedText(form.Game.started.secsTo(now))));
}

void Game_Ended(Main_Form& form, const Main_Form::GameRun& run, const GameEnd& end, const QDateTime& now) {
    const qint64 seconds = run.started.secsTo(now);
    form.Games_Running = std::max(0, form.Games_Running - 1);
    const QString how = end.signalled ? QStringLiteral("Quake 2 was ended by signal %1 after %2")
                                            .arg(end.code)
                                            .arg(elapsedText(seconds))
                        : end.code != 0 ? QStringLiteral("Quake 2 ended with exit code %1 after %2")
                                              .arg(end.code)
                                              .arg(elapsedText(seconds))
                                        : QStringLiteral("Quake 2 ended after %1").arg(elapsedText(seconds));
    // Another copy still running keeps the status line.
    if (form.Games_Running == 0)
        form.GameStatus_Label.setCaption(how);
    // Output is read before the end line is appended, so the quoted lines are the game's own.
    const QString output = gameLogOutput(run.logFile);
    if (!run.logFile.isEmpty())
        appendToGameLog(run.logFile, QStringLiteral("\n") + how);
    // Game_Failure is empty while Game_Finished runs, and is set afterwards only for a bad or
    // quick end.
    form.Game_Failure.clear();
    if (form.Game_Finished)
        form.Game_Finished(run);
    // A clean end needs exit code 0, no signal and at least 10 s; an exit with 0 after 4 s still
    // goes on to the report.
    if (!end.signalled && end.code == 0 && seconds >= QuickEndSeconds)
        return;

    // The known failures are Wine's and the Windows game's.
    const QString why =
        Native_Engine_Chosen(form) ? QString() : Explain_Game_Output(output, runs32BitGame(form));
    form.Game_Failure = why;
    QString text = how + QLatin1Char('.');
    if (!why.isEmpty())
        text += QLatin1Char(' ') + why;
    if (!form.Show_Game_Log) {
        // Without a window only a recognised failure is worth a line; the log holds the rest.
        if (!why.isEmpty())
            form.dialogs.message(text + QStringLiteral(" The game's output is in %1.").arg(run.logFile),
                                 QStringLiteral("Quake 2 Ended"), MessageIcon::Warning);
        return;
    }
    const QStringList lines = lastLines(output);
    text += lines.isEmpty()
                ? QStringLiteral("\n\nThe game printed nothing.")
                : QStringLiteral("\n\nThe last lines of its output:\n") + lines.join(QLatin1Char('\n'));
    // Without a log file there is nothing more to offer, so only the message appears.
    if (run.logFile.isEmpty()) {
        form.dialogs.message(text, QStringLiteral("Quake 2 Ended"), MessageIcon::Warning);
        return;
    }
    if (form.dialogs.question(text + QStringLiteral("\n\nShow the whole log?"),
                              QStringLiteral("Quake 2 Ended"), MessageIcon::Warning))
        form.Show_Game_Log(run.logFile);
}

QString Explain_Game_Output(const QString& output, bool game32Bit) {
    static const QRegularExpression missingDll(QStringLiteral(
        R"re(err:module:import_dll (?:Library|Loading library) (\S+) \(which is needed by L"([^"]*)"\))re"));
    // "Bad EXE format" counts for any game, the other three signs only when quake2.exe is 32-bit.
    // This check comes first, so it wins over a missing-library line.
    const bool no32BitLoader = output.contains(QStringLiteral("Bad EXE format")) ||
                               (game32Bit && (output.contains(QStringLiteral("wine32 is missing")) ||
                                              output.contains(QStringLiteral("wine-32bit is missing")) ||
                                              output.contains(QStringLiteral("syswow64\\ntdll.dll"))));
    if (no32BitLoader)
        return QStringLiteral(
            "Wine cannot run the 32-bit quake2.exe because its 32-bit part is missing: install "
            "32-bit Wine (on Debian and Ubuntu: dpkg --add-architecture i386 && apt-get "
            "update && apt-get install wine32:i386).");
    // Example: for err:module:import_dll Library example.dll (which is needed by
    // L"C:\\Q2\\quake2.exe") the sentence names example.dll and C:\Q2\quake2.exe, each doubled
    // backslash halved.
    const QRegularExpressionMatch dll = missingDll.match(output);
    if (dll.hasMatch())
        return QStringLiteral("The library %1, which %2 needs, was not found: put it in the game folder or "
                              "install it into the Wine prefix.")
            .arg(dll.captured(1), dll.captured(2).replace(QStringLiteral("\\\\"), QStringLiteral("\\")));
    // An import error the pattern does not match still gets a general sentence.
    if (output.contains(QStringLiteral("err:module:import_dll")))
        return QStringLiteral("A library the game needs was not found (see \"err:module:import_dll\" in the "
                              "log): put it in the game folder or install it into the Wine prefix.");
    // The first marker found wins; none found gives an empty string.
    for (const char* notFound : {"ShellExecuteEx failed", "wine: cannot find", "Can't recognize",
                                 "could not be started", "cannot find the path"})
        if (output.contains(QLatin1String(notFound)))
            return QStringLiteral("Wine did not find the game's program or folder: check that quake2.exe is "
                                  "in the game folder and that Wine's drive letters are Skarnhold's.");
    return QString();
}

void CommLine_Text_Change(Main_Form& form) {
    // Called on every change of the box, so clearing it disables Launch at once.
    form.Launch_Com.setEnabled(!form.CommLine_Text.text().isEmpty());
}
