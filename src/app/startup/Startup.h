#pragma once

struct Main_Form;
struct Startup_Options;
class Dialogs;
class SettingsStore;

// Before the window's start-up: a store that could not be read is said with its reason and the player
// chooses whether to go on without saving (false: the run ends); a read-only store is said to keep nothing.
bool Accept_Store(const SettingsStore& store, Dialogs& dialogs);

// The upgrade step: tells a first installation, settings of a version that stored no "Version" and an older
// version's settings apart, says so, and records this version.
void Upgrade_Wizard(Main_Form& form);

// Start-up of the main window, once, before it is first shown: the upgrade step, the catalogue presets,
// every saved option, the saved game and batch directories, the add-on's files, and one composition of the
// command line. From the game directory on, a step that fails is given up and the next one runs.
void Form_Load(Main_Form& form);

// When the game folder restored is not the game's and folders were found in the usual places, offers them
// (with Find_Game_Folders set) and enters the one taken. Form_Load does this itself when Find_Game_Folders is
// set before it; the window sets it after, to ask once it is shown.
void Offer_Found_Game_Folder(Main_Form& form);

// The restore of the saved options into the controls, in start-up's order and through the same handling:
// the bot in use, the skill, the game and batch folders (with the usual message for a folder that is gone),
// the add-on, the style, spawning, limits, check boxes, latency, map names, bot numbers and free clients.
void Restore_Saved_Options(Main_Form& form, const Startup_Options& saved);

// Puts the saved setup (the "Startup" options and "Deathmatch Flags" of the store) into a window that is
// already running, as start-up would restore it, then composes once: choosing a preset runs this.
void Restore_Saved_Setup(Main_Form& form);

// Shut-down: writes the options back to the "Startup" section. Writes no file and never cancels closing.
void Form_Unload(Main_Form& form);
