/*
 * Tests Make_Map_Picture and the pieces around it. A levelshot found through Map_Finder is decoded
 * and returned as it is. Without a usable levelshot the map is drawn from above at OverheadSize,
 * saved in a cache folder under the name Overhead_File gives, and later read back instead of being
 * drawn again. Map_Pictures runs the same work off the caller's thread and emits ready with the
 * code and the image. init empties the cache before each test so that checks on its contents hold.
 */
#include "FormFixture.h"
#include "GameFiles.h"
#include "MapFiles.h"
#include "Map_Picture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two rooms side by side, the east one higher; a spawn point in the west room, the flags in each.
Test_Map arena() {
    Test_Map map;
    map.message = "Arena";
    // The west room spans x 0 to 512 with its floor at 0; the east room spans 512 to 1024 with its
    // floor at 128. The blue flag's z of 152 is 24 above that floor.
    map.rooms = {{{0, 0, 0}, {512, 512, 256}}, {{512, 0, 128}, {1024, 512, 384}}};
    map.spawnPoints = {{256, 256, 24}};
    map.redFlags = {{128, 128, 24}};
    map.blueFlags = {{900, 400, 152}};
    return map;
}

} // namespace

class TestMapPicture : public QObject {
    Q_OBJECT

    QTemporaryDir game_;
    QTemporaryDir cache_;

    void put(const QString& relative, const QByteArray& bytes) {
        writeHostFile(game_.filePath(relative), bytes);
    }

    // Runs a fresh find over the game folder and packs the map's place, facts, levelshot and the
    // cache path into a job; qFatal ends the run when the code is absent.
    Picture_Job jobFor(Map_Finder& finder, const QString& code) {
        const Game_Maps& maps = finder.find(game_.path());
        for (const Found_Map& map : maps.maps)
            if (map.code == code)
                return {code, map.place, map.facts, Find_Levelshot(finder, code), cache_.path()};
        qFatal("no such map in the fixture");
    }

    // Where a map point lands in the overhead view of arena(): 1024 x 512 units in 244 x 180 pixels.
    static QPoint pixelOf(float x, float y) {
        // Worked for a 256 by 192 image: scale = min(0.238, 0.352) = 0.238, so 1024 by 512 units
        // become 244 by 122 pixels, with left = 6 and top = 35. Map y grows upward and image y
        // grows downward, hence 512 - y. The spawn point at (256, 256) lands on pixel (67, 96).
        const double scale = std::min(244.0 / 1024, 180.0 / 512);
        const double left = (256 - scale * 1024) / 2, top = (192 - scale * 512) / 2;
        return QPoint(int(left + x * scale), int(top + (512 - y) * scale));
    }

private Q_SLOTS:
    void init() {
        QDir(cache_.path()).removeRecursively();
        QDir().mkpath(cache_.path());
    }

