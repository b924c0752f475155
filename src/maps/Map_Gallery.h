#pragma once

#include "Map_Finder.h"
#include "Result.h"

#include <QString>
#include <optional>

struct Main_Form;

// What the map gallery and the catalogue do with the maps found in the game folder. No widgets.

// The catalogue a found map belongs in: "CTFMaps" for a map with both teams' flags, else "Maps".
QString Catalogue_Section_For(const Found_Map& map);
// The name a found map is catalogued under: its long name on one line, else its code.
QString Catalogue_Name_For(const Found_Map& map);

// The code of the map to play selected in Map_List; empty when none is.
QString Map_To_Play(Main_Form& form);

struct Added_Maps {
    int added = 0;
    int known = 0;       // codes already in either catalogue, whatever their names there
    QStringList refused; // codes the add-on would misread in maps.txt, not added
    Status status;       // the store's first failure
};
// "Add the maps of this game folder": each found map whose code neither catalogue holds goes into its
// catalogue under its long name (with its code after it when another map has that name). The player's own
// names and entries stay as they are.
Added_Maps Add_Found_Maps(Main_Form& form, const QList<Found_Map>& maps);

// Makes `map` the map to play, as a click on it in Map_List does, adding it first to the catalogue of the
// chosen game style when that does not hold its code.
Status Play_Found_Map(Main_Form& form, const Found_Map& map);
// Adds `map` to the end of the rotation, as "Add to End" does with it selected among the existing maps,
// adding it first to its catalogue when neither holds its code.
Status Add_Found_Map_To_Rotation(Main_Form& form, const Found_Map& map);
