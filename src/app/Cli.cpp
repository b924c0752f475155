/*
 * Turns the program's arguments into CliOptions and runs every mode that needs no window. It
 * prints help or the version, reports matches, runs settings and preset commands on the store, and
 * lists servers; the print, check, maps, launch, join and host modes first build a Main_Form and
 * act on it. parseArguments allows one mode and checks which options may go with it. runHeadless
 * then opens a Host (drive map, file system, settings store) and stops when the store cannot be
 * opened or was found damaged. For modes that build a form it runs Form_Load, then the mode's
 * action, then Form_Unload. WatchedStarter wraps the caller's ProcessStarter and HeadlessDialogs
 * counts critical messages, so launch can tell "nothing started" apart from "the form already said
 * why".
 */
#include "Cli.h"

#include "Command_Line.h"
#include "Create_Main_Form.h"
#include "Dialogs.h"
#include "Engine.h"
#include "Game_Search.h"
#include "Hosting.h"
#include "Main_Form.h"
#include "Maps_Command.h"
#include "Match_Check.h"
#include "Persisted_Options.h"
#include "Presets.h"
#include "ProcessStarter.h"
#include "ReportCommand.h"
#include "Server_Address.h"
#include "Signals.h"
#include "Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

namespace {

// Leads every message written by fail and the hint added by usageError.
const QString Program = QStringLiteral("skarnhold");

// Adds the hint line to a usage error, e.g. "unknown option \"-x\"\nTry 'skarnhold --help'.".
Result<CliOptions> usageError(const QString& text) {
    return Result<CliOptions>::failure(text + QStringLiteral("\nTry '%1 --help'.").arg(Program));
}

// Each command of a command word with the operands it takes.
struct CommandShape {
    // The command word matched exactly against the first element of the command list.
    const char* name;
    // Fewest operands after the command word; too few or too many gives "expected" followed by
    // operands.
    int least;
    int most;
    // Operand synopsis shown in that message; it is empty only where most is 0, whose message
    // needs no synopsis.
    const char* operands;
};
// "delete" takes one or two operands: runSettingsCommand deletes the whole section when the key is
// left out. The order of entries sets the choices text, "list, get, set or delete".
constexpr CommandShape SettingsCommands[] = {{"list", 0, 1, "[SECTION]"},
                                             {"get", 2, 2, "SECTION KEY"},
                                             {"set", 3, 3, "SECTION KEY VALUE"},
                                             {"delete", 1, 2, "SECTION [KEY]"}};
// "list" takes no operands, so a wrong count reports "expected no operands" rather than an empty
// synopsis.
constexpr CommandShape PresetCommands[] = {{"list", 0, 0, ""},
                                           {"save", 1, 1, "NAME"},
                                           {"delete", 1, 1, "NAME"},
                                           {"show", 1, 1, "NAME"},
                                           {"export", 2, 2, "NAME FILE"},
                                           {"import", 1, 2, "FILE [NAME]"},
                                           {"shortcut", 1, 2, "NAME [FILE]"}};

// Empty when `command` has one of the shapes, else what is wrong; the first `named` operands, `what` in the
// message, must not be empty.
template <std::size_t N>
QString checkCommand(const QString& word, const CommandShape (&shapes)[N], const QStringList& command,
                     int named, const QString& what) {
    // Collects the command names in table order, only to build the choices text shown on a missing
    // or unknown command.
    QStringList names;
    for (const CommandShape& shape : shapes)
        names << QLatin1String(shape.name);
    // All names but the last joined by commas, then " or " and the last, e.g. "list, save, delete,
    // show, export, import or shortcut"; names.last() needs a non-empty table, which both tables
    // are.
    const QString choices =
        names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + names.last();
    // "settings" given with nothing after it ends here, before any table lookup.
    if (command.isEmpty())
        return QStringLiteral("%1: a command is missing (%2)").arg(word, choices);
    for (const CommandShape& shape : shapes) {
        // Names in each table are distinct, so at most one shape matches.
        if (command[0] != QLatin1String(shape.name))
            continue;
        // Operand count leaves out the command word: "settings get Startup" has 1 operand, below
        // least 2, so it gives "settings get: expected SECTION KEY".
        const int operands = int(command.size()) - 1;
        if (operands < shape.least || operands > shape.most)
            return shape.most == 0 ? QStringLiteral("%1 %2: expected no operands").arg(word, command[0])
                                   : QStringLiteral("%1 %2: expected %3")
                                         .arg(word, command[0], QLatin1String(shape.operands));
        // Checks operands 1 to named but never past the end of the list. With named 2, "preset
        // export NAME \"\"" is refused because FILE is empty; "preset list" has no operands to
        // check.
        for (int i = 1; i < std::min(int(command.size()), named + 1); ++i)
            if (command[i].isEmpty())
                return QStringLiteral("%1 %2: %3 cannot be empty").arg(word, command[0], what);
        // An empty string means the command fits its shape.
        return {};
    }
    // Reached only when no shape name matched the first word.
    return QStringLiteral("%1: unknown command \"%2\" (%3)").arg(word, command[0], choices);
}

// Keeps what the game start reported, so a headless launch can tell the user whether anything started,
// and waits for a watched game to end.
class WatchedStarter : public ProcessStarter {
public:
    // Keeps a reference, so the wrapped starter must outlive this object; runHeadless gets it from
    // its caller.
    explicit WatchedStarter(ProcessStarter& inner) : inner_(inner) {}
    // Counts every start and keeps its log file and status, so launch and afterStart can read them
    // after the form's Launch button was clicked.
    Status start(const LaunchPlan& plan, const QString& logFile, GameEnded ended) override {
        ++starts;
        log = logFile;
        // Left empty when the caller gave no end callback, so the inner starter is passed no
        // callback either.
        GameEnded watched;
        if (ended)
            watched = [this, ended](const GameEnd& end) {
                ended(end);
                last_end = end;
                finished = true;
                loop_.quit();
            };
        // The inner starter's status is kept for afterStart, which reports its error.
        last = inner_.start(plan, logFile, watched);
        return last;
    }
    // Ends early, with the game left running, when the run is asked to stop.
    GameEnd waitForEnd() {
        // The game already ended: its end is returned without entering the loop.
        if (finished)
            return last_end;
        // Polls Noted_Signal every 50 ms, because a noted signal does not quit the loop by itself.
        // On a signal the returned last_end is never set by an end, and afterStart checks the
        // signal before reading it.
        QTimer signalled;
        QObject::connect(&signalled, &QTimer::timeout, &loop_, [this] {
            if (Noted_Signal() != 0)
                loop_.quit();
        });
        signalled.start(50);
        // Runs events until the end callback or the signal poll quits the loop.
        loop_.exec();
        return last_end;
    }
    // Zero after the Launch click means nothing was started, which launch and joinOrHost report.
    int starts = 0;
    // Status of the latest start; afterStart fails on it before saying anything about logs or
    // waiting.
    Status last;
    // Log file of the latest start; when empty, afterStart names no log.
    QString log;

private:
    ProcessStarter& inner_;
    // Shared by the end callback made in start and by waitForEnd.
    QEventLoop loop_;
    bool finished = false;
    GameEnd last_end;
};

// Console messages that remember how many errors were shown, so a mode can tell whether the user was
// told why nothing started.
class HeadlessDialogs : public ConsoleDialogs {
public:
    // Only Critical messages are counted; every message, counted or not, still goes to the
    // console.
    void message(const QString& text, const QString& title, MessageIcon icon) override {
        if (icon == MessageIcon::Critical)
            ++shown;
        ConsoleDialogs::message(text, title, icon);
    }
    // Callers read this before and after an action; a rise means the user was told why it failed.
    int shown = 0;
};

// Qt::endl flushes, so each message appears at once, even before a long wait for the game.
void fail(QTextStream& err, const QString& text) {
    err << Program << ": " << text << Qt::endl;
}

// A write of launcher.cfg or skarnhld.bat that failed leaves the game reading stale files.
bool reportFailedWrite(const Main_Form& form, QTextStream& err) {
    // Each failed write gets its own line on standard error; the result tells callers whether any
    // failed.
    const QStringList failed = form.failedWrites();
    for (const QString& message : failed)
        fail(err, message);
    return !failed.isEmpty();
}

// Names the composition left out of launcher.cfg, told the way the headless modes tell messages.
void reportLeftOut(const Main_Form& form, QTextStream& err) {
    // The caption is empty when nothing was left out, and then nothing is printed.
    if (!form.LaunchNotice_Label.caption().isEmpty())
        err << "Launcher Config: " << form.LaunchNotice_Label.caption() << Qt::endl;
}

// Prints the composed line only when it is non-empty and the composition refused nothing. A failed
// file write still gives ExitFailure after the line was printed.
int printCommandLine(Main_Form& form, QTextStream& out, QTextStream& err) {
    const QString line = form.CommLine_Text.text();
    if (line.isEmpty() || !form.Composition_Refused.isEmpty()) {
        fail(err, QStringLiteral("no command line could be composed: ") + whyNoCommandLine(form));
        return ExitNothingToRun;
    }
    out << line << Qt::endl;
    reportLeftOut(form, err);
    return reportFailedWrite(form, err) ? ExitFailure : ExitOk;
}

// Flushes at the end because the findings may be followed by messages on the other stream.
void printFindings(const QList<Finding>& findings, QTextStream& stream) {
    for (const Finding& finding : findings)
        stream << Finding_Line(finding) << '\n';
    stream.flush();
}

// No findings gives ExitOk, any error gives ExitFailure, and warnings alone give ExitWarnings.
int check(const Main_Form& form, QTextStream& out) {
    Match_Checker checker;
    const QList<Finding>& findings = checker.run(form);
    printFindings(findings, out);
    return findings.isEmpty() ? ExitOk : Has_Errors(findings) ? ExitFailure : ExitWarnings;
}

// Declared ahead because launch calls it at its end and it is defined below.
int afterStart(const Main_Form& form, WatchedStarter& starter, bool wait, QTextStream& err);

// The order of steps is: a composed command line, up-to-date files, a match check with no errors
// (or --force), and no pending signal. Only then is the Launch button clicked. started runs only
// once the game has started without error.
int launch(Main_Form& form, WatchedStarter& starter, const HeadlessDialogs& dialogs,
           const CliOptions& options, QTextStream& err, const std::function<void()>& started = {}) {
    if (form.CommLine_Text.text().isEmpty() || !form.Composition_Refused.isEmpty()) {
        fail(err, QStringLiteral("nothing to launch: ") + whyNoCommandLine(form));
        return ExitNothingToRun;
    }
    // Left-out parts are told but do not stop the launch.
    reportLeftOut(form, err);
    // Files that failed to be written would hold an older setup than the one checked, so nothing
    // starts.
    if (reportFailedWrite(form, err)) {
        fail(err, QStringLiteral("not launched, since the game would read files that are out of date"));
        return ExitFailure;
    }
    Match_Checker checker;
    const QList<Finding>& findings = checker.run(form);
    // A launch with warnings only goes ahead as the window's does, without a word.
    if (Has_Errors(findings))
        printFindings(findings, err);
    // With --force the errors are still printed above, and the launch goes on.
    if (Has_Errors(findings) && !options.force) {
        fail(err,
             QStringLiteral("not launched: %1 (--force launches anyway)").arg(Findings_Summary(findings)));
        return ExitFailure;
    }
    // Asked to stop while the match was checked: the game is not started.
    if (Noted_Signal() != 0)
        return ExitSignalled + Noted_Signal();
    // Snapshot used to tell whether the click itself showed a critical message.
    const int messagesBefore = dialogs.shown;
    // Set before the click that starts the game, from the options of this run.
    form.Watch_Game = options.wait;
    form.Map_Drives = options.mapDrives;
    if (options.wait)
        Keep_Reports_Of_Games(form, options.preset, err);
    // The click goes through the form's own launch path, which starts the game through the
    // WatchedStarter given to Create_Main_Form, so starts and last reflect it.
    form.Launch_Com.click();
    // The launch reports its own failures (a missing quake2.exe or script, a runner that cannot start).
    if (dialogs.shown > messagesBefore)
        return ExitFailure;
    // The click started nothing and no critical message was shown. An unset batch file is named,
    // and anything else is blamed on the disabled button.
    if (starter.starts == 0) {
        if (form.BatchLaunch_Option.value() && form.Batch_Text.text().isEmpty())
            fail(err, QStringLiteral("nothing to launch: the batch launch type is selected and no batch file "
                                     "is chosen in %1")
                          .arg(form.Batch_Dir.path()));
        else
            fail(err, QStringLiteral("nothing to launch: the Launch button is disabled"));
        return ExitNothingToRun;
    }
    // Runs the caller's action, such as printing host addresses, only after the game really
    // started.
    if (started && starter.last.ok())
        started();
    return afterStart(form, starter, options.wait, err);
}

// Tells where the output of a game that was started goes, and waits for its end when asked.
int afterStart(const Main_Form& form, WatchedStarter& starter, bool wait, QTextStream& err) {
    // The inner starter's error is the only message for a start that failed.
    if (!starter.last.ok()) {
        fail(err, starter.last.error());
        return ExitFailure;
    }
    // The log line goes through fail, so it carries the program prefix on standard error.
    if (!starter.log.isEmpty())
        fail(err, QStringLiteral("the game's output goes to ") + starter.log);
    if (!wait)
        return ExitOk;
    // A signal is told as a shell tells it.
    const GameEnd end = starter.waitForEnd();
    // A signal noted while waiting takes the place of the game's end, which was then never
    // recorded.
    if (Noted_Signal() != 0)
        return ExitSignalled + Noted_Signal();
    // The code of a signalled end is the signal number, e.g. SIGTERM 15 gives 143.
    if (end.signalled)
        return 128 + end.code;
    // Wine can end with 0 after saying it could not run the game at all.
    return end.code == 0 && !form.Game_Failure.isEmpty() ? ExitFailure : end.code;
}

// join and host: the client on a server, or the saved setup as a server for this run only.
int joinOrHost(Main_Form& form, WatchedStarter& starter, const HeadlessDialogs& dialogs,
               const CliOptions& options, QTextStream& out, QTextStream& err) {
    // join skips launch's composition and match checks; a failure is seen as a new critical
    // message or as no start at all.
    if (options.net.word == QLatin1String("join")) {
        const int messagesBefore = dialogs.shown;
        form.Watch_Game = options.net.wait;
        Join_Server(form, options.net.address);
        if (dialogs.shown > messagesBefore || starter.starts == 0)
            return ExitFailure;
        return afterStart(form, starter, options.net.wait, err);
    }
    // The server setup is copied here and restored after the launch, so the host options change
    // only this run.
    const Server_Setup stored = form.Server;
    Apply_Host_Command(form, options.net);
    // Composes again so the command line reflects the host options just applied.
    Compose_Command_Line(form);
    // --wait and --force of host are parsed into options.net, so they are moved to the fields
    // launch reads.
    CliOptions hosting = options;
    hosting.wait = options.net.wait;
    hosting.force = options.net.force;
    // Prints the addresses friends join with, after the server started and before any wait.
    const int code = launch(form, starter, dialogs, hosting, err, [&] {
        for (const QString& line : Host_Join_Lines(form, Lan_Addresses()))
            out << line << '\n';
        out.flush();
    });
    // Restored on every outcome, because launch returns a code instead of leaving early.
    form.Server = stored;
    return code;
}

// A store that holds nothing yet is this version's store: without the version key the next start would take
// what a command writes for an older version's settings and remove them all.
Status stampNewStore(SettingsStore& store) {
    // A store that already has any section is left as it is.
    if (!store.sections().isEmpty())
        return Status::success();
    return store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("Version"), QStringLiteral("1.06"));
}

