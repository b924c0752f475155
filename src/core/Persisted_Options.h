#pragma once

#include "Result.h"

#include "SettingsStore.h"

#include <QString>
#include <QStringList>
#include <vector>

struct Main_Form;

// The launcher's options in the "Startup" section of the settings store: the text each key stores at
// shut-down, its default, and the rule by which start-up puts the stored text back into the controls.
// Start-up and shut-down call these in their own order.

// A stored text read "as a number": a whole number that fits 16 bits signed (blanks around it allowed);
// any other text gives `defaultValue`.
int toInt16(const QString& text, int defaultValue);

// Every "Startup" key start-up restores, read with its default ("" where a key has none).
struct Startup_Options {
    QString Drive, Path, BatchDrive, BatchPath;
    QString StyleOption, MapOption, CycleMapNames, LaunchType, Spawn, UseBot, BatchFileIndex;
    QString Skill, DMBotEntities, TPBotEntities, CTFBotEntities, FreeClients;
    QString TimeLimit, FragLimit, Lag;
    QString VWep, DynaLearn, ClientInfo, Chat, ClientCommands;
    QString PlayMode, ServerName, ServerHumans, ServerPort, ServerPublic;
    QString MatchReport;
    QStringList Stored_Keys; // the keys the store held
};
Startup_Options Read_Startup_Options(const SettingsStore& store);
// The same from pairs of the section, each missing key with its default.
Startup_Options Startup_Options_From(const SettingPairs& pairs);

// Every key of Startup_Options with its default, in the shut-down order.
struct Startup_Key {
    const char* key;
    const char* defaultValue;
    QString Startup_Options::*field;
};
const std::vector<Startup_Key>& Startup_Keys();

// Why `value` cannot be the option `key` of "Startup" in the game's command line, launcher.cfg or the batch
// script; empty when it can. No value may hold CR, LF or NUL (each would end the line it is written on and
// start another command); the numbers (skill, bot counts, limits, latency, free clients) go in as digits
// only, since the game's console would run whatever follows a ";" ("Auto" is a skill too). An empty
// number is left to the composition's defaults.
QString Option_Value_Problem(const QString& key, const QString& value);
// Whether `text` holds CR, LF or NUL.
bool Holds_Line_Break(const QString& text);

// "PresetAdded" read as a number: 0 means the preset maps must be added.
bool Presets_Needed(const QString& presetAdded);

// The fixed entries of the combo boxes.
void Populate_BotSkill_Combo(Main_Form& form);    // "Auto", "0" to "3"
void Populate_BotNum_Combos(Main_Form& form);     // deathmatch "0" to "30", teamplay and CTF "0" to "15"
void Populate_FreeClients_Combo(Main_Form& form); // "0" to "31"

// Restore rules, each given the stored text. Selecting an option or setting a check box runs its click
// handling; setting the text of a combo box or of a limit or latency box runs none.
void Restore_UseBot(Main_Form& form, const QString& text); // into SavedUseBot: -1 or 0
void Restore_Skill(Main_Form& form, const QString& text);
void Restore_LaunchType(Main_Form& form, const QString& text);
void Restore_Style(Main_Form& form, const QString& text);
void Restore_Spawn(Main_Form& form, const QString& text);
void Restore_Limits(Main_Form& form, const QString& timeLimit, const QString& fragLimit);
void Restore_VWep(Main_Form& form, const QString& text);
void Restore_DynaLearn(Main_Form& form, const QString& text);
void Restore_ClientInfo(Main_Form& form, const QString& text);
void Restore_ClientCommands(Main_Form& form, const QString& text);
void Restore_Lag(Main_Form& form, const QString& text);
void Restore_Chat(Main_Form& form, const QString& text);
void Restore_MatchReport(Main_Form& form, const QString& text);
void Restore_MapOption(Main_Form& form, const QString& text);
void Restore_CycleMapNames(Main_Form& form, const QString& text);
void Restore_BotNum_Combos(Main_Form& form, const QString& dm, const QString& tp, const QString& ctf);
void Restore_FreeClients(Main_Form& form, const QString& text);
void Restore_BatchFileIndex(Main_Form& form, const QString& text);
// The play mode and server settings, with the password from the section "Server".
void Restore_Server_Setup(Main_Form& form, const Startup_Options& saved);

// The text shut-down stores for every key but "Version" and "PresetAdded", in the shut-down order, each under
// its condition ("TimeLimit" and "FragLimit" only while their boxes are enabled; the game folder only while
// it passed the check, else StartupDir).
SettingPairs Startup_Option_Texts(const Main_Form& form);

// Takes the texts as start-up left them, for the keys in `storedKeys` (Main_Form::Restored_Options).
void Remember_Restored_Options(Main_Form& form, const QStringList& storedKeys);

// Shut-down: writes the keys of Startup_Option_Texts that changed since start-up (every key when start-up
// did not run). A failed write does not stop the others; the first is returned.
Status Save_Startup_Options(Main_Form& form);
