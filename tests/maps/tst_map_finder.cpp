/*
 * Checks Map_Finder against one temporary game folder that initTestCase builds. The folder holds
 * paks and loose maps in baseq2 and eraser, route files, levelshots, a junk pak, a cut map and
 * symbolic links. Most tests make a fresh Map_Finder, call find on the folder path and inspect the
 * returned Game_Maps: each map's code, facts, place and botsKnowIt, plus a list of problems. The
 * expected shadowing is eraser over baseq2, a later pak over an earlier one, and a pak over the
 * loose maps of its own folder. locate reuses the search path of the last find, and reads() counts
 * file reads, so a repeated find over unchanged files can be seen to read nothing new.
 */
#include "FormFixture.h"
#include "GameFiles.h"
#include "MapFiles.h"
#include "Map_Finder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// Builds the bytes of a one-room map whose message becomes its long name; spawn points are spread
// 16 units apart along x, so spawnPoints = 4 gives x = 0, 16, 32 and 48.
QByteArray mapNamed(const QByteArray& message, int spawnPoints = 1) {
    Test_Map map;
    map.message = message;
    map.rooms = {{{0, 0, 0}, {256, 256, 128}}};
    for (int i = 0; i < spawnPoints; ++i)
        map.spawnPoints.append({float(16 * i), 16, 24});
    return map.bytes();
}

} // namespace

class TestMapFinder : public QObject {
    Q_OBJECT

    QTemporaryDir game_;

    // Every test reads this one shared fixture, so anything written here affects every row of
    // every test.
    void put(const QString& relative, const QByteArray& bytes) {
        writeHostFile(game_.filePath(relative), bytes);
    }

    // Exact, case-sensitive match on the code; the pointer aims into maps.maps and must not
    // outlive that Game_Maps.
    const Found_Map* mapOf(const Game_Maps& maps, const QString& code) {
        for (const Found_Map& map : maps.maps)
            if (map.code == code)
                return &map;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        // The game folders spelled as a Windows user may have them; the game finds them whatever the case.
        put("BaseQ2/pak0.pak", makePakOf({{"maps/q2dm1.bsp", mapNamed("Pak Edge")},
                                          {"maps/q2dm2.bsp", mapNamed("Old Towers")},
                                          {"levelshots/q2dm1.pcx", "pak shot"}}));
        // Capitalised entry names in the later pak replace pak0's q2dm2. The two-character
        // backslash-n escape comes back as a real line break in the long name. A map in a
        // sub-folder and a non-map file are both left out of the listing.
        put("BaseQ2/pak1.pak", makePakOf({{"MAPS/Q2DM2.BSP", mapNamed("Tokay's\\nTowers", 4)},
                                          {"maps/sub/deeper.bsp", mapNamed("Deeper")},
                                          {"maps/readme.txt", "not a map"}}));
        // Four bytes with no PACK header; find reports this under problems and still lists
        // everything else.
        put("BaseQ2/pak2.pak", "junk");
        // Hidden twice over, by pak0's q2dm1 and by eraser's loose copy.
        put("BaseQ2/Maps/q2dm1.bsp", mapNamed("Loose Edge under the paks"));
        put("BaseQ2/Maps/q2dm3.bsp", mapNamed("The Pit"));
        put("eraser/maps/q2dm1.bsp", mapNamed("Eraser Edge", 2));
        put("eraser/maps/Mine.bsp", mapNamed("My Own"));
        // Cut to 90 bytes so it ends inside its header; the map is still listed, with the reason
        // in facts.error and no spawn points.
        put("eraser/maps/bad.bsp", mapNamed("Cut").left(90));
        put("eraser/levelshots/q2dm1.pcx", "loose shot");
        // Both .rt3 and .RTZ (in capitals) count as routes and set botsKnowIt; the .txt file does
        // not.
        put("eraser/routes/q2dm2.rt3", "route");
        put("eraser/routes/MINE.RTZ", "route");
        put("eraser/routes/q2dm3.txt", "no route");
        // A link that leads nowhere hides nothing; one that leads to a map is that map.
        QVERIFY(QFile::link(game_.filePath("nowhere.bsp"), game_.filePath("eraser/maps/q2dm3.bsp")));
        QVERIFY(
            QFile::link(game_.filePath("BaseQ2/Maps/q2dm3.bsp"), game_.filePath("eraser/maps/linked.bsp")));
    }

