#pragma once

#include "Result.h"
#include "SettingsStore.h"

#include <QString>

struct Main_Form;

// The two catalogues of the settings store: full map name -> map code.
inline const QString MapsSection = QStringLiteral("Maps");
inline const QString CTFMapsSection = QStringLiteral("CTFMaps");

// "Maps" while the deathmatch/teamplay view is selected, "CTFMaps" otherwise.
QString Section_In_View(const Main_Form& form);

// Writes the game's own levels into both catalogues, then "PresetAdded" = "1". Entries of other names stay.
// Returns the first failure of the store, having tried every row.
Status Add_Preset_Maps(Main_Form& form);

// Refills CurMaps_List from the section in view: code, five blanks, full name; nothing selected. Does
// nothing while start-up holds the map fills back (Main_Form::Map_Fills_Held).
void CurrentMaps_Refresh(Main_Form& form);
// The same from the pairs of the section in view, read by the caller.
void Show_Catalogue(Main_Form& form, const SettingPairs& pairs);

// After a Yes: both catalogues go back to exactly the presets.
void ResetMaps_Com_Click(Main_Form& form);
