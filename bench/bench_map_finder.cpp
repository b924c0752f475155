// Finding the maps of a game folder with 10 paks of 300 maps each and 300 loose maps: cold (a new finder)
// against a floor that reads the same pak directories and entity lumps with plain file reads, and warm
// (nothing changed) against a floor that stats the same files and lists the same folders, and under 5 ms.
// Then the overhead view of a 2 MB map, read and drawn, against a floor that draws the same polygons
// with QPainter.

#include "BenchSupport.h"
#include "GameFiles.h"
#include "MapFiles.h"
#include "Map_Finder.h"
#include "Map_Picture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Status 2 marks a setup that failed, apart from the 1 that exitStatus gives for a missed target.
void fail(const char* what) {
    std::fprintf(stderr, "bench_map_finder: %s\n", what);
    std::exit(2);
}

// Makes the parent folders first, since the paths point into baseq2 and baseq2/maps, which nothing
// else creates.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail("cannot write the game folder");
}

// Two rooms, the second raised 64 units, and eight spawn points 64 units apart along x; the
// message carries i, so each of the 3,300 maps differs.
QByteArray smallMap(int i) {
    Test_Map map;
    map.message = "Map number " + QByteArray::number(i) + "\\nby the bench";
    map.rooms = {{{0, 0, 0}, {512, 512, 256}}, {{512, 0, 64}, {1024, 512, 320}}};
    for (int s = 0; s < 8; ++s)
        map.spawnPoints.append(Test_Point{float(64 * s), 64, 24});
    return map.bytes();
}

// About 2 MB of map: a grid of rooms at stepped heights.
Test_Map bigMap() {
    // 2,500 rooms 240 units wide on a 256-unit pitch, leaving 16-unit gaps, with floors stepping
    // by 32 through seven levels: room (3, 5) sits at z = (8 % 7) * 32 = 32.
    Test_Map map;
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y) {
            const float z = float(((x + y) % 7) * 32);
            map.rooms.append(
                Test_Room{{x * 256.f, y * 256.f, z}, {x * 256.f + 240, y * 256.f + 240, z + 192}});
        }
    map.spawnPoints = {{100, 100, 24}};
    return map;
}

// The floor of the cold run: each pak's header and directory, then each map's header and entity lump;
// each loose map's header and entity lump.
qint64 plainCold(const QStringList& paks, const QStringList& loose) {
    qint64 sum = 0;
    // Reads 160 bytes of map header at `at`, and a shorter read skips the map; the entity lump's
    // offset from the map's start is at header byte 8 and its length at byte 12.
    const auto entities = [&](QFile& file, qint64 at) {
        file.seek(at);
        const QByteArray header = file.read(160);
        if (header.size() < 160)
            return;
        file.seek(at + qFromLittleEndian<qint32>(header.constData() + 8));
        sum += file.read(qFromLittleEndian<qint32>(header.constData() + 12)).size();
    };
    // Each pak's 12-byte header gives the directory's offset at byte 4 and its size at byte 8; the
    // directory is read whole.
    for (const QString& path : paks) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray header = file.read(12);
        file.seek(qFromLittleEndian<qint32>(header.constData() + 4));
        const QByteArray directory = file.read(qFromLittleEndian<qint32>(header.constData() + 8));
        // Walks the directory in 64-byte entries, ignoring a trailing partial one; an entry whose
        // name starts with "maps/" gives the map's offset in the pak at entry byte 56.
        for (qsizetype e = 0; e + 64 <= directory.size(); e += 64)
            if (directory.mid(e, 5) == "maps/")
                entities(file, qFromLittleEndian<qint32>(directory.constData() + e + 56));
    }
    // Loose maps start at offset 0 of their own files.
    for (const QString& path : loose) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            entities(file, 0);
    }
    return sum;
}

