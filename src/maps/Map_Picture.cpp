/*
 * Turns a found map into a picture. A levelshot the game holds is decoded first. Failing that, an
 * overhead view is taken from the PNG cache or drawn from the map's BSP geometry and then cached.
 * Cache files are named by a hash of the map's place and stamp. Map_Pictures runs these jobs on a
 * one-thread pool and emits each result back on its own thread through a queued call.
 */
#include "Map_Picture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPolygonF>
#include <QSaveFile>
#include <algorithm>

namespace {

// Levelshots are a few hundred KB; a larger "picture" is no picture of ours.
constexpr qint64 MostPictureBytes = 16 * 1024 * 1024;
// Map files longer than this are never read for drawing.
constexpr qint64 MostMapBytes = 256 * 1024 * 1024;

} // namespace

QImage Pcx_To_Image(const Pcx_Image& pcx) {
    if (!pcx.error.isEmpty())
        return {};
    // The image is null when a side is zero or too large to allocate.
    QImage image(pcx.width, pcx.height, QImage::Format_Indexed8);
    if (image.isNull())
        return {};
    image.setColorTable(QList<QRgb>(pcx.palette.cbegin(), pcx.palette.cend()));
    for (int y = 0; y < pcx.height; ++y)
        std::copy_n(pcx.pixels.constData() + qsizetype(y) * pcx.width, pcx.width, image.scanLine(y));
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage Picture_From_Bytes(const QByteArray& bytes, const QString& fileName) {
    // Only the suffix matters: "pcx" uses the own decoder, and any other suffix is passed to Qt as
    // the format hint.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pcx"))
        return Pcx_To_Image(Decode_Pcx(bytes));
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, suffix.toLatin1());
    // A damaged header must not make the reader allocate a huge picture.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxPcxSide || size.height() > MaxPcxSide))
        return {};
    return reader.read();
}

QImage Draw_Overhead(const Bsp_Geometry& geometry, const Map_Facts& facts, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(24, 24, 28));
    float minX = geometry.mins[0], maxX = geometry.maxs[0];
    float minY = geometry.mins[1], maxY = geometry.maxs[1];
    float minZ = geometry.mins[2], maxZ = geometry.maxs[2];
    // A map less than one unit across in X or Y gets only the background.
    if (maxX - minX < 1 || maxY - minY < 1)
        return image;
    const qreal margin = 6;
    // One factor serves both axes, keeping the aspect ratio. For example, at 256x192 the usable
    // area is 244x180; a map 2000 by 1000 gives min(0.122, 0.18) = 0.122, which centres it with
    // left 6 and top 35.
    const qreal scale = std::min((size.width() - 2 * margin) / qreal(maxX - minX),
                                 (size.height() - 2 * margin) / qreal(maxY - minY));
    const qreal left = (size.width() - scale * (maxX - minX)) / 2;
    const qreal top = (size.height() - scale * (maxY - minY)) / 2;
    const auto toImage = [&](const Map_Point& p) {
        // Image y grows downward, so y is measured from maxY and larger map Y is drawn higher.
        return QPointF(left + (p.x - minX) * scale, top + (maxY - p.y) * scale);
    };

    // Floors from the lowest up, so an upper floor covers what lies below it.
    struct Floor {
        float height;
        const Bsp_Polygon* polygon;
    };
    std::vector<Floor> floors;
    std::vector<const Bsp_Polygon*> walls;
    for (const Bsp_Polygon& polygon : geometry.polygons) {
        // Polygons facing mostly up are floors, keyed by their points' mean height. Near-vertical
        // ones are walls. Slopes between the two and downward faces are skipped.
        if (polygon.normalZ > 0.7f) {
            float sum = 0;
            for (const Map_Point& p : polygon.points)
                sum += p.z;
            floors.push_back({sum / float(polygon.points.size()), &polygon});
        } else if (std::abs(polygon.normalZ) < 0.3f) {
            walls.push_back(&polygon);
        }
    }
    std::sort(floors.begin(), floors.end(),
              [](const Floor& a, const Floor& b) { return a.height < b.height; });

    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    QPolygonF shape;
    const float span = std::max(maxZ - minZ, 1.0f);
    int brushLight = -1;
    for (const Floor& floor : floors) {
        // Shades run from 60 at the lowest floor to 210 at the highest. Halfway up gives 135 and
        // the colour (101, 108, 135).
        const int light = 60 + int(150 * std::clamp((floor.height - minZ) / span, 0.0f, 1.0f));
        // Floors come by height, so many in a row share a shade: a new brush costs the painter a set-up.
        if (light != brushLight) {
            painter.setBrush(QColor(light * 3 / 4, light * 4 / 5, light));
            brushLight = light;
        }
        shape.clear();
        for (const Map_Point& p : floor.polygon->points)
            shape << toImage(p);
        painter.drawPolygon(shape);
    }
    // Each wall's outline as its lines, all handed to the painter at once.
    QList<QLineF> lines;
    for (const Bsp_Polygon* wall : walls)
        for (qsizetype i = 1; i < wall->points.size(); ++i)
            lines.append(QLineF(toImage(wall->points[i - 1]), toImage(wall->points[i])));
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
    painter.setPen(QPen(QColor(235, 235, 225), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(lines);
    // Antialiasing is enabled only for the round marks, which are drawn last.
    painter.setRenderHint(QPainter::Antialiasing);
    const auto mark = [&](const QList<Map_Point>& points, const QColor& colour, qreal radius) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(colour);
        for (const Map_Point& p : points)
            painter.drawEllipse(toImage(p), radius, radius);
    };
    mark(facts.spawnPoints, QColor(60, 220, 80), 3);
    // Flags are drawn after spawn points, so they sit on top of them.
    mark(facts.redFlags, QColor(230, 40, 40), 5);
    mark(facts.blueFlags, QColor(50, 90, 240), 5);
    return image;
}

