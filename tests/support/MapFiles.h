/*
 * Builds test map files in the binary layout of the game's compiled maps, plus 8-bit PCX pictures.
 * Test_Map gathers rooms, spawn points, flags and extra entity text. entityText renders the entity
 * lump, and bytes() turns each room into six faces, filling the plane, vertex, texture, face,
 * edge, surface-edge and model lumps before writing the header and its lump directory. makePcx
 * stands apart: it run-length codes a picture row by row, then appends its palette.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <array>
#include <cstring>

// Small maps, written the way the game's map compiler lays them out, for the readers' tests.
struct Test_Point {
    float x = 0, y = 0, z = 0;
};

// A box-shaped room: a floor facing up, four walls, a ceiling facing down.
struct Test_Room {
    // Opposite corners of the room; faces are built from them axis by axis, so min should be below
    // max on each axis.
    Test_Point min;
    Test_Point max;
    quint32 ceilingFlags = 0; // 0x4 makes the ceiling sky
    quint32 floorFlags = 0;   // 0x8 makes the floor liquid
};

struct Test_Map {
    // A null message leaves the key out, but an empty non-null one is still written with an empty
    // value.
    QByteArray message; // worldspawn's "message", as written in the entity text
    QList<Test_Room> rooms;
    QList<Test_Point> spawnPoints;
    QList<Test_Point> redFlags;
    QList<Test_Point> blueFlags;
    QByteArray moreEntities; // entity text added as it is

    // Worldspawn comes first, then one entity per point with its origin as "x y z", then
    // moreEntities unchanged.
    QByteArray entityText() const {
        QByteArray text = "{\n\"classname\" \"worldspawn\"\n";
        if (!message.isNull())
            text += "\"message\" \"" + message + "\"\n";
        text += "}\n";
        const auto add = [&](const char* kind, const QList<Test_Point>& points) {
            for (const Test_Point& p : points)
                text += "{\n\"origin\" \"" + QByteArray::number(p.x) + ' ' + QByteArray::number(p.y) + ' ' +
                        QByteArray::number(p.z) + "\"\n\"classname\" \"" + kind + "\"\n}\n";
        };
        add("info_player_deathmatch", spawnPoints);
        add("item_flag_team1", redFlags);
        add("item_flag_team2", blueFlags);
        return text + moreEntities;
    }

    QByteArray bytes() const {
        QByteArray planes, vertices, texInfo, faces, edges, surfEdges;
        // Appends any number little-endian, taking its width from the value's type.
        const auto put = [](QByteArray& to, auto value) {
            char raw[sizeof value];
            qToLittleEndian(value, raw);
            to.append(raw, sizeof value);
        };
        // Floats go out as their raw IEEE bits in little-endian order.
        const auto putFloat = [&](QByteArray& to, float value) {
            quint32 bits;
            std::memcpy(&bits, &value, 4);
            put(to, bits);
        };
        // One texture record for each set of flags, as the compiler shares them.
        QList<quint32> textureFlags;
        // Each record is 76 bytes: 32 zero bytes of texture vectors, the flags, a zero value, a
        // 32-byte name and -1 for the next record; a repeated set of flags reuses the earlier
        // record's index.
        const auto texture = [&](quint32 flags) {
            if (const qsizetype known = textureFlags.indexOf(flags); known >= 0)
                return qint16(known);
            QByteArray info(32, '\0');
            put(info, flags);
            put(info, qint32(0));
            info += QByteArray("e1u1/floor").leftJustified(32, '\0');
            put(info, qint32(-1));
            texInfo += info;
            textureFlags.append(flags);
            return qint16(textureFlags.size() - 1);
        };
        // Bounds start past any real coordinate so the first corner sets them.
        Test_Point lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        bool reverse = false;
        // One face: its corners in order, its plane's normal, its texture.
        const auto face = [&](const QList<Test_Point>& corners, Test_Point normal, quint32 flags) {
            const qint16 tex = texture(flags);
            // Plane records are 20 bytes (normal, distance, type), so the count of bytes so far
            // gives the new plane's index.
            const quint16 plane = quint16(planes.size() / 20);
            putFloat(planes, normal.x);
            putFloat(planes, normal.y);
            putFloat(planes, normal.z);
            // The plane's distance is the normal dotted with the first corner, which every corner
            // of the face shares.
            putFloat(planes, normal.x * corners[0].x + normal.y * corners[0].y + normal.z * corners[0].z);
            put(planes, qint32(0));
            // Surface-edge entries are 4 bytes, so this is the index of this face's first one.
            const qint32 first = qint32(surfEdges.size() / 4);
            const int base = int(vertices.size() / 12);
            for (const Test_Point& c : corners) {
                putFloat(vertices, c.x);
                putFloat(vertices, c.y);
                putFloat(vertices, c.z);
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
            }
            for (int i = 0; i < corners.size(); ++i) {
                const quint16 from = quint16(base + i);
                const quint16 to = quint16(base + (i + 1) % corners.size());
                // Every other face walks its edges backwards, stored the other way round.
                const qint32 edge = qint32(edges.size() / 4);
                put(edges, reverse ? to : from);
                put(edges, reverse ? from : to);
                // A negative surface-edge index tells the reader to walk that edge from its second
                // vertex to its first.
                put(surfEdges, reverse ? -edge : edge);
            }
            reverse = !reverse;
            // Face record, 20 bytes: plane, side, first surface edge, edge count, texture, four
            // light styles as one zero, and -1 for no light data.
            put(faces, plane);
            put(faces, qint16(0));
            put(faces, first);
            put(faces, qint16(corners.size()));
            put(faces, tex);
            put(faces, qint32(0));
            put(faces, qint32(-1));
        };
        // Edge 0 is never used by a face, as in the compiler's output.
        put(edges, quint16(0));
        put(edges, quint16(0));
        for (const Test_Room& r : rooms) {
            const Test_Point a = r.min, b = r.max;
            face({{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z}}, {0, 0, 1},
                 r.floorFlags);
            face({{a.x, a.y, b.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}}, {0, 0, -1},
                 r.ceilingFlags);
            face({{a.x, a.y, a.z}, {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, a.y, a.z}}, {0, 1, 0}, 0);
            face({{a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}}, {0, -1, 0}, 0);
            face({{a.x, a.y, a.z}, {a.x, b.y, a.z}, {a.x, b.y, b.z}, {a.x, a.y, b.z}}, {1, 0, 0}, 0);
            face({{b.x, a.y, a.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}}, {-1, 0, 0}, 0);
        }
        QByteArray models;
        // With no rooms the bounds would stay at their start values, so they become zero instead.
        if (rooms.isEmpty())
            lo = hi = {};
        // Model 0: minimum and maximum corners, then a zero origin, a head node, the first face
        // and the face count.
        for (float v : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, 0.f, 0.f, 0.f})
            putFloat(models, v);
        put(models, qint32(0));
        put(models, qint32(0));
        put(models, qint32(faces.size() / 20));

        // Lumps left unset stay empty but still get an entry in the directory.
        std::array<QByteArray, 19> lumps;
        lumps[0] = entityText();
        lumps[1] = planes;
        lumps[2] = vertices;
        lumps[5] = texInfo;
        lumps[6] = faces;
        lumps[11] = edges;
        lumps[12] = surfEdges;
        lumps[13] = models;
        QByteArray out("IBSP");
        put(out, qint32(38));
        // The header is 160 bytes: magic and version (8), then 19 entries of offset and length (8
        // each).
        qint32 at = 8 + 19 * 8;
        QByteArray body;
        for (const QByteArray& lump : lumps) {
            // Offsets count from the start of the file, header included; lengths leave out the
            // padding.
            put(out, qint32(at + body.size()));
            put(out, qint32(lump.size()));
            body += lump;
            // Pads each lump so the next one starts on a 4-byte boundary.
            while (body.size() % 4)
                body += '\0';
        }
        return out + body;
    }
};

// An 8-bit PCX picture as the game's tools write one, run-length coded line by line, with its palette.
inline QByteArray makePcx(int width, int height, const QByteArray& pixels, const QList<quint32>& palette) {
    // 128-byte header: marker, version, run-length coding, 8 bits per pixel, the last x and y, one
    // plane, and bytes per line equal to the width.
    QByteArray out(128, '\0');
    out[0] = 0x0a;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    qToLittleEndian<quint16>(quint16(width - 1), out.data() + 8);
    qToLittleEndian<quint16>(quint16(height - 1), out.data() + 10);
    out[65] = 1;
    qToLittleEndian<quint16>(quint16(width), out.data() + 66);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            const char value = pixels[y * width + x];
            int run = 1;
            // The count lives in the low 6 bits of a 0xc0 byte, so runs stop at 63 and never cross
            // into the next row.
            while (x + run < width && run < 63 && pixels[y * width + x + run] == value)
                ++run;
            // A lone pixel with both top bits set would read as a count, so it is written as a run
            // of one: a single 0xc5 becomes 0xc1 0xc5.
            if (run > 1 || (quint8(value) & 0xc0) == 0xc0)
                out += char(0xc0 | run);
            out += value;
            x += run;
        }
    }
    // The palette follows this marker byte as 256 red, green, blue triples.
    out += char(0x0c);
    for (int i = 0; i < 256; ++i) {
        // Colours past the end of the list come out black, since value returns 0 for a missing
        // index.
        const quint32 c = palette.value(i);
        out += char((c >> 16) & 0xff);
        out += char((c >> 8) & 0xff);
        out += char(c & 0xff);
    }
    return out;
}
