#pragma once

#include <QString>

struct Main_Form;

// The engine choice of the "Quake Config" page, kept as "Engine" ("wine", "yamagi", "q2pro" or "other")
// and "EnginePath" (the program picked for "other") in the section "Host" of the settings.

// Engine_Combo's click: stores the player's choice (while start-up restores it, only fits the launch
// type), takes the batch launch
// away from a native engine and gives it back with Wine, checks the game directory again (a native engine
// needs no quake2.exe; a folder whose check changes is read as a new one) and recomposes. "Other engine" with
// no program picked yet asks for one; with none picked the choice returns to Wine.
void Engine_Combo_Click(Main_Form& form);

// The "Choose..." button: the player picks an engine program, which becomes the "Other engine".
void EngineChoose_Com_Click(Main_Form& form);

// Start-up: the stored choice, or `override` for this run only (not stored): "wine", "quake2" (Yamagi
// Quake II), "q2pro", or the path or name of any engine program.
void Restore_Engine(Main_Form& form, const QString& override);

// Takes the batch launch away from a native engine (selecting the direct launch) and gives it back with
// Wine, then shows the engine; start-up runs it again after restoring the launch type.
void Fit_Launch_Type_To_Engine(Main_Form& form);

// EnginePath_Label: the program a launch starts, or why there is none.
void Show_Engine(Main_Form& form);
