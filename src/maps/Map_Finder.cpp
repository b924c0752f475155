#include "Map_Finder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString Maps = QStringLiteral("maps");
const QString MapSuffix = QStringLiteral(".bsp");

} // namespace

const Map_Finder::Listing& Map_Finder::listing(const QString& hostDir) {
    Listing& cached = listings_[hostDir];
    const FileStamp stamp = Stamp_Of(hostDir);
    if (recording_)
        looked_.emplace_back(hostDir, stamp);
    if (cached.stamp == stamp && stamp.exists)
        return cached;
    cached.stamp = stamp;
    cached.names.clear();
    const QStringList names = QDir(hostDir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    cached.names.reserve(names.size());
    for (const QString& name : names) {
        // The exact name wins over another spelling, as a case-insensitive lookup tries it first.
        const QString lower = name.toLower();
        if (!cached.names.contains(lower) || name == lower)
            cached.names.insert(lower, name);
    }
    return cached;
}

QString Map_Finder::entry(const QString& hostDir, const QString& name) {
    if (hostDir.isEmpty())
        return {};
    const QString stored = listing(hostDir).names.value(name.toLower());
    return stored.isEmpty() ? QString() : hostDir + QLatin1Char('/') + stored;
}

const Map_Facts* Map_Finder::knownFacts(const Game_File_Place& place) const {
    const auto file = facts_.constFind(place.hostFile);
    if (file == facts_.cend() || !(file->stamp == place.stamp))
        return nullptr;
    const auto map = file->maps.constFind(place.offset);
    return map != file->maps.cend() && map->first == place.length ? &map->second : nullptr;
}

Map_Facts Map_Finder::facts(const Game_File_Place& place, const GuardedFile* open) {
    if (const Map_Facts* known = knownFacts(place))
        return *known;
    ++reads_;
    Map_Facts read;
    std::unique_ptr<GuardedFile> own;
    QString why;
    if (!open) {
        own = Open_Game_File(place.hostFile, &why);
        open = own.get();
    }
    if (open)
        read = Read_Map_Facts(*open, place.offset, place.length);
    else
        read.error = QStringLiteral("cannot be read: ") + why;
    FileFacts& file = facts_[place.hostFile];
    if (!(file.stamp == place.stamp)) {
        file.stamp = place.stamp;
        file.maps.clear();
    }
    file.maps.insert(place.offset, {place.length, read});
    return read;
}

void Map_Finder::addLooseMaps(const Layer& layer, QHash<QString, Found_Map>& found) {
    const QString mapsDir = entry(layer.hostPath, Maps);
    if (mapsDir.isEmpty())
        return;
    for (const auto& [lower, stored] : listing(mapsDir).names.asKeyValueRange()) {
        if (!lower.endsWith(MapSuffix) || lower.size() == MapSuffix.size())
            continue;
        const QString code = lower.chopped(MapSuffix.size());
        if (found.contains(code))
            continue;
        Game_File_Place place;
        place.hostFile = mapsDir + QLatin1Char('/') + stored;
        place.stamp = Stamp_Of(place.hostFile);
        looked_.emplace_back(place.hostFile, place.stamp);
        if (!place.stamp.exists)
            continue;
        place.length = place.stamp.size;
        place.where =
            layer.where + QLatin1Char('\\') + QFileInfo(mapsDir).fileName() + QLatin1Char('\\') + stored;
        Found_Map map{code, facts(place, nullptr), false, place};
        found.insert(code, std::move(map));
    }
}

void Map_Finder::addPakMaps(const Layer& layer, QHash<QString, Found_Map>& found) {
    std::unique_ptr<GuardedFile> file; // opened once for all the pak's maps not known yet
    for (const auto& [name, entry] : layer.pak->files.asKeyValueRange()) {
        if (!name.startsWith("maps/") || !name.endsWith(".bsp") || name.count('/') != 1 || name.size() <= 9)
            continue;
        const QString code = QString::fromLatin1(name.mid(5, name.size() - 9));
        if (found.contains(code))
            continue;
        Game_File_Place place{
            layer.hostPath,           entry.offset, entry.length, layer.stamp, layer.where, true,
            QString::fromLatin1(name)};
        if (!file && !knownFacts(place))
            file = Open_Game_File(layer.hostPath);
        Found_Map map{code, facts(place, file.get()), false, place};
        found.insert(code, std::move(map));
    }
}

bool Map_Finder::unchanged(const QString& gameHostDir) const {
    if (gameHostDir != lookedIn_ || looked_.empty())
        return false;
    for (const auto& [path, stamp] : looked_)
        if (!(Stamp_Of(path) == stamp))
            return false;
    return true;
}

const Game_Maps& Map_Finder::find(const QString& gameHostDir) {
    // Nothing looked at has changed: neither have the maps found.
    if (unchanged(gameHostDir))
        return maps_;
    lookedIn_ = gameHostDir;
    looked_.clear();
    recording_ = true;
    layers_.clear();
    maps_ = {};
    for (const QString& folder : {QStringLiteral("eraser"), QStringLiteral("baseq2")}) {
        const QString folderHost = entry(gameHostDir, folder);
        if (folderHost.isEmpty())
            continue;
        for (int i = 9; i >= 0; --i) {
            const QString name = QStringLiteral("pak%1.pak").arg(i);
            const QString host = entry(folderHost, name);
            if (host.isEmpty())
                continue;
            const FileStamp stamp = Stamp_Of(host);
            looked_.emplace_back(host, stamp);
            CachedPak& cached = paks_[host];
            if (!(cached.stamp == stamp) || !stamp.exists) {
                ++reads_;
                cached.stamp = stamp;
                cached.directory = Read_Pak_Directory(host);
            }
            const QString where = folder + QLatin1Char('\\') + name;
            if (!cached.directory.error.isEmpty()) {
                maps_.problems << where + QLatin1Char(' ') + cached.directory.error;
                continue;
            }
            layers_.append({host, where, &cached.directory, stamp});
        }
        layers_.append({folderHost, folder, nullptr, {}});
    }
    QHash<QString, Found_Map> found;
    for (const Layer& layer : std::as_const(layers_)) {
        if (layer.pak)
            addPakMaps(layer, found);
        else
            addLooseMaps(layer, found);
    }
    const QString routes = entry(entry(gameHostDir, QStringLiteral("eraser")), QStringLiteral("routes"));
    const Listing* routeNames = routes.isEmpty() ? nullptr : &listing(routes);
    maps_.maps.reserve(found.size());
    for (Found_Map& map : found) {
        if (routeNames)
            map.botsKnowIt = routeNames->names.contains(map.code + QStringLiteral(".rt3")) ||
                             routeNames->names.contains(map.code + QStringLiteral(".rtz"));
        maps_.maps.append(std::move(map));
    }
    std::sort(maps_.maps.begin(), maps_.maps.end(),
              [](const Found_Map& a, const Found_Map& b) { return a.code < b.code; });
    recording_ = false;
    return maps_;
}

std::optional<Game_File_Place> Map_Finder::locate(const QString& relativePath) {
    const QString lower = relativePath.toLower();
    const QByteArray pakName = lower.toLatin1();
    const QStringList components = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const Layer& layer : layers_) {
        if (layer.pak) {
            const auto it = layer.pak->files.constFind(pakName);
            if (it != layer.pak->files.cend())
                return Game_File_Place{layer.hostPath, it->offset, it->length, layer.stamp,
                                       layer.where,    true,       lower};
            continue;
        }
        QString path = layer.hostPath;
        QString where = layer.where;
        for (const QString& component : components) {
            const QString stored = listing(path).names.value(component.toLower());
            if (stored.isEmpty()) {
                path.clear();
                break;
            }
            path += QLatin1Char('/') + stored;
            where += QLatin1Char('\\') + stored;
        }
        if (path.isEmpty())
            continue;
        Game_File_Place place;
        place.hostFile = path;
        place.stamp = Stamp_Of(path);
        if (!place.stamp.exists)
            continue;
        place.length = place.stamp.size;
        place.where = where;
        return place;
    }
    return std::nullopt;
}

QByteArray Map_Finder::Read_Whole(const Game_File_Place& place, qint64 most) {
    if (place.length > most)
        return {};
    const std::unique_ptr<GuardedFile> file = Open_Game_File(place.hostFile);
    if (!file)
        return {};
    const QByteArray bytes = Read_At(*file, place.offset, place.length);
    return bytes.size() == place.length ? bytes : QByteArray();
}
