#pragma once

#include "Result.h"

#include <QString>

struct Main_Form;

// The "Available Maps" editor: one pair of boxes that adds a new catalogue entry (Edit_Mode 0) or edits the
// entry that was selected (Edit_Mode 1).

// Enters edit mode for the entry selected in CurMaps_List; does nothing while none is selected.
void Prepare_to_Edit(Main_Form& form);
// Stores the boxes as an entry of the section in view, then empties them.
Status Add_New_Map(Main_Form& form);
// Replaces the entry under edit by MapName = MapCode, in the section the edit began in.
Status Edit_Old_Map(Main_Form& form, const QString& MapName, const QString& MapCode);

void CurMaps_List_Click(Main_Form& form);
void Edit_Com_Click(Main_Form& form);
void Delete_Com_Click(Main_Form& form);
void AddMap_Com_Click(Main_Form& form);
void Cancel_Com_Click(Main_Form& form);
void FullName_Text_KeyPress(Main_Form& form, int& KeyAscii);
void MapCode_Text_KeyPress(Main_Form& form, int& KeyAscii);
void FullName_Text_Change(Main_Form& form);
void MapCode_Text_Change(Main_Form& form);
void FullName_Text_GotFocus(Main_Form& form);
