#pragma once

#include "Addon_Files.h"
#include "Result.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct Main_Form;

// eraser\maps.txt in the game directory shown by Dir1.
QString Map_Cycle_File(const Main_Form& form);

using RotationMap = game::RotationEntry;

// The maps the add-on plays from these lines of maps.txt, in its order: runs of letters, digits and
// "_ - / \"; a "#" where a name could start makes the rest of its line a comment, and the character right
// after a name is passed over unread.
std::vector<RotationMap> Rotation_Maps(const QStringList& lines);

// The first character of a map code that the add-on's maps.txt reader does not take in a map name; nothing
// when it takes the whole code.
std::optional<QChar> Map_Code_Fault(const QString& code);

// Clears CycleMaps_List and, while the game directory passes its check, fills it with the maps its maps.txt
// gives the add-on, the first selected. Called at start-up and after every change of the game directory, so
// the rotation shown is always that of the directory the buttons write into.
void Populate_CycleMaps_List(Main_Form& form);

// The three buttons change the lines of maps.txt where the map is, keeping every other line (comments
// included), then write the file and show its rotation again. A code the reader would split is refused with
// a message. A failed write keeps the change in the list, is shown by the window's status line, and is
// returned (naming the file and the reason).
Status AddToEnd_Com_Click(Main_Form& form);
Status InsertBefore_Com_Click(Main_Form& form);
Status Remove_Com_Click(Main_Form& form);