// Stats each pak and loose map and lists each folder unsorted, hidden and system entries included,
// summing sizes and counts so the work is used.
qint64 plainWarm(const QStringList& files, const QStringList& folders) {
    qint64 sum = 0;
    for (const QString& path : files) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0)
            sum += info.st_size;
    }
    for (const QString& folder : folders)
        sum += QDir(folder)
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                              QDir::Unsorted)
                   .size();
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets QGuiApplication and the image painting run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir root;
    const QString game = root.path();
    QStringList paks, loose;
    int code = 0;
    // Codes run on across paks and loose maps: pak p holds m(300p) to m(300p+299), and the loose
    // maps take m3000 to m3299, 3,300 in all.
    for (int p = 0; p < 10; ++p) {
        QList<QPair<QByteArray, QByteArray>> files;
        for (int m = 0; m < 300; ++m, ++code)
            files.append({"maps/m" + QByteArray::number(code) + ".bsp", smallMap(code)});
        paks << game + QStringLiteral("/baseq2/pak%1.pak").arg(p);
        write(paks.last(), makePakOf(files));
    }
    for (int m = 0; m < 300; ++m, ++code) {
        loose << game + QStringLiteral("/baseq2/maps/m%1.bsp").arg(code);
        write(loose.last(), smallMap(code));
    }
    const QStringList folders{game, game + QStringLiteral("/baseq2"), game + QStringLiteral("/baseq2/maps")};
    qint64 sink = 0;

    const auto cold = [&] {
        Map_Finder finder;
        sink += finder.find(game).maps.size();
    };
    const auto coldFloor = [&] { sink += plainCold(paks, loose); };
    // Wall clock, as the job waits on the disk; the run counts in this file are fixed and not
    // passed through bench::runs.
    const bench::Comparison coldTimes = bench::compare(9, cold, coldFloor, bench::Clock::Wall);

    Map_Finder warmFinder;
    // An untimed first look fills the finder; 3,300 is the 3,000 pak maps plus the 300 loose ones.
    if (warmFinder.find(game).maps.size() != 3300)
        fail("the finder did not find the 3,300 maps");
    // A warm look must leave reads() unchanged: any file read again during the 21 pairs fails the
    // run with status 2.
    const int reads = warmFinder.reads();
    const auto warm = [&] { sink += warmFinder.find(game).maps.size(); };
    const auto warmFloor = [&] { sink += plainWarm(paks + loose, folders); };
    const bench::Comparison warmTimes = bench::compare(21, warm, warmFloor, bench::Clock::Wall);
    if (warmFinder.reads() != reads)
        fail("a warm look read files again");

    const Test_Map big = bigMap();
    const QString bigPath = game + QStringLiteral("/big.bsp");
    write(bigPath, big.bytes());
    // Opened once and kept; each timed draw reads the geometry again from it, so parsing and
    // drawing are timed but opening is not.
    const Result<GuardedFile> opened = GuardedFile::open(bigPath);
    // Under 1,500,000 bytes the map is taken as too small for this case and the run fails.
    if (!opened || opened.value().size() < 1500000)
        fail("the big map is not big");
    const GuardedFile& bigFile = opened.value();
    // The facts are read once, outside the timed job.
    Map_Facts facts = Read_Map_Facts(bigFile, 0, bigFile.size());
    const auto draw = [&] {
        const Bsp_Geometry geometry = Read_Bsp_Geometry(bigFile, 0, bigFile.size());
        sink += Draw_Overhead(geometry, facts).width();
    };
    // The same polygons, already in memory and scaled, drawn with one QPainter.
    const Bsp_Geometry geometry = Read_Bsp_Geometry(bigFile, 0, bigFile.size());
    if (!geometry.error.isEmpty())
        fail("the big map cannot be read");
    // Fits the extent into 244 by 180 with a 6-pixel margin, using the smaller ratio so both axes
    // fit, and flips y so larger y is drawn higher; a map 12,800 units each way gives min(244,
    // 180) / 12,800, about 0.0141.
    const double scale = std::min(244.0 / double(geometry.maxs[0] - geometry.mins[0]),
                                  180.0 / double(geometry.maxs[1] - geometry.mins[1]));
    QList<QPolygonF> polygons;
    for (const Bsp_Polygon& polygon : geometry.polygons) {
        QPolygonF shape;
        for (const Map_Point& p : polygon.points)
            shape << QPointF(6 + (p.x - geometry.mins[0]) * scale, 6 + (geometry.maxs[1] - p.y) * scale);
        polygons << shape;
    }
    // A new image each call, filled, then painted with no pen and one grey brush.
    const auto drawFloor = [&] {
        QImage image(OverheadSize, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::gray);
        for (const QPolygonF& shape : polygons)
            painter.drawPolygon(shape);
        painter.end();
        sink += image.width();
    };
    // The default CPU clock: only the calling thread's time counts.
    const bench::Comparison drawTimes = bench::compare(9, draw, drawFloor);

    bool met = bench::report("maps_cold", coldTimes, 2.0);
    met = bench::report("maps_warm", warmTimes, 2.0) && met;
    // Besides its ratio, the warm look has an absolute bound of 5 ms.
    if (warmTimes.medianMs > 5.0) {
        std::printf("maps_warm  median %.2f ms, not within 5 ms  MISSED\n", warmTimes.medianMs);
        met = false;
    }
    met = bench::report("maps_overhead", drawTimes, 2.0) && met;
    // A zero sink means nothing was found or read, which fails with 2 even when every target was
    // met.
    if (sink == 0)
        fail("nothing was read");
    return bench::exitStatus(met);
}
