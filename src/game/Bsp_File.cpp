/*
 * Reads Quake 2 maps: checks the header and lump table, walks the entity text, and draws from a
 * map either its facts (world bounds, long name, spawn points, team flags) or its world model's
 * polygons. Tokens splits entity text into words, and forEachEntity groups them into braced
 * entities as views into that text; Parse_Entities copies these views, while Read_Entity_Facts
 * reads them in place. Map_Bytes ties a Window_Reader to the map's offset and parses its header
 * once. Read_Map_Facts reads the world model and entities through the window, while
 * Read_Bsp_Geometry reads whole lumps as Records and checks each index. Failures come back as
 * error text worded to follow the map's name, such as "is cut short".
 */
#include "Bsp_File.h"

#include "Game_File.h"

#include <QByteArrayView>
#include <QVarLengthArray>
#include <QtEndian>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The game's own limits: a map beyond them does not load, so a larger count is damage.
constexpr qint64 MaxEntityText = 0x40000;
// Bytes per record in each lump, used to turn a lump's length into a count of records.
constexpr int ModelSize = 48;
constexpr int PlaneSize = 20;
constexpr int VertexSize = 12;
constexpr int TexInfoSize = 76;
constexpr int FaceSize = 20;
constexpr int EdgeSize = 4;
constexpr int SurfEdgeSize = 4;
// The most edges one face may list before it is taken as damage.
constexpr int MaxFaceEdges = 256;

// The bits are reinterpreted through memcpy, and a NaN or infinity reads as 0, so bounds and
// normals are always finite numbers.
float floatAt(const char* p) {
    const quint32 bits = qFromLittleEndian<quint32>(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

// Errors are fragments that follow the map's name, so every damage message starts the same way.
QString damaged(const QString& what) {
    return QStringLiteral("is damaged: ") + what;
}

// The game reads a vector with sscanf("%f %f %f"): a missing or unreadable number leaves it and the
// numbers after it at 0.
Map_Point originOf(QByteArrayView origin) {
    // Leading blanks are skipped and a "+" is dropped, because from_chars does not take one. "16
    // -32 8" gives (16, -32, 8). "1.5 x" gives (1.5, 0, 0), because the failed second number ends
    // the loop.
    float axes[3] = {0, 0, 0};
    const char* at = origin.data();
    const char* const end = at + origin.size();
    for (float& axis : axes) {
        while (at < end && (*at == ' ' || (*at >= '\t' && *at <= '\r')))
            ++at;
        if (at < end && *at == '+')
            ++at;
        // Most maps write whole numbers, which need no general conversion.
        const char* digit = at < end && *at == '-' ? at + 1 : at;
        qint64 whole = 0;
        const char* stop = digit;
        // Up to nine whole digits followed by a blank or the end are converted directly. Anything
        // else, such as a tenth digit, a point or an exponent, falls through to from_chars, which
        // starts again at `at`.
        while (stop < end && stop - digit < 9 && *stop >= '0' && *stop <= '9')
            whole = whole * 10 + (*stop++ - '0');
        if (stop > digit && (stop == end || *stop == ' ' || (*stop >= '\t' && *stop <= '\r'))) {
            axis = float(digit > at ? -whole : whole);
            at = stop;
            continue;
        }
        float value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc())
            break;
        axis = std::isfinite(value) ? value : 0.0f;
        at = next;
    }
    return Map_Point{axes[0], axes[1], axes[2]};
}

// Equal bytes; Qt's comparison orders as well, which costs a call per word.
bool same(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
}

class Tokens {
public:
    explicit Tokens(QByteArrayView text) : text_(text) {}
    // The next word; false at the end of the text.
    bool next(QByteArrayView& word) {
        for (;;) {
            while (at_ < text_.size() && quint8(text_[at_]) <= ' ')
                ++at_;
            if (at_ + 1 < text_.size() && text_[at_] == '/' && text_[at_ + 1] == '/') {
                while (at_ < text_.size() && text_[at_] != '\n')
                    ++at_;
                continue;
            }
            break;
        }
        if (at_ >= text_.size())
            return false;
        if (text_[at_] == '"') {
            const qsizetype end = text_.indexOf('"', at_ + 1);
            const qsizetype stop = end < 0 ? text_.size() : end;
            word = text_.sliced(at_ + 1, stop - at_ - 1);
            at_ = end < 0 ? stop : stop + 1;
            return true;
        }
        const qsizetype start = at_;
        while (at_ < text_.size() && quint8(text_[at_]) > ' ')
            ++at_;
        word = text_.sliced(start, at_ - start);
        return true;
    }

private:
    QByteArrayView text_;
    qsizetype at_ = 0;
};

using Pairs = QVarLengthArray<QPair<QByteArrayView, QByteArrayView>, 16>;

// Calls `entity` with the pairs of each entity, views into `text`, until the text ends or an entity does
// not hold together.
template <class Each> void forEachEntity(QByteArrayView text, Each&& entity) {
    // Any top-level word other than "{" ends the walk. Inside an entity, words pair up as key and
    // value. A missing value, or a value reading "}" (quoted or not), leaves the entity open, and
    // an open entity ends the walk without being passed on. `pairs` is reused, so the callback
    // must copy anything it keeps.
    Tokens tokens(text);
    QByteArrayView word;
    Pairs pairs;
    while (tokens.next(word)) {
        if (!same(word, "{"))
            return;
        pairs.clear();
        bool closed = false;
        while (tokens.next(word)) {
            if (same(word, "}")) {
                closed = true;
                break;
            }
            QByteArrayView value;
            if (!tokens.next(value) || same(value, "}"))
                break;
            pairs.append({word, value});
        }
        if (!closed)
            return;
        entity(pairs);
    }
}

// The first value of `key`, as the entity's value() gives it.
QByteArrayView valueOf(const Pairs& pairs, QByteArrayView key) {
    // An empty view when the key is absent, so a missing classname matches no kind.
    for (const auto& [k, v] : pairs)
        if (same(k, key))
            return v;
    return {};
}

} // namespace