// A store found damaged by a read: what was read from it cannot be trusted.
bool failedOnDamage(const SettingsStore& store, QTextStream& err) {
    // The damage text is empty while nothing damaged was found.
    const QString damage = store.damage();
    if (!damage.isEmpty())
        fail(err, damage);
    return !damage.isEmpty();
}

// Lists the existing presets, or says there are none, e.g. "no preset \"duel\" (there are: ctf,
// ffa)".
QString noPreset(const SettingsStore& store, const QString& name) {
    const QStringList names = Preset_Names(store);
    return QStringLiteral("no preset \"%1\" (%2)")
        .arg(name, names.isEmpty() ? QStringLiteral("there are none")
                                   : QStringLiteral("there are: ") + names.join(QStringLiteral(", ")));
}

} // namespace

// Walks the arguments in order and returns at the first error. "--help" therefore wins over later
// arguments and over the checks after the loop, but not over an error earlier in the list. The
// settings, preset and net words take every argument after them.
Result<CliOptions> parseArguments(const QStringList& arguments) {
    CliOptions options;
    bool modeChosen = false;
    // Giving the same mode twice is allowed; a second, different mode is an error naming the later
    // word.
    auto chooseMode = [&](RunMode mode, const QString& word) -> QString {
        if (modeChosen && options.mode != mode)
            return QStringLiteral("%1 cannot be combined with another mode").arg(word);
        modeChosen = true;
        options.mode = mode;
        return {};
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        QString error;
        if (arg == QLatin1String("settings")) {
            error = chooseMode(RunMode::Settings, arg);
            if (error.isEmpty()) {
                // Everything after "settings" is its command, options included, checked against
                // SettingsCommands with the section and key required to be non-empty.
                options.settingsCommand = arguments.mid(i + 1);
                error = checkCommand(QStringLiteral("settings"), SettingsCommands, options.settingsCommand, 2,
                                     QStringLiteral("a section or key name"));
                // Ends the loop, since the remaining arguments belong to the command.
                i = int(arguments.size());
            }
        } else if (arg == QLatin1String("preset")) {
            error = chooseMode(RunMode::Preset, arg);
            if (error.isEmpty()) {
                options.presetCommand = arguments.mid(i + 1);
                error = checkCommand(QStringLiteral("preset"), PresetCommands, options.presetCommand, 2,
                                     QStringLiteral("a name or file"));
                i = int(arguments.size());
            }
        } else if (Is_Net_Command_Word(arg)) {
            error = chooseMode(RunMode::Net, arg);
            if (error.isEmpty()) {
                // Flags after a net word, such as --wait or --json, are parsed here, not by this
                // loop.
                const auto net = Parse_Net_Command(arg, arguments.mid(i + 1));
                if (net)
                    options.net = net.value();
                else
                    error = net.error();
                i = int(arguments.size());
            }
        } else if (arg == QLatin1String("--print-command-line")) {
            error = chooseMode(RunMode::PrintCommandLine, arg);
        } else if (arg == QLatin1String("--launch")) {
            error = chooseMode(RunMode::Launch, arg);
        } else if (arg == QLatin1String("--wait")) {
            options.wait = true;
        } else if (arg == QLatin1String("--map-drives")) {
            options.mapDrives = true;
        } else if (arg == QLatin1String("check")) {
            error = chooseMode(RunMode::Check, arg);
        } else if (arg == QLatin1String("maps")) {
            error = chooseMode(RunMode::Maps, arg);
        } else if (arg == QLatin1String("--json")) {
            options.json = true;
        } else if (arg == QLatin1String("--force")) {
            options.force = true;
        } else if (arg == QLatin1String("report")) {
            error = chooseMode(RunMode::Report, arg);
        } else if (options.mode == RunMode::Report && options.reportFile.isEmpty() && !arg.startsWith(u'-')) {
            options.reportFile = arg;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.mode = RunMode::Help;
            return options; // help wins over everything else
        } else if (arg == QLatin1String("--version")) {
            error = chooseMode(RunMode::Version, arg);
        } else if (arg == QLatin1String("--settings") || arg == QLatin1String("--drives") ||
                   arg == QLatin1String("--preset") || arg == QLatin1String("--engine") ||
                   arg.startsWith(QLatin1String("--settings=")) ||
                   arg.startsWith(QLatin1String("--drives=")) || arg.startsWith(QLatin1String("--preset=")) ||
                   arg.startsWith(QLatin1String("--engine="))) {
            const qsizetype eq = arg.indexOf(u'=');
            const QString name = eq < 0 ? arg : arg.left(eq);
            // Takes the value after '=' or the next argument, e.g. "--drives C:=/srv" and
            // "--drives=C:=/srv" both give "C:=/srv", since only the first '=' splits. The
            // assignment below picks the field by the option name.
            QString value;
            if (eq >= 0)
                value = arg.mid(eq + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                return usageError(QStringLiteral("%1 needs a value").arg(name));
            // Both "--preset=" and "--preset \"\"" are refused here.
            if (value.isEmpty())
                return usageError(QStringLiteral("%1 needs a value").arg(name));
            (name == QLatin1String("--settings") ? options.settingsFile
             : name == QLatin1String("--drives") ? options.drives
             : name == QLatin1String("--preset") ? options.preset
                                                 : options.engine) = value;
        } else if (arg.startsWith(u'-')) {
            // Anything else starting with '-' is unknown; a bare word is unexpected.
            error = QStringLiteral("unknown option \"%1\"").arg(arg);
        } else {
            error = QStringLiteral("unexpected argument \"%1\"").arg(arg);
        }
        if (!error.isEmpty())
            return usageError(error);
    }
    // --preset goes only with modes that build and start on a setup; of the net words only "host"
    // takes it.
    if (!options.preset.isEmpty() && options.mode != RunMode::Window &&
        options.mode != RunMode::PrintCommandLine && options.mode != RunMode::Launch &&
        !(options.mode == RunMode::Net && options.net.word == QLatin1String("host")))
        return usageError(QStringLiteral("--preset goes with the window, --print-command-line or --launch"));
    // This is checked after the loop, so the order of arguments does not matter. When both are
    // given, only --wait is named.
    if ((options.wait || options.mapDrives) && options.mode != RunMode::Launch)
        return usageError(QStringLiteral("%1 goes with --launch")
                              .arg(options.wait ? QStringLiteral("--wait") : QStringLiteral("--map-drives")));
    // For "servers" --json is handed to the net options; for other net words it is refused like
    // any mode besides maps and report.
    if (options.json && options.mode == RunMode::Net && options.net.word == QLatin1String("servers"))
        options.net.json = true;
    else if (options.json && options.mode != RunMode::Maps && options.mode != RunMode::Report)
        return usageError(QStringLiteral("--json goes with maps, servers or report"));
    // host has its own --force in options.net, so the plain --force goes with --launch only.
    if (options.force && options.mode != RunMode::Launch)
        return usageError(QStringLiteral("--force goes with --launch only"));
    return options;
}

// The help text printed by runHeadless for --help.
QString usageText() {
    return QStringLiteral(
        "Usage: skarnhold [OPTIONS]                      open the launcher window\n"
        "       skarnhold [OPTIONS] --print-command-line  print the game command line of the saved setup\n"
        "       skarnhold [OPTIONS] --launch [--wait] [--map-drives] [--force]\n"
        "                                                 start the game with the saved setup\n"
        "       skarnhold [OPTIONS] check                 tell every reason the saved match would go wrong\n"
        "       skarnhold [OPTIONS] maps [--json]         list the maps the game finds in its folders\n"
        "       skarnhold report [FILE] [--json]          the report of the last match, or of the console\n"
        "                                                 log FILE (qconsole.log)\n"
        "       skarnhold [OPTIONS] settings list [SECTION]\n"
        "       skarnhold [OPTIONS] settings get SECTION KEY\n"
        "       skarnhold [OPTIONS] settings set SECTION KEY VALUE\n"
        "       skarnhold [OPTIONS] settings delete SECTION [KEY]\n"
        "       skarnhold [OPTIONS] preset list\n"
        "       skarnhold [OPTIONS] preset save|delete|show NAME\n"
        "       skarnhold [OPTIONS] preset export NAME FILE\n"
        "       skarnhold [OPTIONS] preset import FILE [NAME]\n"
        "       skarnhold [OPTIONS] preset shortcut NAME [FILE]\n"
        "       skarnhold [OPTIONS] servers [--players] [--json]\n"
        "                                                 list the games found on the network\n"
        "       skarnhold [OPTIONS] join ADDRESS [--wait]  join the game at ADDRESS (host[:port])\n"
        "       skarnhold [OPTIONS] host [--dedicated] [--port N] [--name TEXT] [--wait] [--force]\n"
        "                                                 host the saved setup for friends\n"
        "\n"
        "A front end for Quake 2 with the Eraser Bot add-on. --print-command-line and --launch run the\n"
        "window's start-up and shut-down without a window: messages go to standard error as\n"
        "\"Title: text\" and every question is answered No. The settings commands read and change the\n"
        "settings store (sections \"Startup\", \"Deathmatch Flags\", \"Maps\", \"CTFMaps\"); they print\n"
        "tab-separated lines in the store's order.\n"
        "\n"
        "A preset is a named copy of the saved setup (the \"Startup\" options and the deathmatch flags).\n"
        "\"preset save\" copies the saved setup into a preset, \"show\" and \"export\" write it as a preset\n"
        "file, \"import\" adds the preset of a file (named NAME when given), \"shortcut\" writes a desktop\n"
        "entry that launches the preset (FILE, or one on the desktop). --preset NAME makes the preset the\n"
        "saved setup and starts on it.\n"
        "\n"
        "check prints one line for each reason the match would go wrong: \"error: ...\" when it would not\n"
        "start or would crash, \"warning: ...\" when it would start but differ from the setup. --launch\n"
        "prints the same lines on standard error and starts nothing while there is an error, unless\n"
        "--force is given.\n"
        "\n"
        "maps lists every map the game finds in the saved game folder (baseq2 and eraser, loose and in\n"
        "pak0.pak to pak9.pak, a map the game would not reach left out), one a line, tab-separated:\n"
        "code, long name, deathmatch spawn points, \"ctf\" or \"-\", \"routes\" when the bots know the map\n"
        "or \"-\", and the file it is in. --json prints the same as a JSON array, with each world's size.\n"
        "\n"
        "servers asks the network for games (\"info 34\" to the broadcast address on ports 27910 to\n"
        "27913, or to the addresses of SKARNHOLD_SCAN_TARGETS, e.g. \"127.0.0.1:27910,127.0.0.1:27911\")\n"
        "and the servers of the address book (settings section \"Servers\"), and prints one line a server:\n"
        "address, name, map, game, players/maximum and ping in ms, or \"not answering\" after 1.5 s;\n"
        "--players adds its players, --json prints JSON. join starts the game on a server. host starts\n"
        "the saved setup as a server for this run (a listen server, or --dedicated), prints the addresses\n"
        "friends join with, and with --wait stays until the server ends.\n"

        "report prints the scoreboards of the last match kept in the match history\n"
        "($XDG_DATA_HOME/Skarnhold/matches, else ~/.local/share/Skarnhold/matches), or of the game's\n"
        "console log FILE; --json prints them as JSON. Matches are kept while \"Keep a match report\"\n"
        "is checked on the Game Config page.\n"
        "\n"
        "Options:\n"
        "  --settings FILE  use FILE as the settings store instead of the per-user one\n"
        "  --preset NAME    start the window, --print-command-line or --launch on the preset NAME\n"
        "  --drives MAP     Windows drives as host folders, e.g. \"C:=/srv/q2;D:=/mnt/cd\"\n"
        "                   (default: SKARNHOLD_DRIVES, else the drives of the Wine prefix)\n"
        "  --wait           with --launch: wait for the game to end and exit with its exit code\n"
        "                   (128+N when signal N ended it, 1 when its output shows it could not run)\n"
        "  --map-drives     with --launch: add the drives the game needs that the Wine prefix\n"
        "                   lacks, as links in its dosdevices folder\n"
        "  --engine ENGINE  play with ENGINE for this run: \"wine\" (the Windows game through Wine),\n"
        "                   \"quake2\" (Yamagi Quake II), \"q2pro\", or the path of a native engine\n"
        "  --json           with maps, servers or report: print JSON\n"
        "  --help           show this text\n"
        "  --version        show the version\n"
        "\n"
        "The game's output is kept in $XDG_STATE_HOME/Skarnhold/logs (else\n"
        "~/.local/state/Skarnhold/logs), one file per launch; --launch names it on standard error.\n"
        "\n"
        "Exit status: 0 success; 1 a missing key or section, a refused value, a settings store that cannot\n"
        "be read, or a file or launch error; 2 wrong arguments, or no command line could be composed;\n"
        "128+N ended by signal N (130 for Ctrl+C, 143 for SIGTERM); with --wait, the game's own,\n"
        "or 1 when the game ended with 0 but its output shows a known failure (such as no 32-bit Wine).\n"
        "check: 0 nothing found, 1 errors, 3 warnings only; --launch: 1 when the check finds errors\n"
        "and --force is not given.\n");
}

// Empty when a window can be tried. On Unix other than macOS it needs QT_QPA_PLATFORM, DISPLAY or
// WAYLAND_DISPLAY to be set.
QString windowUnavailable(const QProcessEnvironment& env) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // A platform chosen by the user (offscreen, vnc, ...) needs no desktop session.
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() &&
        env.value(QStringLiteral("DISPLAY")).isEmpty() &&
        env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return QStringLiteral("the window needs a desktop session (no DISPLAY or WAYLAND_DISPLAY is set); "
                              "without one use --print-command-line, --launch or settings (see --help)");
#else
    (void)env;
#endif
    return {};
}

