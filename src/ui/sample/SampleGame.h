#pragma once

#include <QString>

// A made-up Quake 2 installation for trying the window without the game: quake2.exe, the add-on's folder
// with both packs, bots.cfg, chat.txt and maps.txt, player models with skins, and a folder with batch files.
// Used by the screenshots and the window benchmark; the sizes make a small or a large folder.
struct SampleGameSize {
    int bots = 8;
    int models = 3;
    int skinsPerModel = 3;
    int cycleMaps = 6;
    int chatCategories = 8;
    int phrasesPerCategory = 6;
};

// The size of a large installation: a 600-bot roster, 300 models with 20 images each, a chat file of about
// 2,000 lines and a 40-map rotation.
SampleGameSize largeSampleGame();

// Writes the folder under `hostRoot` (mapped as C:): the game in C:\Quake2, batch files in C:\Scripts.
// Returns false when a file cannot be written.
bool writeSampleGame(const QString& hostRoot, const SampleGameSize& size = {});