// The checks run in order: the magic, then the header size against both the bytes given and
// mapSize, then the version. Last, each lump of the table at byte 8 (offset then length, 8 bytes
// per lump) is checked against mapSize, and the first lump that reaches past it is named by its
// index.
Bsp_Header Parse_Bsp_Header(QByteArrayView bytes, qint64 mapSize) {
    Bsp_Header header;
    if (bytes.size() < 4 || !bytes.startsWith("IBSP")) {
        header.error = QStringLiteral("is not a Quake 2 map (it does not begin with \"IBSP\")");
        return header;
    }
    if (bytes.size() < Bsp::HeaderSize || mapSize < Bsp::HeaderSize) {
        header.error = QStringLiteral("is cut short: it ends inside its header");
        return header;
    }
    const qint32 version = qFromLittleEndian<qint32>(bytes.constData() + 4);
    if (version != Bsp::Version) {
        header.error = QStringLiteral("has version %1, and the game loads version %2 only")
                           .arg(version)
                           .arg(Bsp::Version);
        return header;
    }
    for (int i = 0; i < Bsp::LumpCount; ++i) {
        const char* entry = bytes.constData() + 8 + i * 8;
        Bsp_Lump& lump = header.lumps[i];
        lump.offset = qFromLittleEndian<qint32>(entry);
        lump.length = qFromLittleEndian<qint32>(entry + 4);
        if (lump.offset < 0 || lump.length < 0 || lump.offset + lump.length > mapSize) {
            header.error = QStringLiteral("is cut short or damaged: its lump %1 lies past its end").arg(i);
            return header;
        }
    }
    return header;
}

// The first pair with the key wins; a missing key and an empty value both give an empty array.
QByteArray Bsp_Entity::value(const QByteArray& key) const {
    for (const auto& [k, v] : pairs)
        if (k == key)
            return v;
    return {};
}

// Each view is copied into the entity's own arrays, because forEachEntity reuses its pairs and the
// views point into `text`.
QList<Bsp_Entity> Parse_Entities(const QByteArray& text) {
    QList<Bsp_Entity> entities;
    forEachEntity(text, [&](const Pairs& pairs) {
        Bsp_Entity entity;
        for (const auto& [key, value] : pairs)
            entity.pairs.append({key.toByteArray(), value.toByteArray()});
        entities.append(std::move(entity));
    });
    return entities;
}