// The lambda holds the file system by reference, so fs must outlive the form; in runHeadless both
// belong to the same Host.
void lookForTheGame(Main_Form& form, const FileSystem& fs) {
    form.Find_Game_Folders = [&fs] { return Find_Game_Folders(fs, QDir::homePath()).folders; };
}

// The same version text is what stampNewStore writes into a new store.
QString versionText() {
    return QStringLiteral("Skarnhold 1.06");
}

// The file system is built from the drive map and the working directory; the store from the
// settings file and the access mode.
Host::Host(FileSystem::DriveMap drives, const QString& hostWorkingDir, const QString& settingsFile,
           StoreAccess access)
    : fs(std::move(drives), hostWorkingDir), store(settingsFile, QStringLiteral("Skarnhold"), access) {}

// A drive map that cannot be built stops the run before any store is opened.
Result<std::unique_ptr<Host>> openHost(const CliOptions& options) {
    using HostResult = Result<std::unique_ptr<Host>>;
    auto drives = FileSystem::driveMapFor(options.drives, QProcessEnvironment::systemEnvironment());
    if (!drives)
        return HostResult::failure(QStringLiteral("drive map: ") + drives.error());
    const QString file = options.settingsFile.isEmpty() ? SettingsStore::defaultPath() : options.settingsFile;
    const QString verb = options.settingsCommand.value(0);
    // Only "settings list" and "settings get" open the store read-only; every other mode,
    // including a launch, opens it for writing.
    const bool reading =
        options.mode == RunMode::Settings && (verb == QLatin1String("list") || verb == QLatin1String("get"));
    return HostResult(std::make_unique<Host>(drives.value(), QDir::currentPath(), file,
                                             reading ? StoreAccess::ReadOnly : StoreAccess::ReadWrite));
}

