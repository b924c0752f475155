/*
 * Connects the launch tab's controls to their handlers: each control event gets a closure that
 * calls the matching free function with the form.
 */
#include "Wire_Launch.h"

#include "Deathmatch_Flags.h"
#include "Launching.h"
#include "Main_Form.h"
#include "Option_Handlers.h"

void Wire_Launch(Main_Form& form) {
    // The closures hold a plain pointer to the form, so the form must stay at one address and
    // outlive its controls while they can fire.
    Main_Form* f = &form;
    form.UseVWep_Check.Click = [f] { UseVWep_Check_Click(*f); };
    form.DynaLearn_Check.Click = [f] { DynaLearn_Check_Click(*f); };
    form.ClientInfo_Check.Click = [f] { ClientInfo_Check_Click(*f); };
    form.ClientCommands_Check.Click = [f] { ClientCommands_Check_Click(*f); };
    form.BotChat_Check.Click = [f] { BotChat_Check_Click(*f); };
    form.MatchReport_Check.Click = [f] { MatchReport_Check_Click(*f); };
    form.TimeLimit_Text.LostFocus = [f] { TimeLimit_Text_LostFocus(*f); };
    form.FragLimit_Text.LostFocus = [f] { FragLimit_Text_LostFocus(*f); };
    form.Lag_Text.LostFocus = [f] { Lag_Text_LostFocus(*f); };
    form.Map_List.Click = [f] { Map_List_Click(*f); };
    form.BotSkill_Combo.Click = [f] { BotSkill_Combo_Click(*f); };
    form.FreeClients_Combo.Click = [f] { FreeClients_Combo_Click(*f); };
    form.DMBotNum_Combo.Click = [f] { DMBotNum_Combo_Click(*f); };
    form.TPBotNum_Combo.Click = [f] { TPBotNum_Combo_Click(*f); };
    form.CTFBotNum_Combo.Click = [f] { CTFBotNum_Combo_Click(*f); };
    form.DMSpawn_List.Click = [f] { DMSpawn_List_Click(*f); };
    form.JoinTeam_List.Click = [f] { JoinTeam_List_Click(*f); };
    form.AddTeams_List.Click = [f] { AddTeams_List_Click(*f); };
    // Each flag check captures its own index, which Flag_Check_Click receives to know which flag
    // changed.
    for (int i = 0; i < form.Flag_Check.size(); ++i)
        form.Flag_Check[i].Click = [f, i] { Flag_Check_Click(*f, i); };
    // The command line box's change handler keeps Launch enabled only while the box holds text.
    form.Launch_Com.Click = [f] { Launch_Com_Click(*f); };
    form.CommLine_Text.Change = [f] { CommLine_Text_Change(*f); };
}