// Each byte loses its top bit, and a backslash followed by n counts as a line end. Control bytes
// other than a line end are dropped without acting as blanks. "  The\n  Edge of   Night " (with
// the \n written out) becomes "The", a line break, then "Edge of Night".
QString Long_Name_Of(QByteArrayView message) {
    QVarLengthArray<char, 256> text;
    bool inLine = false; // a word was kept on the current line
    bool blank = false;  // blanks follow that word
    for (qsizetype i = 0; i < message.size(); ++i) {
        char c = char(quint8(message[i]) & 0x7f);
        if (c == '\\' && i + 1 < message.size() && message[i + 1] == 'n') {
            c = '\n';
            ++i;
        }
        if (c == '\n') {
            inLine = blank = false;
        } else if (c == ' ') {
            blank = inLine;
        } else if (c > ' ') {
            // Lines are kept without blanks at either end, words one blank apart, empty lines dropped.
            if (!inLine && !text.isEmpty())
                text.append('\n');
            else if (blank)
                text.append(' ');
            text.append(c);
            inLine = true;
            blank = false;
        }
    }
    // After masking, every byte is below 128, so Latin-1 decoding keeps each one as the same
    // character.
    return QString::fromLatin1(text.constData(), text.size());
}

// Each line break of a long name becomes one blank.
QString One_Line(const QString& longName) {
    QString line = longName;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void Read_Entity_Facts(QByteArrayView entityText, Map_Facts& facts) {
    // Gathered on the stack and kept in one allocation each.
    QVarLengthArray<Map_Point, 64> spawnPoints, redFlags, blueFlags;
    // A worldspawn sets the long name only while it is empty, so the first one whose message
    // leaves any text wins, and a name the caller already set is kept.
    forEachEntity(entityText, [&](const Pairs& pairs) {
        const QByteArrayView kind = valueOf(pairs, "classname");
        if (same(kind, "worldspawn") && facts.longName.isEmpty())
            facts.longName = Long_Name_Of(valueOf(pairs, "message"));
        else if (same(kind, "info_player_deathmatch"))
            spawnPoints.append(originOf(valueOf(pairs, "origin")));
        else if (same(kind, "item_flag_team1"))
            redFlags.append(originOf(valueOf(pairs, "origin")));
        else if (same(kind, "item_flag_team2"))
            blueFlags.append(originOf(valueOf(pairs, "origin")));
    });
    // Points are appended to what `facts` already holds, so two calls add both sets; an empty list
    // leaves its field untouched.
    const auto keep = [](QList<Map_Point>& to, const QVarLengthArray<Map_Point, 64>& points) {
        if (!points.isEmpty())
            to += QList<Map_Point>(points.cbegin(), points.cend());
    };
    keep(facts.spawnPoints, spawnPoints);
    keep(facts.redFlags, redFlags);
    keep(facts.blueFlags, blueFlags);
}

namespace {

// The pieces of one map at its offset in an opened file. Pieces lie inside the map, which lies inside the
// file: the header's lumps were checked against both.
class Map_Bytes {
public:
    // The map must lie within the file before anything is read. The header is parsed from at most
    // HeaderSize bytes with the map's length as its limit. A map shorter than a header therefore
    // fails as cut short, and every lump is checked against the map.
    Map_Bytes(Window_Reader& reader, qint64 offset, qint64 length) : reader_(reader), offset_(offset) {
        if (offset < 0 || length < 0 || offset + length > reader.file().size()) {
            header_.error = QStringLiteral("is cut short: it ends past the end of its pak");
            return;
        }
        header_ = Parse_Bsp_Header(reader.read(offset, std::min<qint64>(length, Bsp::HeaderSize)), length);
    }
    const Bsp_Header& header() const { return header_; }
    // Up to `length` bytes of the lump, through the window: they hold until the next piece is read.
    QByteArrayView view(const Bsp_Lump& lump, qint64 length) {
        length = std::min(length, lump.length);
        // A zero-length lump gives an empty view without touching the file.
        return length > 0 ? reader_.read(offset_ + lump.offset, length) : QByteArrayView();
    }
    // Up to `length` bytes of the lump, read on their own.
    QByteArray lump(const Bsp_Lump& lump, qint64 length) {
        length = std::min(length, lump.length);
        return length > 0 ? Read_At(reader_.file(), offset_ + lump.offset, length) : QByteArray();
    }

private:
    Window_Reader& reader_;
    qint64 offset_;
    Bsp_Header header_;
};

// The world model begins with three floats of minimums followed by three of maximums.
void readBounds(QByteArrayView world, std::array<float, 3>& mins, std::array<float, 3>& maxs) {
    for (int i = 0; i < 3; ++i) {
        mins[i] = floatAt(world.constData() + i * 4);
        maxs[i] = floatAt(world.constData() + 12 + i * 4);
    }
}

} // namespace

Map_Facts Read_Map_Facts(Window_Reader& reader, qint64 offset, qint64 length) {
    Map_Facts facts;
    Map_Bytes map(reader, offset, length);
    const Bsp_Header& header = map.header();
    if (!header.error.isEmpty()) {
        facts.error = header.error;
        return facts;
    }
    const Bsp_Lump& entities = header.lumps[Bsp::Entities];
    // Checked before any entity byte is read, so an oversized lump is refused without a read.
    if (entities.length > MaxEntityText) {
        facts.error = damaged(QStringLiteral("its entity text is longer than the game reads"));
        return facts;
    }
    // A models lump shorter than one record gives fewer bytes here.
    const QByteArrayView world = map.view(header.lumps[Bsp::Models], ModelSize);
    if (world.size() < ModelSize) {
        facts.error = damaged(QStringLiteral("it has no world model"));
        return facts;
    }
    // The bounds are read before the entity view is taken, because that next read through the
    // window may replace the bytes `world` points to.
    readBounds(world, facts.mins, facts.maxs);
    Read_Entity_Facts(map.view(entities, entities.length), facts);
    return facts;
}

Map_Facts Read_Map_Facts(const GuardedFile& file, qint64 offset, qint64 length) {
    // A window reader made for this one call; a caller with its own reader can use the other
    // overload.
    Window_Reader reader(file);
    return Read_Map_Facts(reader, offset, length);
}

namespace {

// A lump read whole, as records of `size` bytes, at most `most` of them.
struct Records {
    QByteArray bytes;
    qint64 count = 0;
    int size = 1;
    // No bounds check: each index is checked against count before it is used.
    const char* at(qint64 i) const { return bytes.constData() + i * size; }
};

bool readRecords(Map_Bytes& map, const Bsp_Lump& lump, int size, qint64 most, Records& records,
                 QString& error, const char* what) {
    records.size = size;
    // Bytes past the last whole record are ignored, so a 45-byte plane lump holds 2 planes. The
    // count is checked before reading, so an oversized lump is refused unread.
    records.count = lump.length / size;
    if (records.count > most) {
        error = damaged(QStringLiteral("it holds more %1 than the game loads").arg(QLatin1String(what)));
        return false;
    }
    records.bytes = map.lump(lump, records.count * size);
    // Fewer bytes than asked for means the file ended early.
    if (records.bytes.size() != records.count * size) {
        error = QStringLiteral("is cut short");
        return false;
    }
    return true;
}

} // namespace

Bsp_Geometry Read_Bsp_Geometry(const GuardedFile& file, qint64 offset, qint64 length) {
    Bsp_Geometry geometry;
    Window_Reader reader(file, Bsp::HeaderSize);
    Map_Bytes map(reader, offset, length);
    const Bsp_Header& header = map.header();
    if (!header.error.isEmpty()) {
        geometry.error = header.error;
        return geometry;
    }
    Records models, planes, vertices, texInfo, faces, edges, surfEdges;
    const auto& lumps = header.lumps;
    // The lumps are read in this order, and the first failure's message is kept.
    if (!readRecords(map, lumps[Bsp::Models], ModelSize, 1024, models, geometry.error, "models") ||
        !readRecords(map, lumps[Bsp::Planes], PlaneSize, 65536, planes, geometry.error, "planes") ||
        !readRecords(map, lumps[Bsp::Vertices], VertexSize, 65536, vertices, geometry.error, "vertices") ||
        !readRecords(map, lumps[Bsp::TexInfo], TexInfoSize, 8192, texInfo, geometry.error, "textures") ||
        !readRecords(map, lumps[Bsp::Faces], FaceSize, 65536, faces, geometry.error, "faces") ||
        !readRecords(map, lumps[Bsp::Edges], EdgeSize, 128000, edges, geometry.error, "edges") ||
        !readRecords(map, lumps[Bsp::SurfEdges], SurfEdgeSize, 256000, surfEdges, geometry.error,
                     "surface edges"))
        return geometry;
    if (models.count == 0) {
        geometry.error = damaged(QStringLiteral("it has no world model"));
        return geometry;
    }
    const char* world = models.at(0);
    for (int i = 0; i < 3; ++i) {
        geometry.mins[i] = floatAt(world + i * 4);
        geometry.maxs[i] = floatAt(world + 12 + i * 4);
    }
    // The world model's face range is read from bytes 40 and 44 and must fall inside the faces
    // lump. Room is reserved for every face in the range, although skipped faces leave some of it
    // unused.
    const qint64 firstFace = qFromLittleEndian<qint32>(world + 40);
    const qint64 faceCount = qFromLittleEndian<qint32>(world + 44);
    if (firstFace < 0 || faceCount < 0 || firstFace + faceCount > faces.count) {
        geometry.error = damaged(QStringLiteral("its world model names faces it does not hold"));
        return geometry;
    }
    const auto vertex = [&](qint64 i) {
        const char* v = vertices.at(i);
        return Map_Point{floatAt(v), floatAt(v + 4), floatAt(v + 8)};
    };
    geometry.polygons.reserve(faceCount);
    for (qint64 f = firstFace; f < firstFace + faceCount; ++f) {
        const char* face = faces.at(f);
        const quint16 plane = qFromLittleEndian<quint16>(face);
        const qint16 side = qFromLittleEndian<qint16>(face + 2);
        const qint64 firstEdge = qFromLittleEndian<qint32>(face + 4);
        const qint16 edgeCount = qFromLittleEndian<qint16>(face + 8);
        const qint16 texture = qFromLittleEndian<qint16>(face + 10);
        // Every index the face names is checked before it is followed, so the unchecked at() of
        // the records never reads past a lump.
        if (plane >= planes.count || texture < 0 || texture >= texInfo.count || edgeCount < 3 ||
            edgeCount > MaxFaceEdges || firstEdge < 0 || firstEdge + edgeCount > surfEdges.count) {
            geometry.error = damaged(QStringLiteral("face %1 names parts it does not hold").arg(f));
            // A damaged face discards the polygons already built, so an error result never carries
            // part of a map.
            geometry.polygons.clear();
            return geometry;
        }
        const quint32 flags = qFromLittleEndian<quint32>(texInfo.at(texture) + 32);
        // Faces whose texture flags mark them as sky, warp or no-draw give no polygon.
        if (flags & (Bsp::SkyFlag | Bsp::WarpFlag | Bsp::NoDrawFlag))
            continue;
        Bsp_Polygon polygon;
        // The plane's float at byte 8, negated when side is nonzero.
        polygon.normalZ = floatAt(planes.at(plane) + 8) * (side ? -1.0f : 1.0f);
        polygon.points.reserve(edgeCount);
        for (qint64 e = firstEdge; e < firstEdge + edgeCount; ++e) {
            const qint32 surfEdge = qFromLittleEndian<qint32>(surfEdges.at(e));
            // A negative surface edge runs the edge backwards, from its second vertex.
            const qint64 edge = surfEdge >= 0 ? qint64(surfEdge) : -qint64(surfEdge);
            if (edge >= edges.count) {
                geometry.error = damaged(QStringLiteral("face %1 names an edge it does not hold").arg(f));
                geometry.polygons.clear();
                return geometry;
            }
            const quint16 v = qFromLittleEndian<quint16>(edges.at(edge) + (surfEdge >= 0 ? 0 : 2));
            if (v >= vertices.count) {
                geometry.error = damaged(QStringLiteral("an edge names a vertex the map does not hold"));
                geometry.polygons.clear();
                return geometry;
            }
            polygon.points.append(vertex(v));
        }
        geometry.polygons.append(std::move(polygon));
    }
    return geometry;
}