// checkCommand has already fixed the operand count, so command.value reads in range or gives an
// empty string for an operand left out.
int runSettingsCommand(SettingsStore& store, const QStringList& command, QTextStream& out, QTextStream& err) {
    const QString& verb = command.value(0);
    const QString section = command.value(1);
    const QString key = command.value(2);
    auto noKey = [&] {
        fail(err, QStringLiteral("no key \"%1\" in section \"%2\"").arg(key, section));
        return ExitFailure;
    };
    if (verb == QLatin1String("list")) {
        // With a section, each line is "key\tvalue"; without one, every section is listed as
        // "section\tkey\tvalue".
        const QStringList sections = command.size() > 1 ? QStringList{section} : store.sections();
        for (const QString& name : sections) {
            for (const auto& [k, v] : store.Read_Section(name)) {
                if (command.size() == 1)
                    out << name << '\t';
                out << k << '\t' << v << '\n';
            }
        }
        out.flush();
        return ExitOk;
    }
    if (verb == QLatin1String("get")) {
        // Read_Setting cannot tell a missing key from an empty value; the section's pairs can.
        for (const auto& [k, v] : store.Read_Section(section)) {
            if (k == key) {
                out << v << Qt::endl;
                return ExitOk;
            }
        }
        return noKey();
    }
    if (verb == QLatin1String("set")) {
        // A name with a control character cannot be typed in the window, and a preset section named with a
        // line break would reach a desktop entry's lines.
        for (const auto& [what, name] :
             {std::pair{QStringLiteral("section"), section}, {QStringLiteral("key"), key}})
            if (std::any_of(name.cbegin(), name.cend(),
                            [](QChar c) { return c.category() == QChar::Other_Control; })) {
                fail(err,
                     QStringLiteral("not set: the %1 name \"%2\" holds a control character").arg(what, name));
                return ExitFailure;
            }
        // A value the game's files could not take would only be refused at the next composition.
        QString problem = Option_Value_Problem(key, command.value(3));
        if (section != QLatin1String("Startup"))
            problem = Holds_Line_Break(command.value(3))
                          ? QStringLiteral("the value of \"%1\" in \"%2\" holds a line break (CR or LF) or a "
                                           "NUL character")
                                .arg(key, section)
                          : QString();
        if (!problem.isEmpty()) {
            fail(err, QStringLiteral("not set: ") + problem);
            return ExitFailure;
        }
        // Writing Startup's Version directly skips the stamp, so the given value is what is
        // stored.
        if (!(section == QLatin1String("Startup") && key == QLatin1String("Version"))) {
            const Status stamped = stampNewStore(store);
            if (!stamped.ok()) {
                fail(err, stamped.error());
                return ExitFailure;
            }
        }
        // The fourth operand is always present here, since "set" takes exactly three after the
        // word.
        const Status saved = store.Save_Setting(section, key, command.value(3));
        if (!saved.ok()) {
            fail(err, saved.error());
            return ExitFailure;
        }
        return ExitOk;
    }
    // delete
    if (command.size() == 2) {
        if (store.Delete_Section(section))
            return ExitOk;
        fail(err, QStringLiteral("no section \"%1\"").arg(section));
        return ExitFailure;
    }
    return store.Delete_Key(section, key) ? ExitOk : noKey();
}

