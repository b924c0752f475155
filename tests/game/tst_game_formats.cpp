/*
 * Tests the readers of the game's files: map facts and face geometry, pak directories, the
 * long-name and entity parsers, and PCX decoding. Each map test builds a small two-room map in
 * memory, writes it into a temporary folder and reads it back through a GuardedFile. Maps, paks
 * and pictures are also bent by hand or at random to check that every reader returns a reason and
 * empty results instead of partial data.
 */
#include "Bsp_File.h"
#include "GameFiles.h"
#include "MapFiles.h"
#include "Pak_Directory.h"
#include "Pcx_Image.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Its rooms are given as two corners plus two values; the union of the corners, {0,-64,-32} to
// {768,256,128}, is the map extent that readsTheFactsOfAMap expects.
Test_Map twoRooms() {
    Test_Map map;
    // The break is written as a backslash and an 'n', two characters, as a map stores it; the
    // reader turns it into a real line break.
    map.message = "The Edge\\nby id Software";
    map.rooms = {{{0, 0, 0}, {512, 256, 128}, 0x4, 0}, {{512, -64, -32}, {768, 192, 96}, 0, 0x8}};
    map.spawnPoints = {{32, 48, 24}, {600, 100, -8}, {100, 200, 24}};
    map.redFlags = {{64, 64, 24}};
    map.blueFlags = {{700, 100, -8}};
    return map;
}

} // namespace

// All fixtures go into dir_, which lives as long as the test object, so later writes under the
// same name replace earlier ones.
class TestGameFormats : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // A short write would leave a partial fixture and make later failures misleading, so it aborts
    // the run instead.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return path;
    }

    // Reads the facts over the whole file, from offset 0 for its full size, the same call that
    // readsAMapInsideAPakAtItsOffset makes with a pak entry's offset and length.
    Map_Facts factsOf(const QByteArray& bytes) {
        const Result<GuardedFile> file = GuardedFile::open(write(QStringLiteral("map.bsp"), bytes));
        if (!file)
            qFatal("cannot read the fixture");
        return Read_Map_Facts(file.value(), 0, file.value().size());
    }

    Bsp_Geometry geometryOf(const QByteArray& bytes) {
        const Result<GuardedFile> file = GuardedFile::open(write(QStringLiteral("map.bsp"), bytes));
        if (!file)
            qFatal("cannot read the fixture");
        return Read_Bsp_Geometry(file.value(), 0, file.value().size());
    }

