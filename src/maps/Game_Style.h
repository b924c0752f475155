#pragma once

struct Main_Form;

// Selecting a game style: stores the match limits while they were in force, restores them for deathmatch and
// teamplay (capture the flag shows "0" in both disabled boxes), brings the style's options frame to the
// front, refreshes the map lists and recomposes.
void DM_Option_Click(Main_Form& form);
void TP_Option_Click(Main_Form& form);
void CTF_Option_Click(Main_Form& form);

// Selecting a spawn mode enables the controls of that mode, disables those of the other, and recomposes.
void SpawnRandom_Option_Click(Main_Form& form);
void SpawnSpecific_Option_Click(Main_Form& form);

// A team holds at most 10 checked bots: an 11th check is taken back with a beep.
void RedTeam_List_Click(Main_Form& form);
void BlueTeam_List_Click(Main_Form& form);