// The preset overwrites the saved setup, then its name is remembered; when Make_Saved_Setup fails,
// its error is returned and nothing is remembered.
Status startOnPreset(SettingsStore& store, const QString& name) {
    const std::optional<Preset> preset = Read_Preset(store, name);
    if (!preset)
        return Status::failure(noPreset(store, name));
    const Status made = Make_Saved_Setup(store, *preset);
    // The window of a later start shows the preset its setup came from.
    return made.ok() ? Remember_Preset(store, name) : made;
}

int runPresetCommand(SettingsStore& store, const QStringList& command, const QStringList& invocation,
                     QTextStream& out, QTextStream& err) {
    const QString& verb = command.value(0);
    const auto failed = [&err](const QString& text) {
        fail(err, text);
        return ExitFailure;
    };
    // Every preset save first stamps a store that is still empty, then writes the preset.
    const auto saved = [&](const Preset& preset) {
        Status status = stampNewStore(store);
        if (status.ok())
            status = Save_Preset(store, preset);
        return status.ok() ? ExitOk : failed(status.error());
    };
    if (verb == QLatin1String("list")) {
        for (const QString& name : Preset_Names(store))
            out << name << '\n';
        out.flush();
        return ExitOk;
    }
    // The first operand is the name for every command but import, which reads it as a file.
    const QString name = command.value(1);
    if (verb == QLatin1String("save")) {
        if (const QString why = Check_Preset_Name(name); !why.isEmpty())
            return failed(why);
        return saved(Preset_From_Saved_Setup(store, name));
    }
    if (verb == QLatin1String("import")) {
        const QString file = command.value(1);
        Result<Preset_File> parsed = Read_Preset_File(file);
        if (!parsed)
            return failed(parsed.error() + QStringLiteral(" (nothing imported)"));
        for (const QString& warning : parsed.value().warnings)
            fail(err, warning);
        Preset preset = parsed.value().preset;
        // A name given on the command line replaces the one in the file, and is checked like any
        // other.
        if (command.size() > 2)
            preset.name = command.value(2);
        if (preset.name.isEmpty())
            return failed(QStringLiteral("%1 names no preset (Name= in [Skarnhold Preset]); give a name: "
                                         "preset import FILE NAME")
                              .arg(file));
        if (const QString why = Check_Preset_Name(preset.name); !why.isEmpty())
            return failed(why);
        if (const Status stamped = stampNewStore(store); !stamped.ok())
            return failed(stamped.error());
        // A false value means the name is taken; nothing is overwritten.
        const Result<bool> added = Save_New_Preset(store, preset);
        if (!added)
            return failed(added.error());
        if (!added.value())
            return failed(QStringLiteral("a preset \"%1\" already exists; delete it first or import under "
                                         "another name: preset import FILE NAME")
                              .arg(preset.name));
        return ExitOk;
    }
    // delete, show, export and shortcut need an existing preset, so each reports the same
    // missing-preset message.
    const std::optional<Preset> preset = Read_Preset(store, name);
    if (!preset)
        return failed(noPreset(store, name));
    if (verb == QLatin1String("delete"))
        return Delete_Preset(store, name) ? ExitOk : failed(noPreset(store, name));
    if (verb == QLatin1String("show")) {
        out << QString::fromUtf8(Preset_File_Text(*preset)) << Qt::flush;
        return ExitOk;
    }
    if (verb == QLatin1String("export")) {
        const Status written = Write_Preset_File(command.value(2), *preset);
        return written.ok() ? ExitOk : failed(written.error());
    }
    // shortcut
    QString file = command.value(2);
    if (file.isEmpty()) {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        file = QDir(desktop).filePath(Preset_Desktop_File_Name(name));
    }
    // The entry reruns the program with the same store and drives, then "--preset NAME --launch".
    // For example {exe, --settings, /abs/s.cfg} gives {--settings, /abs/s.cfg, --preset, NAME,
    // --launch}.
    const QStringList arguments =
        invocation.mid(1) + QStringList{QStringLiteral("--preset"), name, QStringLiteral("--launch")};
    const Status written = Write_Preset_Shortcut(file, name, invocation.value(0), arguments);
    if (!written.ok())
        return failed(written.error());
    // Prints the path written, which is useful when the desktop location was chosen.
    out << file << Qt::endl;
    return ExitOk;
}

