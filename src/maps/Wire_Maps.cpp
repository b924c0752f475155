/*
 * Routes every event of the map page's controls to a free handler that takes the whole form. Each
 * lambda captures only a pointer to the form, so the form has to outlive these handlers, and a
 * handler reaches any other control through it. Several controls share one handler where they only
 * change what a list shows.
 */
#include "Wire_Maps.h"

#include "Game_Style.h"
#include "Main_Form.h"
#include "Map_Catalogue.h"
#include "Map_Cycle.h"
#include "Map_Editor.h"
#include "Map_Lists.h"

void Wire_Maps(Main_Form& form) {
    // Copied into each lambda below, so every handler stays bound to this one form.
    Main_Form* f = &form;

    // Catalogue and its editor.
    f->ViewDMTP_Option.Click = [f] { CurrentMaps_Refresh(*f); };
    f->ViewCTF_Option.Click = [f] { CurrentMaps_Refresh(*f); };
    f->ResetMaps_Com.Click = [f] { ResetMaps_Com_Click(*f); };
    f->CurMaps_List.Click = [f] { CurMaps_List_Click(*f); };
    f->Edit_Com.Click = [f] { Edit_Com_Click(*f); };
    f->Delete_Com.Click = [f] { Delete_Com_Click(*f); };
    f->AddMap_Com.Click = [f] { AddMap_Com_Click(*f); };
    f->Cancel_Com.Click = [f] { Cancel_Com_Click(*f); };
    // The key is passed by reference, so a change the handler makes to it reaches the control.
    f->FullName_Text.KeyPress = [f](int& key) { FullName_Text_KeyPress(*f, key); };
    f->MapCode_Text.KeyPress = [f](int& key) { MapCode_Text_KeyPress(*f, key); };
    f->FullName_Text.Change = [f] { FullName_Text_Change(*f); };
    f->MapCode_Text.Change = [f] { MapCode_Text_Change(*f); };
    f->FullName_Text.GotFocus = [f] { FullName_Text_GotFocus(*f); };

    // The name forms of the map lists.
    f->LMap_Option.Click = [f] { Populate_Map_List(*f); };
    f->SMap_Option.Click = [f] { Populate_Map_List(*f); };
    f->CycleLongNames_Option.Click = [f] { Populate_Map_List(*f); };
    f->CycleShortNames_Option.Click = [f] { Populate_Map_List(*f); };

    // The map cycle.
    f->AddToEnd_Com.Click = [f] { AddToEnd_Com_Click(*f); };
    f->InsertBefore_Com.Click = [f] { InsertBefore_Com_Click(*f); };
    f->Remove_Com.Click = [f] { Remove_Com_Click(*f); };

    // Game style, spawn mode and the team limit.
    f->DM_Option.Click = [f] { DM_Option_Click(*f); };
    f->TP_Option.Click = [f] { TP_Option_Click(*f); };
    f->CTF_Option.Click = [f] { CTF_Option_Click(*f); };
    f->SpawnRandom_Option.Click = [f] { SpawnRandom_Option_Click(*f); };
    f->SpawnSpecific_Option.Click = [f] { SpawnSpecific_Option_Click(*f); };
    f->RedTeam_List.Click = [f] { RedTeam_List_Click(*f); };
    f->BlueTeam_List.Click = [f] { BlueTeam_List_Click(*f); };
}
