#pragma once

#include "Result.h"

#include <QString>
#include <optional>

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

// The first piece of `text` that the game's console would not pass on as part of one word when it runs
// launcher.cfg: ";" (ends a command), "$" (starts a variable), "//" (starts a comment), a double quote, or
// a character whose byte is 32 or less or above 126 (it splits the word). Nothing when the text arrives
// intact.
std::optional<QString> Console_Word_Fault(const QString& text);

// A bot name as written into a spawn line: after "sv bots" a blank is written as "~", which the add-on turns
// back into a blank; "sv redbots" and "sv bluebots" take the name as it is. Nothing when the game would not
// get the name intact that way.
std::optional<QString> Spawn_Word(const QString& name, bool blanksAsTilde);

// Whether "+set basedir" can carry the game folder: the engine splits its command line at every byte of 32
// or less or above 126, quotes or not, and empties an argument of 128 characters or more.
bool Basedir_Fits_Command_Line(const QString& gameDir);

// A bot or team name as launcher.cfg writes it so that the add-on gets it intact: bare, quoted, or after
// "sv bots" (`blanksAsTilde`) with "~" for its blanks. Nothing, with `fault` set to the character that
// stops it (a double quote, a line break, or a "~" after "sv bots"), when no form arrives intact.
std::optional<QString> Launcher_Cfg_Name(const QString& name, bool blanksAsTilde, QString* fault = nullptr);
