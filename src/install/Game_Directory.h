#pragma once

#include "Result.h"

#include <QChar>
#include <QString>

struct Main_Form;
class DriveBox;
class FileSystem;

// Drive1's change handling: makes the chosen drive current and shows the directory last used on it in Dir1.
// A drive that cannot be used is reported and Drive1 returns to the drive of the game directory.
void Drive1_Change(Main_Form& form);

// Dir1's change handling: enters the game directory (the root of its drive when it can no longer be entered),
// checks it, finds the add-on, reloads the models, the roster, the map cycle and the chat phrases of that
// directory (not while start-up holds the folder reads back: Main_Form::Folder_Reads_Held), and recomposes
// the command line.
void Dir1_Change(Main_Form& form);

// The check of the game directory: ExeFound_Label reads "Correct directory" when quake2.exe lies in it (or,
// with a native engine, the folder baseq2), else "Incorrect directory!!!".
void Check_Game_Directory(Main_Form& form);
bool Game_Directory_Correct(const Main_Form& form);

// Refills UseBot_List: "Eraser Bot" when the checked game directory holds "eraser", selected by SavedUseBot.
void Search_For_Bots(Main_Form& form);

// With the add-on in use, enables CTF_Option and UseVWep_Check when their packs are installed and disables
// them, with a tool tip saying why, when not.
void Enable_BotSpecific_Options(Main_Form& form);

// Shared by the game and the batch drive selectors.

// A drive as the selectors show it: the lower-case letter and a colon ("c:").
QString Drive_Selector_Text(QChar letter);
// The drive letter a selector text or a path starts with (upper case); null when there is none.
QChar Drive_Letter_Of(const QString& text);
// Makes the drive and the directory of `winPath` current.
Status Enter_Directory(FileSystem& fs, const QString& winPath);
// Makes the drive chosen in `box` current. When it cannot be, says so and sets `box` back to the drive of
// `fallbackPath`, which runs its change handling again; when that drive fails too, the handling stops there
// without a second message. Returns whether the chosen drive is current.
bool Enter_Selected_Drive(Main_Form& form, DriveBox& box, const QString& fallbackPath);
// Makes the game drive and the game directory current again after work elsewhere.
void Reenter_Game_Directory(Main_Form& form);