// Gives the first reason in a fixed order: a refused composition, then the game folder, the bot
// list, the selected entry, and last a plain empty line.
QString whyNoCommandLine(const Main_Form& form) {
    if (!form.Composition_Refused.isEmpty())
        return form.Composition_Refused;
    const QString dir = form.Dir1.path();
    if (form.ExeFound_Label.caption() != QLatin1String("Correct directory"))
        return Native_Engine_Chosen(form)
                   ? QStringLiteral("the game folder %1 holds neither quake2.exe nor baseq2").arg(dir)
                   : QStringLiteral("the game folder %1 holds no quake2.exe").arg(dir);
    if (form.UseBot_List.count() == 0)
        return QStringLiteral("no Eraser Bot was found in the game folder %1 (it has no eraser folder)")
            .arg(dir);
    // Any selection other than the first entry counts as no bot add-on.
    if (form.UseBot_List.listIndex() != 0)
        return QStringLiteral("no bot add-on is selected");
    return QStringLiteral("the command line is empty");
}

// The settings path is made absolute, so a shortcut works from any working folder; the drives are
// passed as given.
QStringList shortcutInvocation(const CliOptions& options) {
    QStringList invocation{QCoreApplication::applicationFilePath()};
    if (!options.settingsFile.isEmpty())
        invocation << QStringLiteral("--settings") << QFileInfo(options.settingsFile).absoluteFilePath();
    if (!options.drives.isEmpty())
        invocation << QStringLiteral("--drives") << options.drives;
    return invocation;
}

