#pragma once

#include "LaunchPlan.h"
#include "ProcessStarter.h"
#include "Result.h"

#include <QDateTime>
#include <QString>

#include "Main_Form.h"

// Writes the batch script skarnhld.bat for a launch through the user's batch file; called by every
// composition while the batch launch type is selected. The script repeats the "SET" lines of the user's
// batch file, changes to the game drive and directory and runs the command line; it is replaced atomically
// and hidden. When no script can be written (no "SET" line, a file that cannot be read or written), the
// earlier script stays, BatchScriptCurrent is false and BatchScriptError says why.
Status Create_Batch_File(Main_Form& form);

// What the Launch button would run for the form as it stands: the command line directly, or the batch
// script, through the host's runner. Fails with the message for the user; a plan without a program means
// there is nothing to start and nothing to say (an empty line, or no batch file chosen).
Result<LaunchPlan> Launch_Plan(const Main_Form& form);

// The plan of a line started directly, never through the batch script: the Windows game through the
// runner, or the native engine (its dedicated program with `dedicated`). Joining a server uses it.
Result<LaunchPlan> Direct_Launch_Plan(const Main_Form& form, const QString& line, bool dedicated);

// Starts a plan as the Launch button does: asks before a second copy, agrees the drives, opens the log
// and watches the game.
void Start_Launch(Main_Form& form, const LaunchPlan& plan);

// The Launch button: plans, checks that Wine's drives agree with Skarnhold's, starts the game with its
// output in a new log and, unless the form lets it go, watches it until it ends. Whatever keeps the game
// from starting is told to the user.
void Launch_Com_Click(Main_Form& form);

// The drive agreement of a Wine plan: a letter the prefix maps elsewhere refuses the launch; missing
// letters are added after the user agrees (or at once with Map_Drives). True when the launch may go on.
bool Drives_Agree(Main_Form& form, const LaunchPlan& plan);

// The game started by the last launch has ended: the status line says how and, when it ended badly or
// soon after the start, the user is shown why in plain words with the last lines of its output.
void Game_Ended(Main_Form& form, const Main_Form::GameRun& run, const GameEnd& end, const QDateTime& now);

// Brings the running game's elapsed time in the status line up to `now`.
void Game_Status_Refresh(Main_Form& form, const QDateTime& now);

// A known failure of Wine or the game found in its output, in one sentence saying what to install or
// change; empty when none is recognised. `game32Bit`: quake2.exe is a 32-bit program.
QString Explain_Game_Output(const QString& output, bool game32Bit);

// The Launch button is enabled exactly while the command line box holds text.
void CommLine_Text_Change(Main_Form& form);

// A line as cmd must read it to run `text` unchanged: outside double quotes "&", "|", "<", ">" and "^" are
// escaped with "^"; "%" is doubled everywhere. A text without these characters comes back as it is.
QString Batch_Line_Text(const QString& text);
