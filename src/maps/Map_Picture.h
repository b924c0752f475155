#pragma once

#include "Bsp_File.h"
#include "Map_Finder.h"
#include "Pcx_Image.h"

#include <QImage>
#include <QObject>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <optional>

// The colours of a decoded PCX picture; a null image for one that could not be decoded.
QImage Pcx_To_Image(const Pcx_Image& pcx);
// A picture of the game's folders by its name: PCX with our own reader, anything else with Qt's.
QImage Picture_From_Bytes(const QByteArray& bytes, const QString& fileName);

// The size an overhead view is drawn at.
inline constexpr QSize OverheadSize{256, 192};
// The map seen from above: floors shaded by height (the higher, the lighter), walls as lines, spawn points
// as green dots, the flags red and blue. North is up.
QImage Draw_Overhead(const Bsp_Geometry& geometry, const Map_Facts& facts, QSize size = OverheadSize);

// Where drawn overhead views are kept: $XDG_CACHE_HOME/Skarnhold/maps, else ~/.cache/Skarnhold/maps.
QString Map_Picture_Folder(const QProcessEnvironment& env);
// The file a map's overhead view is kept in, named after the map file, its place in it, size and time, so a
// changed map is drawn again.
QString Overhead_File(const QString& folder, const Game_File_Place& map);

// What one map's picture is made from.
struct Picture_Job {
    QString code;
    Game_File_Place map;
    Map_Facts facts;
    std::optional<Game_File_Place>
        levelshot; // levelshots/<code>.pcx, .png, .jpg or .tga, where the game has one
    QString cacheFolder;
};
// The levelshot, else the kept overhead view, else one drawn now and kept; a null image when the map
// cannot be drawn either.
QImage Make_Map_Picture(const Picture_Job& job);
// Where the game finds the levelshot of `code`, preferring the game's own PCX.
std::optional<Game_File_Place> Find_Levelshot(Map_Finder& finder, const QString& code);

// Makes the pictures off the caller's thread, one job at a time, and hands each back on the caller's.
class Map_Pictures : public QObject {
    Q_OBJECT
public:
    explicit Map_Pictures(QObject* parent = nullptr);
    ~Map_Pictures() override;
    void request(const Picture_Job& job);
    // Blocks until every requested picture is made and handed back; for tests and for closing.
    void waitForAll();

Q_SIGNALS:
    void ready(const QString& code, const QImage& picture);

private:
    QThreadPool pool_;
};
