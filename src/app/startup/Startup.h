#pragma once

struct Main_Form;

// The upgrade step: tells a first installation, settings of a version that stored no "Version" and an older
// version's settings apart, says so, and records this version.
void Upgrade_Wizard(Main_Form& form);

// Start-up of the main window, once, before it is first shown: the upgrade step, the catalogue presets,
// every saved option, the saved game and batch directories, the add-on's files, and one composition of the
// command line. From the game directory on, a step that fails is given up and the next one runs.
void Form_Load(Main_Form& form);

// Shut-down: writes the options back to the "Startup" section. Writes no file and never cancels closing.
void Form_Unload(Main_Form& form);
