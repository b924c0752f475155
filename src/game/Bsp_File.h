#pragma once

#include "Game_File.h"
#include "GuardedFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <array>

// A Quake 2 map (.bsp): "IBSP", version 38, then 19 lumps of (offset, length), little-endian. Only what a
// front end needs is read: the entity text, the world model's bounds and, for a picture, the world's faces.
namespace Bsp {
enum Lump {
    Entities = 0,
    Planes = 1,
    Vertices = 2,
    TexInfo = 5,
    Faces = 6,
    Edges = 11,
    SurfEdges = 12,
    Models = 13,
    LumpCount = 19
};
constexpr int HeaderSize = 8 + LumpCount * 8;
constexpr int Version = 38;
// Texture flags of faces nobody sees from above as floor or wall: sky, liquid (warped), not drawn.
constexpr quint32 SkyFlag = 0x4;
constexpr quint32 WarpFlag = 0x8;
constexpr quint32 NoDrawFlag = 0x80;
} // namespace Bsp

struct Bsp_Lump {
    qint64 offset = 0;
    qint64 length = 0;
};

struct Bsp_Header {
    std::array<Bsp_Lump, Bsp::LumpCount> lumps{};
    QString error; // why the bytes are no map the game loads; empty when they are
};
// `bytes` holds the map's first bytes (at least the header when the map is that long), `mapSize` the size of
// the whole map; every lump must lie inside it.
Bsp_Header Parse_Bsp_Header(QByteArrayView bytes, qint64 mapSize);

struct Map_Point {
    float x = 0, y = 0, z = 0;
};

// One entity of the entity text: its key/value pairs in the order written.
struct Bsp_Entity {
    QList<QPair<QByteArray, QByteArray>> pairs;
    QByteArray value(const QByteArray& key) const;
};
// Reads the entity text as the game tokenises it: blanks and "//" comments between words, quoted words kept
// whole, "{" and "}" around each entity. Text after a damaged entity is not read.
QList<Bsp_Entity> Parse_Entities(const QByteArray& text);

// The long name as the game shows it: "\n" written as two characters is a line break, the game's second
// (green) character set shows as the first, other control characters are dropped, blank lines too.
QString Long_Name_Of(QByteArrayView message);
// The long name on one line, its breaks as blanks.
QString One_Line(const QString& longName);

struct Map_Facts {
    QString error; // why the map could not be read; the other facts are empty then
    QString longName;
    QList<Map_Point> spawnPoints; // info_player_deathmatch
    QList<Map_Point> redFlags;    // item_flag_team1
    QList<Map_Point> blueFlags;   // item_flag_team2
    std::array<float, 3> mins{};  // of the world model
    std::array<float, 3> maxs{};

    bool ctf() const { return !redFlags.isEmpty() && !blueFlags.isEmpty(); }
};
// Reads the header, the entity lump and the world model of the map `length` bytes long at `offset` of
// `file` (a loose map at 0, or an entry of a pak), nothing else.
Map_Facts Read_Map_Facts(const GuardedFile& file, qint64 offset, qint64 length);
// The same through a window on the file, so that maps read in their order share reads.
Map_Facts Read_Map_Facts(Window_Reader& reader, qint64 offset, qint64 length);
// The long name, spawn points and flags of entity text.
void Read_Entity_Facts(QByteArrayView entityText, Map_Facts& facts);

// A face of the world as a polygon, and which way it faces up (its plane normal's z).
struct Bsp_Polygon {
    QList<Map_Point> points;
    float normalZ = 0;
};
struct Bsp_Geometry {
    QString error;
    QList<Bsp_Polygon> polygons;
    std::array<float, 3> mins{};
    std::array<float, 3> maxs{};
};
// The world model's faces, but sky, liquid and faces never drawn. A count or index past its lump ends the
// reading with an error, never a read outside the lump.
Bsp_Geometry Read_Bsp_Geometry(const GuardedFile& file, qint64 offset, qint64 length);
