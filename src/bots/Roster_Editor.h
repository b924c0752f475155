#pragma once

#include <QString>
#include <optional>

struct Main_Form;

// The favourite-weapon table: the name of a code ("" when the code has none) and the code of a name (exact,
// letter case included).
QString Weapon_Name(int code);
std::optional<int> Weapon_Code(const QString& name);

// Why the game would not play a bot of this name as named: a sentence saying that the add-on ignores a bot
// named "Eraser", or naming a control character, a "~" (which "sv bots" turns into a blank) or a character
// that no form of the name in launcher.cfg carries to the game intact; nothing when the game takes the name
// as it is (launcher.cfg quotes names with ";", "$", "//", blanks or accented letters).
std::optional<QString> Bot_Name_Fault(const QString& name);

// The fixed entries of FaveWeapon_Combo (the weapon names in table order) and of Accuracy_Combo,
// Agressiveness_Combo and CombatSkills_Combo ("1" to "5").
void Populate_BotSetting_Combos(Main_Form& form);

// Shows roster entry `Index` in the Bot Settings controls.
void Apply_Eraser_Bots(Main_Form& form, int Index);
void BotCfg_List_Click(Main_Form& form);

// The three buttons of the Bot Config tab. Each refuses, with a message and changing nothing, while the
// roster shown was not loaded from the current game directory.
void AddNewBot_Com_Click(Main_Form& form);
void DeleteBot_Com_Click(Main_Form& form);
void SaveCfg_Com_Click(Main_Form& form);
