#pragma once

#include <QString>
#include <QStringList>

class FileSystem;
struct Main_Form;

// How far a search for the game may go before it gives up.
struct Game_Search_Bounds {
    int folders = 2000;
    int milliseconds = 200;
};

struct Game_Search_Result {
    // Windows paths of the folders holding quake2.exe: those that also hold the add-on first, each group in
    // the order found.
    QStringList folders;
    int foldersRead = 0;
    bool stoppedAtBound = false;
};

// Looks for Quake 2 in the usual places: every drive of the map (but the one that maps the host's root) to
// a depth of three folders, "Program Files", "Program Files (x86)", "GOG Games" and "Games" first; then the
// Steam libraries of the user whose home folder is `home` (a host path): ~/.steam/steam,
// ~/.local/share/Steam and the folders their steamapps\libraryfolders.vdf lists, under steamapps\common,
// through whichever drive reaches them. A folder reached twice (a link, a loop) is read once.
Game_Search_Result Find_Game_Folders(const FileSystem& fs, const QString& home,
                                     Game_Search_Bounds bounds = {});

// Offers the folders found when start-up found no game folder: one is asked about, several are listed to
// choose from. With `form.Take_Found_Game_Folder` the first is taken without asking and the user is told.
// Returns the folder to make the game directory; empty when none is found or the user declines.
QString Choose_Found_Game_Folder(Main_Form& form, const QStringList& found);