// Help, version, window and report need no store. Every other mode opens the Host first, and only
// the form-based modes build a Main_Form.
int runHeadless(const CliOptions& options, ProcessStarter& starter, QTextStream& out, QTextStream& err) {
    switch (options.mode) {
    case RunMode::Help:
        out << usageText() << Qt::flush;
        return ExitOk;
    case RunMode::Version:
        out << versionText() << Qt::endl;
        return ExitOk;
    case RunMode::Window:
        fail(err, QStringLiteral("the window needs a display"));
        return ExitUsage;
    case RunMode::Report:
        return runReportCommand(options.reportFile, options.json, QProcessEnvironment::systemEnvironment(),
                                out, err);
    default:
        break;
    }
    auto host = openHost(options);
    if (!host) {
        fail(err, host.error());
        return ExitUsage;
    }
    // Default settings are not the player's: a launch on them, or a change to a stand-in for the store,
    // would report success for something nobody asked for.
    const QString& storeError = host.value()->store.openError();
    if (!storeError.isEmpty()) {
        fail(err, storeError);
        return ExitFailure;
    }
    // The damage check runs after the command, so a read that found damage fails the run even when
    // the command itself succeeded.
    if (options.mode == RunMode::Settings || options.mode == RunMode::Preset) {
        const int code = options.mode == RunMode::Settings
                             ? runSettingsCommand(host.value()->store, options.settingsCommand, out, err)
                             : runPresetCommand(host.value()->store, options.presetCommand,
                                                shortcutInvocation(options), out, err);
        return failedOnDamage(host.value()->store, err) ? ExitFailure : code;
    }
    // Listing servers needs the store's address book but no form.
    if (options.mode == RunMode::Net && options.net.word == QLatin1String("servers"))
        return Run_Servers_Command(host.value()->store, options.net, out, err);
    // The preset becomes the saved setup before the form exists, so Form_Load reads it.
    if (!options.preset.isEmpty()) {
        const Status started = startOnPreset(host.value()->store, options.preset);
        if (!started.ok()) {
            fail(err, started.error());
            return ExitFailure;
        }
    }
    HeadlessDialogs dialogs;
    // The form gets the wrapper, so every start it makes is counted and its status kept for launch
    // and afterStart.
    WatchedStarter watched(starter);
    auto form = Create_Main_Form(Services{host.value()->store, host.value()->fs, dialogs, watched});
    lookForTheGame(*form, host.value()->fs);
    form->Take_Found_Game_Folder = true;
    // Empty when --engine was not given.
    form->Engine_Override = options.engine;
    Form_Load(*form);
    // Start-up messages are flushed before the mode's own output.
    err.flush();
    // What start-up read of a damaged store is not the player's setup: nothing runs on it or is saved.
    if (failedOnDamage(host.value()->store, err)) {
        (void)form.release();
        return ExitFailure;
    }
    // Asked to stop during start-up: nothing is printed or started, and shut-down still runs.
    const int code = Noted_Signal() != 0                         ? ExitSignalled + Noted_Signal()
                     : options.mode == RunMode::PrintCommandLine ? printCommandLine(*form, out, err)
                     : options.mode == RunMode::Check            ? check(*form, out)
                     : options.mode == RunMode::Maps
                         ? Run_Maps_Command(form->Dir1.path(), host.value()->fs.hostPath(form->Dir1.path()),
                                            options.json, out, err)
                     : options.mode == RunMode::Net ? joinOrHost(*form, watched, dialogs, options, out, err)
                                                    : launch(*form, watched, dialogs, options, err);
    // Shut-down runs for every mode that reached this point, whatever code the action returned.
    Form_Unload(*form);
    // Only main() runs this, and the process ends next: the form holds nothing but memory (the store, which
    // must close cleanly, is the host's), so freeing its thousands of list entries one by one only delays
    // the exit.
    (void)form.release();
    return code;
}
