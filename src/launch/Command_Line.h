#pragma once

#include "Result.h"

#include <QString>

struct Main_Form;

// The one entry point of recomposition. `useBotIndex` is the current index of UseBot_List: -1 empties the
// command line box and touches no file, 0 composes for the Eraser Bot add-on, anything else does nothing.
// Returns the outcome of the file writes of the composition. Does nothing while start-up holds compositions
// back (Main_Form::Compositions_Held).
Status Command_Line_Builder(Main_Form& form, int useBotIndex);

// Recomposes for the add-on in use: Command_Line_Builder with the current index of UseBot_List.
Status Compose_Command_Line(Main_Form& form);

// Composes the command line into CommLine_Text and writes eraser\launcher.cfg (and, for a batch launch, the
// batch script). A file that cannot be written does not stop the composition: the command line is still
// shown, the failure goes to the window's status line and is returned with the path and the reason.
Status Eraser_Command_Line(Main_Form& form);

// The map code of a full map name: its capture-the-flag code when it has one, else its deathmatch code,
// else "".
QString Map_Name_Translator(Main_Form& form, const QString& fullName);
