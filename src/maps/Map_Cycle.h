#pragma once

#include "Result.h"

#include <QString>

struct Main_Form;

// eraser\maps.txt in the game directory shown by Dir1.
QString Map_Cycle_File(const Main_Form& form);

// Clears CycleMaps_List and, while the game directory passes its check, fills it with the lines of its
// maps.txt (blank lines included), the first selected. Called at start-up and after every change of the game
// directory, so the rotation shown is always that of the directory the buttons write into.
void Populate_CycleMaps_List(Main_Form& form);

// The three buttons change CycleMaps_List, then write it whole into maps.txt. A failed write keeps the change
// in the list, is shown by the window's status line, and is returned (naming the file and the reason).
Status AddToEnd_Com_Click(Main_Form& form);
Status InsertBefore_Com_Click(Main_Form& form);
Status Remove_Com_Click(Main_Form& form);
