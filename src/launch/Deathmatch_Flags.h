#pragma once

#include "Result.h"

#include <QString>
#include <cstdint>

struct Main_Form;

// The click handling shared by the 19 flag boxes: rewrites the "Deathmatch Flags" section and recomposes.
void Flag_Check_Click(Main_Form& form, int Index);

// Rewrites the "Deathmatch Flags" section from the 19 boxes (an entry per checked box, none for an unchecked
// one; entries under other keys stay) and recomposes. Returns the first failure of the store, if any.
Status Find_Flag(Main_Form& form);

// The value a flag box adds to +dmflags, by its caption exactly; 0 for any other text.
std::int32_t Find_Flag_Value(const QString& FlagCaption);

// Start-up: checks the boxes whose captions are keys of the "Deathmatch Flags" section. Each box checked
// runs its click handling, so the section is rewritten and the command line recomposed after each one;
// entries still waiting to be restored survive those rewrites, so nothing stored is lost on the way
// (a failed write of the store shows on the window's status line, as every click's does).
void Restore_Flags(Main_Form& form);
