#pragma once

struct Main_Form;

// Option edits of the "Game Config" and "Game Style" tabs that only recompose the command line.
void UseVWep_Check_Click(Main_Form& form);
void DynaLearn_Check_Click(Main_Form& form);
void ClientInfo_Check_Click(Main_Form& form);
void ClientCommands_Check_Click(Main_Form& form);
void BotChat_Check_Click(Main_Form& form);
void MatchReport_Check_Click(Main_Form& form);
void Map_List_Click(Main_Form& form);
void BotSkill_Combo_Click(Main_Form& form);
void FreeClients_Combo_Click(Main_Form& form);
void DMBotNum_Combo_Click(Main_Form& form);
void TPBotNum_Combo_Click(Main_Form& form);
void CTFBotNum_Combo_Click(Main_Form& form);
void DMSpawn_List_Click(Main_Form& form);
void JoinTeam_List_Click(Main_Form& form);
void AddTeams_List_Click(Main_Form& form);

// Leaving a limit box empty puts "0" back (with the beep); leaving the latency box empty or at "0" puts
// "1" back (with the beep). Each then recomposes; any other text passes unchanged.
void TimeLimit_Text_LostFocus(Main_Form& form);
void FragLimit_Text_LostFocus(Main_Form& form);
void Lag_Text_LostFocus(Main_Form& form);