    void findsEveryMapTheGameFindsInTheEnginesOrder_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("longName");
        QTest::addColumn<int>("spawnPoints");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("botsKnowIt");
        QTest::addColumn<QString>("error");
        // eraser shadows baseq2; a later pak shadows an earlier one; a pak shadows its folder's loose maps.
        QTest::newRow("eraser over baseq2")
            << "q2dm1"
            << "Eraser Edge" << 2 << "eraser\\maps\\q2dm1.bsp" << false << QString();
        QTest::newRow("pak1 over pak0") << "q2dm2"
                                        << "Tokay's\nTowers" << 4 << "baseq2\\pak1.pak" << true << QString();
        QTest::newRow("loose in baseq2") << "q2dm3"
                                         << "The Pit" << 1 << "baseq2\\Maps\\q2dm3.bsp" << false << QString();
        QTest::newRow("a name in capitals, routes in capitals")
            << "mine"
            << "My Own" << 1 << "eraser\\maps\\Mine.bsp" << true << QString();
        QTest::newRow("a link to a map")
            << "linked"
            << "The Pit" << 1 << "eraser\\maps\\linked.bsp" << false << QString();
        // A damaged map keeps its code and place but has no long name and zero spawn points.
        QTest::newRow("a damaged map is listed with the reason")
            << "bad" << QString() << 0 << "eraser\\maps\\bad.bsp" << false
            << QStringLiteral("is cut short: it ends inside its header");
    }
    void findsEveryMapTheGameFindsInTheEnginesOrder() {
        QFETCH(QString, code);
        QFETCH(QString, longName);
        QFETCH(int, spawnPoints);
        QFETCH(QString, where);
        QFETCH(bool, botsKnowIt);
        QFETCH(QString, error);
        Map_Finder finder;
        const Game_Maps& maps = finder.find(game_.path());
        const Found_Map* map = mapOf(maps, code);
        QVERIFY(map);
        QCOMPARE(map->facts.longName, longName);
        QCOMPARE(map->facts.spawnPoints.size(), spawnPoints);
        QCOMPARE(map->place.where, where);
        QCOMPARE(map->botsKnowIt, botsKnowIt);
        QCOMPARE(map->facts.error, error);
    }

    void listsEachCodeOnceAndTellsTheUnreadablePak() {
        Map_Finder finder;
        const Game_Maps& maps = finder.find(game_.path());
        QStringList codes;
        for (const Found_Map& map : maps.maps)
            codes << map.code;
        // Each code appears once, in alphabetical order; deeper, readme and pak2's contents are
        // absent.
        QCOMPARE(codes, (QStringList{"bad", "linked", "mine", "q2dm1", "q2dm2", "q2dm3"}));
        // Only the junk pak is reported here; the cut map reports through its own facts.error
        // instead.
        QCOMPARE(maps.problems,
                 QStringList{"baseq2\\pak2.pak is not a pak file (it does not begin with \"PACK\")"});
    }

    void locatesOtherFilesOnTheSameSearchPath() {
        Map_Finder finder;
        finder.find(game_.path());
        // Lookup ignores case and follows the same shadowing: the loose eraser shot wins over
        // pak0's.
        const auto shot = finder.locate("levelshots/Q2DM1.pcx");
        QVERIFY(shot);
        QCOMPARE(shot->where, QStringLiteral("eraser\\levelshots\\q2dm1.pcx"));
        // The file holds 10 bytes. Read_Whole returns them all under a limit of 100, but returns
        // an empty array rather than a prefix when the limit of 5 is smaller than the file.
        QCOMPARE(Map_Finder::Read_Whole(*shot, 100), QByteArray("loose shot"));
        QCOMPARE(Map_Finder::Read_Whole(*shot, 5), QByteArray());
        // No folder or pak holds a q2dm2 levelshot, so locate finds nothing.
        QVERIFY(!finder.locate("levelshots/q2dm2.pcx"));
    }

    void aSecondLookReadsOnlyWhatChanged() {
        QTemporaryDir copy;
        const auto write = [&](const QString& relative, const QByteArray& bytes) {
            writeHostFile(copy.filePath(relative), bytes);
        };
        write("baseq2/pak0.pak", makePakOf({{"maps/a.bsp", mapNamed("A")}, {"maps/b.bsp", mapNamed("B")}}));
        write("baseq2/maps/c.bsp", mapNamed("C"));
        Map_Finder finder;
        finder.find(copy.path());
        // reads() counts reads since construction; a repeated find over unchanged files leaves it
        // as it was.
        const int cold = finder.reads();
        QVERIFY(cold > 0);
        QCOMPARE(finder.find(copy.path()).maps.size(), 3);
        QCOMPARE(finder.reads(), cold);

        // A new modification time (the file system's clock may be coarse) makes the map be read again.
        QThread::msleep(20);
        write("baseq2/maps/c.bsp", mapNamed("C again"));
        const Game_Maps& again = finder.find(copy.path());
        // Only the rewritten loose map is read again; the unchanged pak is not.
        QCOMPARE(finder.reads(), cold + 1);
        // The codes come out as a, b, c, so the last entry is the rewritten map.
        QCOMPARE(again.maps.last().facts.longName, QStringLiteral("C again"));
    }

    void aFolderWithoutTheGameHasNoMaps() {
        Map_Finder finder;
        QTemporaryDir empty;
        QVERIFY(finder.find(empty.path()).maps.isEmpty());
        // A folder that does not exist gives an empty listing, the same as an empty one.
        QVERIFY(finder.find(empty.filePath("missing")).maps.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMapFinder)
#include "tst_map_finder.moc"