private Q_SLOTS:
    void readsTheFactsOfAMap() {
        const Map_Facts facts = factsOf(twoRooms().bytes());
        QCOMPARE(facts.error, QString());
        QCOMPARE(facts.longName, QStringLiteral("The Edge\nby id Software"));
        // One_Line shows the two-line name on one line, with a space in place of the break.
        QCOMPARE(One_Line(facts.longName), QStringLiteral("The Edge by id Software"));
        QCOMPARE(facts.spawnPoints.size(), 3);
        QCOMPARE(facts.spawnPoints[1].x, 600.f);
        QCOMPARE(facts.spawnPoints[1].z, -8.f);
        QCOMPARE(facts.redFlags.size(), 1);
        QCOMPARE(facts.blueFlags.size(), 1);
        // ctf() needs a flag of each team; aMapWithOneTeamsFlagIsNoCtfMap removes the blue one and
        // gets false.
        QVERIFY(facts.ctf());
        QCOMPARE(facts.mins, (std::array<float, 3>{0, -64, -32}));
        QCOMPARE(facts.maxs, (std::array<float, 3>{768, 256, 128}));
    }

    void aMapWithOneTeamsFlagIsNoCtfMap() {
        Test_Map map = twoRooms();
        map.blueFlags.clear();
        // With no message the long name is empty rather than a default.
        map.message = QByteArray();
        const Map_Facts facts = factsOf(map.bytes());
        QVERIFY(!facts.ctf());
        QCOMPARE(facts.longName, QString());
    }

    void readsAMapInsideAPakAtItsOffset() {
        Test_Map other;
        other.message = "Other";
        other.rooms = {{{0, 0, 0}, {64, 64, 64}}};
        const QByteArray pak =
            makePakOf({{"maps/other.bsp", other.bytes()}, {"maps/edge.bsp", twoRooms().bytes()}});
        const QString path = write(QStringLiteral("pak0.pak"), pak);
        const PakDirectory directory = Read_Pak_Directory(path);
        QCOMPARE(directory.error, QString());
        QVERIFY(directory.contains("maps/edge.bsp"));
        const PakFile entry = directory.files.value("maps/edge.bsp");
        // The pak header takes 12 bytes and the first file's data follows it directly, so the
        // second file begins right after other's bytes.
        QCOMPARE(entry.offset, 12 + other.bytes().size());
        const Result<GuardedFile> file = GuardedFile::open(path);
        QVERIFY(file);
        const Map_Facts facts = Read_Map_Facts(file.value(), entry.offset, entry.length);
        QCOMPARE(facts.longName, QStringLiteral("The Edge\nby id Software"));
        QCOMPARE(facts.spawnPoints.size(), 3);
    }

    void theFirstOfTwoPakEntriesOfOneNameCounts() {
        const PakDirectory directory = Read_Pak_Directory(write(
            QStringLiteral("twice.pak"), makePakOf({{"MAPS/A.BSP", "first"}, {"maps/a.bsp", "second!"}})));
        // Both entries are counted, but the names differ only in case and map to one key; the kept
        // offset 12 and length 5 are those of "first", so a later duplicate never replaces an
        // earlier one.
        QCOMPARE(directory.entries, 2);
        QCOMPARE(directory.files.size(), 1);
        QCOMPARE(directory.files.value("maps/a.bsp").offset, 12);
        QCOMPARE(directory.files.value("maps/a.bsp").length, 5);
    }

    void showsTheLongNameAsTheGameDoes_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("break written as two characters")
            << QByteArray("Frag Pipe\\nby Someone") << QStringLiteral("Frag Pipe\nby Someone");
        // Runs of blanks shrink to one, blanks at line ends go, and the empty line between the two
        // breaks is dropped.
        QTest::newRow("blanks around breaks and empty lines")
            << QByteArray("  Frag   Pipe \\n\\n by Someone ") << QStringLiteral("Frag Pipe\nby Someone");
        QTest::newRow("a real line break") << QByteArray("One\nTwo") << QStringLiteral("One\nTwo");
        QTest::newRow("the green character set")
            << QByteArray("\xc7reen \xd4ower") << QStringLiteral("Green Tower");
        QTest::newRow("control characters dropped") << QByteArray("Tab\tbed\x01") << QStringLiteral("Tabbed");
        // Only a backslash before 'n' is a break; "\q" is kept as it stands.
        QTest::newRow("a backslash before another letter stays")
            << QByteArray("C:\\quake") << QStringLiteral("C:\\quake");
    }
    void showsTheLongNameAsTheGameDoes() {
        QFETCH(QByteArray, message);
        QFETCH(QString, shown);
        QCOMPARE(Long_Name_Of(message), shown);
    }

    void readsEntitiesAsTheGameTokenisesThem() {
        // The first line is a comment up to its line end, so its braces make no entity; the last
        // entity has no closing brace and is dropped, leaving 2.
        const QList<Bsp_Entity> entities =
            Parse_Entities("// a comment { \"classname\" \"nothing\" }\n"
                           "{ \"classname\" \"worldspawn\" \"message\" \"Braces { inside } kept\" }\n"
                           "{\nclassname info_player_deathmatch // bare words\norigin \"1 2 3\"\n}\n"
                           "{ \"classname\" \"item_flag_team1\" \n");
        QCOMPARE(entities.size(), 2);
        QCOMPARE(entities[0].value("message"), QByteArray("Braces { inside } kept"));
        QCOMPARE(entities[1].value("classname"), QByteArray("info_player_deathmatch"));
        QCOMPARE(entities[1].value("origin"), QByteArray("1 2 3"));
    }

    void readsSpawnPointOriginsAsTheGameScansThem_data() {
        QTest::addColumn<QByteArray>("origin");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("z");
        QTest::newRow("whole numbers") << QByteArray("-64 128 24") << -64.f << 128.f << 24.f;
        QTest::newRow("fractions, signs, exponents, tabs")
            << QByteArray(" +1.5\t-0.25 2e2") << 1.5f << -0.25f << 200.f;
        // "12x" yields 12 and the scan stops there, so y and z stay 0, as in the next row, where
        // "up" ends the vector after 7.
        QTest::newRow("a number cut short keeps its digits") << QByteArray("12x 5 6") << 12.f << 0.f << 0.f;
        QTest::newRow("an unreadable number ends the vector") << QByteArray("7 up 9") << 7.f << 0.f << 0.f;
        QTest::newRow("too few numbers") << QByteArray("3 4") << 3.f << 4.f << 0.f;
        // The expected value is a float literal too, so both sides round 1234567890 the same way.
        QTest::newRow("a long whole number") << QByteArray("1234567890 0 0") << 1234567890.f << 0.f << 0.f;
        QTest::newRow("not a number at all") << QByteArray("nowhere") << 0.f << 0.f << 0.f;
    }
    void readsSpawnPointOriginsAsTheGameScansThem() {
        QFETCH(QByteArray, origin);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, z);
        Map_Facts facts;
        // The origin is spliced between quotes as the value of one spawn entity.
        Read_Entity_Facts("{ \"classname\" \"info_player_deathmatch\" \"origin\" \"" + origin + "\" }",
                          facts);
        QCOMPARE(facts.spawnPoints.size(), 1);
        QCOMPARE(facts.spawnPoints[0].x, x);
        QCOMPARE(facts.spawnPoints[0].y, y);
        QCOMPARE(facts.spawnPoints[0].z, z);
    }

    void readsTheWorldsFacesButSkyAndLiquid() {
        const Bsp_Geometry geometry = geometryOf(twoRooms().bytes());
        QCOMPARE(geometry.error, QString());
        // Each room has six faces; the first room's sky ceiling and the second's liquid floor are left out.
        QCOMPARE(geometry.polygons.size(), 10);
        const Bsp_Polygon& floor = geometry.polygons[0];
        QCOMPARE(floor.normalZ, 1.f);
        QCOMPARE(floor.points.size(), 4);
        QCOMPARE(floor.points[2].x, 512.f);
        QCOMPARE(floor.points[2].y, 256.f);
        QCOMPARE(floor.points[3].x, 0.f);
        // The back wall is stored with reversed edges: its corners must still come in the order written.
        const Bsp_Polygon& wall = geometry.polygons[2];
        QCOMPARE(wall.normalZ, 0.f);
        QCOMPARE(wall.points[0].y, 256.f);
        QCOMPARE(wall.points[1].x, 512.f);
        QCOMPARE(wall.points[1].z, 0.f);
        QCOMPARE(wall.points[2].z, 128.f);
        QCOMPARE(wall.points[3].x, 0.f);
        // The first room keeps five of its six faces, at indexes 0 to 4, so index 5 is in the
        // second room; z 96 is that room's top.
        const Bsp_Polygon& ceiling = geometry.polygons[5];
        QCOMPARE(ceiling.normalZ, -1.f);
        QCOMPARE(ceiling.points[0].z, 96.f);
    }

    // A map header is a 4-byte tag, a 4-byte version, then one 8-byte entry per lump, offset
    // first; so 8 + 13 * 8 + 4 is the second field of lump 13's entry.
    void aDamagedMapGivesAReason_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray good = twoRooms().bytes();
        QByteArray version = good;
        qToLittleEndian<qint32>(37, version.data() + 4);
        QByteArray pastEnd = good;
        // Lump 13's length becomes the whole file size; added to a nonzero offset it reaches past
        // the end.
        qToLittleEndian<qint32>(qint32(good.size()), pastEnd.data() + 8 + 13 * 8 + 4);
        QByteArray noWorld = good;
        // A zero length leaves lump 13 with nothing in it, which the reader reports as having no
        // world model.
        qToLittleEndian<qint32>(0, noWorld.data() + 8 + 13 * 8 + 4);
        QTest::newRow("not a map") << QByteArray("PACK and more bytes")
                                   << QStringLiteral(
                                          "is not a Quake 2 map (it does not begin with \"IBSP\")");
        QTest::newRow("empty") << QByteArray()
                               << QStringLiteral("is not a Quake 2 map (it does not begin with \"IBSP\")");
        QTest::newRow("another version")
            << version << QStringLiteral("has version 37, and the game loads version 38 only");
        // 100 bytes end before lump 13's entry at byte 112, so the cut lies inside the header.
        QTest::newRow("cut inside the header")
            << good.left(100) << QStringLiteral("is cut short: it ends inside its header");
        // Dropping the last 10 bytes lands inside lump 13, the last data in the file, and gives
        // the same reason as a length past the end.
        QTest::newRow("cut inside a part")
            << good.left(good.size() - 10)
            << QStringLiteral("is cut short or damaged: its lump 13 lies past its end");
        QTest::newRow("a part past the end")
            << pastEnd << QStringLiteral("is cut short or damaged: its lump 13 lies past its end");
        QTest::newRow("no world model") << noWorld << QStringLiteral("is damaged: it has no world model");
    }
    // Both readers must agree on the reason, and the geometry reader must return no polygons at
    // all, not those read before the fault.
    void aDamagedMapGivesAReason() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QCOMPARE(factsOf(bytes).error, error);
        const Bsp_Geometry geometry = geometryOf(bytes);
        QCOMPARE(geometry.error, error);
        QVERIFY(geometry.polygons.isEmpty());
    }

    void facesNamingWhatTheMapLacksStopTheDrawing_data() {
        QTest::addColumn<int>("lump");
        QTest::addColumn<int>("field");
        QTest::addColumn<qint32>("value");
        QTest::addColumn<QString>("error");
        const QString face0 = QStringLiteral("is damaged: face 0 names parts it does not hold");
        QTest::newRow("plane") << 6 << 0 << qint32(0x7fff) << face0;
        // 1000000 is a first surface edge far past the surface-edge lump.
        QTest::newRow("first surface edge") << 6 << 4 << qint32(1000000) << face0;
        QTest::newRow("negative first surface edge") << 6 << 4 << qint32(-5) << face0;
        QTest::newRow("surface edge past the edges")
            << 12 << 0 << qint32(-90000)
            << QStringLiteral("is damaged: face 0 names an edge it does not hold");
        QTest::newRow("vertex") << 11 << 4 << qint32(0xffff)
                                << QStringLiteral("is damaged: an edge names a vertex the map does not hold");
        // Field 44 of lump 13 is the world model's face count; 0x7fffffff is far more faces than
        // the face lump holds.
        QTest::newRow("huge face count in the world model")
            << 13 << 44 << qint32(0x7fffffff)
            << QStringLiteral("is damaged: its world model names faces it does not hold");
    }
    void facesNamingWhatTheMapLacksStopTheDrawing() {
        QFETCH(int, lump);
        QFETCH(int, field);
        QFETCH(qint32, value);
        QFETCH(QString, error);
        QByteArray bytes = twoRooms().bytes();
        // Finds the lump's data through the offset in its header entry, then steps field bytes
        // into it.
        const qint32 at = qFromLittleEndian<qint32>(bytes.constData() + 8 + lump * 8) + field;
        if (lump == 11 && field == 4)
            qToLittleEndian<quint16>(quint16(value), bytes.data() + at); // edge 1's first vertex
        else if (lump == 6 && field == 0)
            qToLittleEndian<quint16>(quint16(value), bytes.data() + at);
        else
            qToLittleEndian<qint32>(value, bytes.data() + at);
        const Bsp_Geometry geometry = geometryOf(bytes);
        QCOMPARE(geometry.error, error);
        QVERIFY(geometry.polygons.isEmpty());
        // The facts need none of these parts.
        QCOMPARE(factsOf(bytes).error, QString());
    }

    void decodesAPcxPicture() {
        QByteArray pixels;
        for (int y = 0; y < 3; ++y)
            pixels += QByteArray("\x01\x01\x01\x01\xc5", 5); // a run, and a value that needs a run marker
        const QByteArray bytes = makePcx(5, 3, pixels, {0x000000, 0x102030, 0, 0, 0, 0xffeedd});
        const Pcx_Image image = Decode_Pcx(bytes);
        QCOMPARE(image.error, QString());
        QCOMPARE(image.width, 5);
        QCOMPARE(image.height, 3);
        QCOMPARE(image.pixels, pixels);
        // Palette colours come out with alpha 0xff in the top byte above the written RGB.
        QCOMPARE(image.palette[1], 0xff102030u);
        QCOMPARE(image.palette[5], 0xffffeeddu);
    }

    void aPcxRunMayCarryOnIntoTheNextLine() {
        QByteArray bytes = makePcx(4, 2, QByteArray(8, '\x07'), {});
        // One run of eight in place of the writer's two runs of four.
        bytes.replace(128, 4, QByteArray("\xc8\x07", 2));
        // The decoder must let a run flow from the end of one line into the next instead of
        // stopping it at the line end.
        const Pcx_Image image = Decode_Pcx(bytes);
        QCOMPARE(image.error, QString());
        QCOMPARE(image.pixels, QByteArray(8, '\x07'));
    }

    void aDamagedPcxGivesAReason_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray good = makePcx(4, 4, QByteArray("\x01\x02\x03\x04", 4).repeated(4), {});
        const auto with = [&](int at, char value) {
            QByteArray bytes = good;
            bytes[at] = value;
            return bytes;
        };
        QByteArray wide = good;
        // Offset 66 is the bytes-per-line field; 2 is less than the width of 4.
        qToLittleEndian<quint16>(2, wide.data() + 66);
        QByteArray huge = good;
        // The 16-bit field at offset 8 set to 0xffff gives a picture size that does not agree with
        // its data.
        qToLittleEndian<quint16>(0xffff, huge.data() + 8);
        QTest::newRow("too small") << good.left(500)
                                   << QStringLiteral("is cut short: it is too small for a PCX picture");
        QTest::newRow("not a PCX") << with(0, 'P') << QStringLiteral("is not a PCX picture");
        QTest::newRow("24 bits") << with(3, 24)
                                 << QStringLiteral("is not an 8-bit PCX picture with a palette");
        QTest::newRow("three planes")
            << with(65, 3) << QStringLiteral("is not an 8-bit PCX picture with a palette");
        QTest::newRow("line shorter than the picture")
            << wide << QStringLiteral("is damaged: its size does not hold together");
        QTest::newRow("huge") << huge << QStringLiteral("is damaged: its size does not hold together");
        // The last 769 bytes are the palette mark and 768 colour bytes; zeroing the mark byte
        // hides the palette.
        QTest::newRow("no palette mark")
            << with(good.size() - 769, 0) << QStringLiteral("has no 256-colour palette at its end");
        // Only 6 of the 16 pixel bytes remain between the header and the palette.
        QTest::newRow("pixels end early")
            << good.left(128 + 6) + good.right(769) << QStringLiteral("is cut short: its pixels end early");
    }
    void aDamagedPcxGivesAReason() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Pcx_Image image = Decode_Pcx(bytes);
        QCOMPARE(image.error, error);
        QVERIFY(image.pixels.isEmpty());
    }

    // Mutated maps, paks and pictures: every reader gives facts or a reason, never a crash or a read outside
    // what it was given (the sanitizer builds catch the latter).
    void mutatedFilesNeverCrashTheReaders() {
        const QByteArray map = twoRooms().bytes();
        const QByteArray pak = makePakOf({{"maps/edge.bsp", map}, {"levelshots/edge.pcx", "x"}});
        const QByteArray pcx = makePcx(8, 8, QByteArray(64, '\x03'), {0x112233});
        // A fixed seed makes every run mutate the same bytes, so a failure repeats.
        QRandomGenerator random(26);
        QElapsedTimer timer;
        timer.start();
        int readable = 0;
        // Stops after 1000 rounds or 5 seconds, whichever comes first, so a slow sanitizer build
        // still ends.
        for (int round = 0; round < 1000 && timer.elapsed() < 5000; ++round) {
            const auto mutate = [&](QByteArray bytes) {
                switch (random.bounded(4)) {
                case 0: // cut short
                    // bounded(size) returns at most size - 1, so the cut file is always at least
                    // one byte short.
                    return bytes.left(random.bounded(bytes.size()));
                case 1: // a few bytes changed
                    for (int i = 0; i < 1 + random.bounded(8); ++i)
                        bytes[random.bounded(bytes.size())] = char(random.bounded(256));
                    return bytes;
                default: { // a huge or negative number where a count or offset may be
                    // Subtracting 4 keeps the 4-byte write inside the buffer, and clearing the low
                    // two bits puts it on a 4-byte boundary, where counts and offsets sit.
                    const int at = random.bounded(bytes.size() - 4) & ~3;
                    const qint32 values[] = {-1, 0x7fffffff, qint32(0x80000000), 0xffff, 1 << 20};
                    qToLittleEndian<qint32>(values[random.bounded(5)], bytes.data() + at);
                    return bytes;
                }
                }
            };
            const QByteArray brokenMap = mutate(map);
            const Map_Facts facts = factsOf(brokenMap);
            // A map whose mutation hit no byte the facts need is still readable; a map with an
            // error must have no spawn points.
            if (facts.error.isEmpty())
                ++readable;
            else
                QVERIFY(facts.spawnPoints.isEmpty());
            const Bsp_Geometry geometry = geometryOf(brokenMap);
            QVERIFY(geometry.error.isEmpty() || geometry.polygons.isEmpty());
            const PakDirectory directory = Read_Pak_Directory(write(QStringLiteral("fuzz.pak"), mutate(pak)));
            QVERIFY(directory.error.isEmpty() || directory.files.isEmpty());
            const Pcx_Image image = Decode_Pcx(mutate(pcx));
            // The width is widened to qsizetype before multiplying, so a huge size cannot overflow
            // int in the check.
            QVERIFY(!image.error.isEmpty() || image.pixels.size() == qsizetype(image.width) * image.height);
        }
        // Proves some rounds went past the error paths, so the mutations did not only break
        // headers.
        QVERIFY(readable > 0);
    }
};

// Runs the tests under a core application without a GUI, since none of them draws anything.
QTEST_GUILESS_MAIN(TestGameFormats)
#include "tst_game_formats.moc"
