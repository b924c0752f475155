#pragma once

#include "Result.h"

#include <QString>

struct Main_Form;

// Writes the batch script skarnhld.bat for a launch through the user's batch file; called by every
// composition while the batch launch type is selected. The script repeats the "SET" lines of the user's
// batch file, changes to the game drive and directory and runs the command line; it is replaced atomically
// and hidden. When no script can be written (no "SET" line, a file that cannot be read or written), the
// earlier script stays, BatchScriptCurrent is false and BatchScriptError says why.
Status Create_Batch_File(Main_Form& form);

// The Launch button: starts the command line directly, or the batch script, through the host's runner.
// Whatever keeps the game from starting is told to the user.
void Launch_Com_Click(Main_Form& form);

// The Launch button is enabled exactly while the command line box holds text.
void CommLine_Text_Change(Main_Form& form);

// A line as cmd must read it to run `text` unchanged: outside double quotes "&", "|", "<", ">" and "^" are
// escaped with "^"; "%" is doubled everywhere. A text without these characters comes back as it is.
QString Batch_Line_Text(const QString& text);
