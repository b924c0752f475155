#pragma once

#include "FileSystem.h"
#include "Net_Cli.h"
#include "Result.h"
#include "SettingsStore.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>

class Dialogs;
class ProcessStarter;
struct Main_Form;

// What one run of the program does, chosen by its arguments.
enum class RunMode { Window, PrintCommandLine, Launch, Check, Settings, Preset, Help, Version, Maps, Net, Report };

// Exit codes of the command-line modes, for scripts.
enum ExitCode : int {
    ExitOk = 0,
    ExitFailure = 1,      // a missing key or section, a refused value, a store that cannot be read, a file
                          // or launch error
    ExitUsage = 2,        // arguments the program does not understand
    ExitNothingToRun = 2, // no command line could be composed, or a value refused from it
    ExitSignalled = 128,  // plus the number of the signal that ended the run
    ExitWarnings = 3,     // check: the match would start, but not as it is set up
};

struct CliOptions {
    RunMode mode = RunMode::Window;
    QString settingsFile;   // --settings; empty: the per-user store
    QString drives;         // --drives; empty: SKARNHOLD_DRIVES or the Wine prefix
    bool wait = false;      // --launch --wait: wait for the game and exit with its exit code
    bool mapDrives = false; // --launch --map-drives: add the drives the Wine prefix lacks
    bool force = false;     // --launch --force: launch even when the match check finds problems
    QString engine;         // --engine; empty: the stored engine choice
    // The settings command and its operands: "list" [SECTION], "get" SECTION KEY, "set" SECTION KEY VALUE,
    // "delete" SECTION [KEY].
    QStringList settingsCommand;
    // The preset command and its operands: "list", "save" NAME, "delete" NAME, "show" NAME, "export" NAME
    // FILE, "import" FILE [NAME], "shortcut" NAME [FILE].
    QStringList presetCommand;
    QString preset;     // --preset: the preset the window, --print-command-line or --launch starts on
    Net_Command net;    // servers, join, host
    QString reportFile; // report FILE: a console log to read instead of the last match
    bool json = false;  // maps, servers or report --json
};

// Parses the arguments that follow the program name. Global options may come before the mode; everything
// after "settings" is an operand, so values such as "-1" pass unchanged.
Result<CliOptions> parseArguments(const QStringList& arguments);
QString usageText();
// Why the window cannot open in the session described by `env` (no display to show it on), in one line that
// names the modes that need none; empty when it can open.
QString windowUnavailable(const QProcessEnvironment& env);
QString versionText();

// The host services one run works on: the drive map, the file system seam and the settings store.
struct Host {
    Host(FileSystem::DriveMap drives, const QString& hostWorkingDir, const QString& settingsFile,
         StoreAccess access);
    FileSystem fs;
    SettingsStore store;
};

// Builds the host for `options`; a drive map that cannot be read is an error. A store that cannot be
// opened is no error here: its openError() says why, and the caller decides whether the run goes on.
// "settings list" and "settings get" open the store read-only.
Result<std::unique_ptr<Host>> openHost(const CliOptions& options);

// Lets start-up look for the game in the usual places of this user's drives and Steam libraries when it
// finds no game folder.
void lookForTheGame(Main_Form& form, const FileSystem& fs);

// The store commands for scripts and repairs. Output is tab-separated, in the store's order.
int runSettingsCommand(SettingsStore& store, const QStringList& command, QTextStream& out, QTextStream& err);

// The preset commands. `invocation` is how a shortcut starts this program: its path and the global options
// that chose the store and the drives.
int runPresetCommand(SettingsStore& store, const QStringList& command, const QStringList& invocation,
                     QTextStream& out, QTextStream& err);

// --preset: makes the named preset the saved setup, so that start-up restores it. Fails, naming the presets
// there are, when there is no such preset.
Status startOnPreset(SettingsStore& store, const QString& name);

// How a shortcut starts this program: its path, and the store and drives `options` chose.
QStringList shortcutInvocation(const CliOptions& options);

// Why start-up composed no command line, in words for standard error; empty when it composed one.
QString whyNoCommandLine(const Main_Form& form);

// Every mode but the window, end to end: the store commands, --print-command-line, --launch, check, --help
// and --version. Needs no display.
int runHeadless(const CliOptions& options, ProcessStarter& starter, QTextStream& out, QTextStream& err);
