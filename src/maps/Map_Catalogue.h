#pragma once

#include "Result.h"
#include "SettingsStore.h"

#include <QString>
#include <memory>
#include <optional>

struct Main_Form;

// The two catalogues of the settings store: full map name -> map code.
inline const QString MapsSection = QStringLiteral("Maps");
inline const QString CTFMapsSection = QStringLiteral("CTFMaps");

// "Maps" while the deathmatch/teamplay view is selected, "CTFMaps" otherwise.
QString Section_In_View(const Main_Form& form);

// Writes the game's own levels into both catalogues, then "PresetAdded" = "1". Entries of other names stay.
// Returns the first failure of the store, having tried every row.
Status Add_Preset_Maps(Main_Form& form);

// One reading of the catalogues for the lists filled together: the first list looked at reads a section,
// the others take the same pairs.
class Catalogue_Reading {
public:
    explicit Catalogue_Reading(const SettingsStore& store) : store_(store) {}
    // MapsSection or CTFMapsSection.
    const SettingPairs& section(const QString& name);

private:
    const SettingsStore& store_;
    std::optional<SettingPairs> maps_;
    std::optional<SettingPairs> ctfMaps_;
};

// Refills CurMaps_List from the section in view: code, five blanks, full name; nothing selected. Does
// nothing while start-up holds the map fills back (Main_Form::Map_Fills_Held).
void CurrentMaps_Refresh(Main_Form& form);
void CurrentMaps_Refresh(Main_Form& form, const std::shared_ptr<Catalogue_Reading>& reading);

// The map lists read the catalogue when first looked at. A change of the catalogue reads those not read
// yet first, so that each keeps showing the catalogue as it was filled from, until it is filled again.
void Settle_Map_Lists(Main_Form& form);

// After a Yes: both catalogues go back to exactly the presets.
void ResetMaps_Com_Click(Main_Form& form);
