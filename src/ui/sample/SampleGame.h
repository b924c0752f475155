#pragma once

#include <QString>

// A made-up Quake 2 installation for trying the window without the game: quake2.exe, the add-on's folder
// with its game library, both packs, bots.cfg, chat.txt and maps.txt, baseq2 with the game's pak files and
// player models with skins, and a folder with batch files. The rotation's maps are in the paks or, when
// there are none, loose in baseq2\maps.
// Used by the screenshots and the window benchmark; the sizes make a small or a large folder.
struct SampleGameSize {
    int bots = 8;
    int models = 3;
    int skinsPerModel = 3;
    int cycleMaps = 6;
    int chatCategories = 8;
    int phrasesPerCategory = 6;
    int teams = 3;
    // Entries of the two pak files of baseq2 together: the rotation's maps, then made-up files.
    int pakEntries = 0;
};

// The size of a large installation: a 600-bot roster in 20 teams, 300 models with 20 images each, a chat file
// the size of the add-on's own, a 100-map rotation and two pak files of 5,000 entries in all.
SampleGameSize largeSampleGame();

// Writes the folder under `hostRoot` (mapped as C:): the game in C:\Quake2, batch files in C:\Scripts.
// Returns false when a file cannot be written.
bool writeSampleGame(const QString& hostRoot, const SampleGameSize& size = {});