QString Map_Picture_Folder(const QProcessEnvironment& env) {
    QString cache = env.value(QStringLiteral("XDG_CACHE_HOME"));
    // A relative XDG_CACHE_HOME is invalid and must be ignored, as the XDG base directory rules say.
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = env.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.cache");
    // cleanPath drops a doubled slash left by a trailing one in the variable.
    return QDir::cleanPath(cache + QStringLiteral("/Skarnhold/maps"));
}

QString Overhead_File(const QString& folder, const Game_File_Place& map) {
    // Any change to host, offset, length, size or time changes the key. The 40-hex-digit SHA-1
    // turns it into a fixed-length file name, and the old picture's file simply stops being used.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(map.hostFile)
                            .arg(map.offset)
                            .arg(map.length)
                            .arg(map.stamp.size)
                            .arg(map.stamp.modified);
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".png");
}

std::optional<Game_File_Place> Find_Levelshot(Map_Finder& finder, const QString& code) {
    // Suffixes are tried in this order and the first found is returned.
    for (const char* suffix : {".pcx", ".png", ".jpg", ".tga"})
        if (auto place = finder.locate(QStringLiteral("levelshots/") + code + QLatin1String(suffix)))
            return place;
    return std::nullopt;
}

QImage Make_Map_Picture(const Picture_Job& job) {
    if (job.levelshot) {
        const Game_File_Place& place = *job.levelshot;
        const QImage shot =
            Picture_From_Bytes(Map_Finder::Read_Whole(place, MostPictureBytes),
                               place.inPak ? QString::fromLatin1(place.entry) : place.hostFile);
        // A levelshot that cannot be decoded falls through to the overhead view.
        if (!shot.isNull())
            return shot;
    }
    // An empty cacheFolder turns off both reading and keeping.
    const QString kept = job.cacheFolder.isEmpty() ? QString() : Overhead_File(job.cacheFolder, job.map);
    if (!kept.isEmpty()) {
        QImage cached;
        if (QFileInfo(kept).isFile() && cached.load(kept, "PNG"))
            return cached;
    }
    // The size is checked before the file is opened.
    if (job.map.length > MostMapBytes)
        return {};
    const std::unique_ptr<GuardedFile> file = Open_Game_File(job.map.hostFile);
    if (!file)
        return {};
    const Bsp_Geometry geometry = Read_Bsp_Geometry(*file, job.map.offset, job.map.length);
    if (!geometry.error.isEmpty())
        return {};
    const QImage drawn = Draw_Overhead(geometry, job.facts);
    if (!kept.isEmpty() && QDir().mkpath(job.cacheFolder)) {
        QSaveFile out(kept);
        // Losing the kept copy only costs drawing it again.
        if (out.open(QIODevice::WriteOnly) && drawn.save(&out, "PNG"))
            out.commit();
    }
    return drawn;
}

Map_Pictures::Map_Pictures(QObject* parent) : QObject(parent) {
    // With a single thread, jobs run one at a time in the order requested.
    pool_.setMaxThreadCount(1);
}

Map_Pictures::~Map_Pictures() {
    // Jobs not yet started are dropped, and the running one is waited for because every job
    // captures `this`.
    pool_.clear();
    pool_.waitForDone();
}

void Map_Pictures::request(const Picture_Job& job) {
    pool_.start([this, job] {
        const QImage picture = Make_Map_Picture(job);
        // Queued to this object: dropped if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, code = job.code, picture] { Q_EMIT ready(code, picture); }, Qt::QueuedConnection);
    });
}

void Map_Pictures::waitForAll() {
    // Queued ready() calls are delivered now, so every picture has been emitted when this returns.
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}
