#pragma once

#include <QString>
#include <QTextStream>

// `skarnhold maps`: the maps the game finds in the game folder `winDir` (at `hostDir` on this host), one a
// line, tab-separated: code, long name on one line, deathmatch spawn points, "ctf" or "-", "routes" or "-",
// where the game finds it. With `json`, a JSON array of the same facts and the world's size. Maps and paks
// that cannot be read are named on `err`. Returns the exit code.
int Run_Maps_Command(const QString& winDir, const QString& hostDir, bool json, QTextStream& out,
                     QTextStream& err);