    void aLevelshotInAPakIsShownAsTheGameDrawsIt() {
        // A 16 by 8 image of palette indices, all 2 but the first pixel, which is 1; with the
        // palette given, index 1 is red and index 2 is green.
        QByteArray pixels(16 * 8, '\x02');
        pixels[0] = '\x01';
        put("baseq2/pak0.pak",
            makePakOf({{"maps/shot.bsp", arena().bytes()},
                       {"levelshots/shot.pcx", makePcx(16, 8, pixels, {0, 0xff0000, 0x00ff00})}}));
        Map_Finder finder;
        const QImage picture = Make_Map_Picture(jobFor(finder, "shot"));
        QCOMPARE(picture.size(), QSize(16, 8));
        QCOMPARE(picture.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(picture.pixel(5, 5), qRgb(0, 255, 0));
        // A levelshot is no drawing to keep.
        QVERIFY(QDir(cache_.path()).isEmpty());
    }

    void withoutALevelshotTheMapIsDrawnFromAboveAndKept() {
        put("baseq2/maps/arena.bsp", arena().bytes());
        Map_Finder finder;
        const Picture_Job job = jobFor(finder, "arena");
        const QImage picture = Make_Map_Picture(job);
        QCOMPARE(picture.size(), OverheadSize);
        QCOMPARE(picture.pixel(pixelOf(256, 256)), qRgb(60, 220, 80)); // the spawn point
        QCOMPARE(picture.pixel(pixelOf(128, 128)), qRgb(230, 40, 40)); // the red flag
        QCOMPARE(picture.pixel(pixelOf(900, 400)), qRgb(50, 90, 240)); // the blue flag
        // The higher floor is lighter than the lower one.
        QVERIFY(qGray(picture.pixel(pixelOf(700, 100))) > qGray(picture.pixel(pixelOf(400, 100))));
        // Found_Map's place is the input to Overhead_File here, so the same job always yields the
        // same cache file name.
        const QString kept = Overhead_File(cache_.path(), job.map);
        QVERIFY(QFileInfo(kept).isFile());
        QCOMPARE(QImage(kept).convertToFormat(QImage::Format_RGB32), picture);

        // Kept, it is not drawn again: a picture put in its place is what comes back.
        QImage marker(4, 4, QImage::Format_RGB32);
        marker.fill(Qt::magenta);
        QVERIFY(marker.save(kept, "PNG"));
        QCOMPARE(Make_Map_Picture(job).pixel(0, 0), QColor(Qt::magenta).rgb());
    }

    void aChangedMapIsKeptUnderAnotherName() {
        // The cache name changes when the file's modification stamp changes or when the entry sits
        // at another offset in the pak, so a changed or moved map never picks up an old drawing.
        Game_File_Place place{
            "/games/q2/baseq2/pak0.pak", 1000, 2000, {true, 5000, 77, 77}, "", true, "maps/a.bsp"};
        const QString before = Overhead_File("/cache", place);
        QVERIFY(before.startsWith("/cache/"));
        QVERIFY(before.endsWith(".png"));
        place.stamp.modified = 78;
        QVERIFY(Overhead_File("/cache", place) != before);
        place.stamp.modified = 77;
        place.offset = 1001;
        QVERIFY(Overhead_File("/cache", place) != before);
    }

    void aDamagedLevelshotFallsBackToTheDrawing() {
        put("baseq2/maps/broken_shot.bsp", arena().bytes());
        put("baseq2/levelshots/broken_shot.pcx", "not a picture");
        Map_Finder finder;
        const Picture_Job job = jobFor(finder, "broken_shot");
        // The levelshot is found even though its bytes are not a PCX; decoding fails and the
        // picture falls back to the drawing.
        QVERIFY(job.levelshot);
        QCOMPARE(Make_Map_Picture(job).size(), OverheadSize);
    }

    void aDamagedMapWithoutLevelshotHasNoPicture() {
        QByteArray bytes = arena().bytes();
        // A length far past the end of the file makes the map unreadable; with no levelshot
        // nothing is drawn and nothing is cached.
        qToLittleEndian<qint32>(0x7fffffff, bytes.data() + 8 + 13 * 8 + 4 + 0); // the models' length
        put("baseq2/maps/damaged.bsp", bytes);
        Map_Finder finder;
        QVERIFY(Make_Map_Picture(jobFor(finder, "damaged")).isNull());
        QVERIFY(QDir(cache_.path()).isEmpty());
    }

    void picturesAreMadeOffTheCallersThread() {
        put("baseq2/maps/async.bsp", arena().bytes());
        Map_Finder finder;
        Map_Pictures pictures;
        QSignalSpy ready(&pictures, &Map_Pictures::ready);
        pictures.request(jobFor(finder, "async"));
        // Waits up to 10 seconds for the signal; its first argument is the code and its second the
        // image.
        QVERIFY(ready.wait(10000));
        QCOMPARE(ready.first().at(0).toString(), QStringLiteral("async"));
        QCOMPARE(ready.first().at(1).value<QImage>().size(), OverheadSize);
    }

    void theCacheFollowsTheXdgRules_data() {
        QTest::addColumn<QString>("xdg");
        QTest::addColumn<QString>("folder");
        // XDG_CACHE_HOME counts only when it is an absolute path; otherwise the folder is
        // HOME/.cache, and Skarnhold/maps is appended in every case.
        QTest::newRow("set") << "/var/cache/me"
                             << "/var/cache/me/Skarnhold/maps";
        QTest::newRow("unset") << ""
                               << "/home/me/.cache/Skarnhold/maps";
        QTest::newRow("relative, so ignored") << "cache"
                                              << "/home/me/.cache/Skarnhold/maps";
    }
    void theCacheFollowsTheXdgRules() {
        QFETCH(QString, xdg);
        QFETCH(QString, folder);
        // A fresh QProcessEnvironment starts empty, so the result does not depend on the machine's
        // own variables.
        QProcessEnvironment env;
        env.insert("HOME", "/home/me");
        if (!xdg.isEmpty())
            env.insert("XDG_CACHE_HOME", xdg);
        QCOMPARE(Map_Picture_Folder(env), folder);
    }
};

QTEST_MAIN(TestMapPicture)
#include "tst_map_picture.moc"
