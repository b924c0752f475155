/*
 * Works out which maps the game would load from a game directory, and where each lies. find builds
 * search layers, "eraser" then "baseq2", each as pak9 down to pak0 and then the loose folder. It
 * gathers every maps/<code>.bsp, keeps the first of each code, reads each map's facts and marks
 * codes with route files. Listings, pak directories and facts are cached while their file stamps
 * hold. Every path looked at is logged with its stamp, so a repeated find with nothing changed
 * returns the previous result. locate searches the layers of the last find.
 */
#include "Map_Finder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace {

const QString Maps = QStringLiteral("maps");
const QString MapSuffix = QStringLiteral(".bsp");

} // namespace

// The stamp is taken on every call and logged to looked_ during find, and to looked when given.
const Map_Finder::Listing& Map_Finder::listing(const QString& hostDir, Looked* looked) {
    Listing& cached = listings_[hostDir];
    const FileStamp stamp = Stamp_Of(hostDir);
    if (recording_)
        looked_.emplace_back(hostDir, stamp);
    if (looked)
        looked->emplace_back(hostDir, stamp);
    // A missing directory is listed again on each call, which leaves it empty.
    if (cached.stamp == stamp && stamp.exists)
        return cached;
    cached.stamp = stamp;
    cached.names.clear();
    // Keys are lowercase, so lookups ignore case: "Maps" then "maps" stores "maps", while "Maps"
    // then "MAPS" keeps "Maps".
    const auto add = [&](const QString& name, bool regular) {
        // The exact name wins over another spelling, as a case-insensitive lookup tries it first.
        const QString lower = name.toLower();
        if (!cached.names.contains(lower) || name == lower)
            cached.names.insert(lower, Name{name, regular});
    };
#ifdef Q_OS_UNIX
    // The listing tells a regular file from the rest, so a loose map needs no look of its own to be found.
    if (DIR* dir = ::opendir(QFile::encodeName(hostDir).constData())) {
        while (const dirent* found = ::readdir(dir)) {
            // Entries that readdir does not report as DT_REG (links, folders, unknown types) are
            // stamped on their own in addLooseMaps.
            if (std::strcmp(found->d_name, ".") != 0 && std::strcmp(found->d_name, "..") != 0)
                add(QFile::decodeName(found->d_name), found->d_type == DT_REG);
        }
        ::closedir(dir);
    }
#else
    // Here no entry counts as regular, so every loose map gets its own stamp in addLooseMaps.
    for (const QString& name : QDir(hostDir).entryList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted))
        add(name, false);
#endif
    return cached;
}

QString Map_Finder::entry(const QString& hostDir, const QString& name) {
    // An empty directory, as left by a failed lookup one level up, gives nothing instead of being
    // listed.
    if (hostDir.isEmpty())
        return {};
    // The path uses the spelling on disk: "/g" and "BASEQ2" give "/g/baseq2" when the folder is
    // stored as "baseq2".
    const QString stored = listing(hostDir).names.value(name.toLower()).stored;
    return stored.isEmpty() ? QString() : hostDir + QLatin1Char('/') + stored;
}

void Map_Finder::addLooseMaps(const Layer& layer, std::vector<Found_Map>& found) {
    const QString mapsDir = entry(layer.hostPath, Maps);
    if (mapsDir.isEmpty())
        return;
    // With "baseq2" as the layer, this gives "baseq2\maps\" in the stored spelling of the maps
    // folder.
    const QString where = layer.where + QLatin1Char('\\') + QFileInfo(mapsDir).fileName() + QLatin1Char('\\');
    for (const auto& [lower, name] : listing(mapsDir).names.asKeyValueRange()) {
        // A bare ".bsp" would give an empty code.
        if (!lower.endsWith(MapSuffix) || lower.size() == MapSuffix.size())
            continue;
        Game_File_Place place;
        place.hostFile = mapsDir + QLatin1Char('/') + name.stored;
        // A regular file is stamped when it is opened; a link that leads nowhere shadows nothing.
        if (!name.regular) {
            place.stamp = Stamp_Of(place.hostFile);
            looked_.emplace_back(place.hostFile, place.stamp);
            if (!place.stamp.exists)
                continue;
            place.length = place.stamp.size;
        }
        place.where = where + name.stored;
        // The code is the lowercase name less its suffix ("q2dm1.bsp" gives "q2dm1"); a regular
        // file stays unstamped until readFacts opens it.
        found.push_back(Found_Map{lower.chopped(MapSuffix.size()), {}, false, std::move(place)});
    }
}

void Map_Finder::addPakMaps(const Layer& layer, std::vector<Found_Map>& found) {
    for (const auto& [name, entry] : layer.pak->files.asKeyValueRange()) {
        // "maps/<code>.bsp", with no folder in the code; a pak of the game's size holds thousands of other
        // files.
        const char* const text = name.constData();
        // The prefix and suffix take nine bytes, so the code has at least one: "maps/q2dm1.bsp"
        // gives "q2dm1". The comparison is case-sensitive, and a '/' in the code rejects the
        // entry.
        if (name.size() <= 9 || std::memcmp(text, "maps/", 5) != 0 ||
            std::memcmp(text + name.size() - 4, ".bsp", 4) != 0 ||
            std::memchr(text + 5, '/', size_t(name.size() - 9)) != nullptr)
            continue;
        found.push_back(
            Found_Map{QLatin1StringView(name.constData() + 5, name.size() - 9),
                      {},
                      false,
                      {layer.hostPath, entry.offset, entry.length, layer.stamp, layer.where, true, name}});
    }
}

void Map_Finder::readFacts(QList<Found_Map>& maps) {
    // In the order the maps lie in their files, so that a pak is opened once and read front to back.
    std::vector<Found_Map*> order;
    order.reserve(maps.size());
    for (Found_Map& map : maps)
        order.push_back(&map);
    // The maps of one pak share the pak's name, so its text's address tells them apart from the others'.
    const auto host = [](const Found_Map* map) { return map->place.hostFile.constData(); };
    // Host text address, then offset: each file's maps become adjacent and in file order. Each
    // loose map builds its own path text, so it forms a group of one.
    std::sort(order.begin(), order.end(), [&](const Found_Map* a, const Found_Map* b) {
        return host(a) != host(b) ? std::less<>()(host(a), host(b)) : a->place.offset < b->place.offset;
    });
    for (std::size_t first = 0, last = 0; first < order.size(); first = last) {
        // The maps of one file.
        last = first + 1;
        while (last < order.size() && host(order[last]) == host(order[first]))
            ++last;
        Game_File_Place& file = order[first]->place;
        std::unique_ptr<GuardedFile> open;
        std::optional<Window_Reader> reader;
        QString why;
        // Pak places already carry the pak's stamp; only an unstamped loose map is opened here.
        if (!file.stamp.exists) {
            // A loose map the listing called a regular file: its stamp is the opened file's.
            open = Open_Game_File(file.hostFile, &why);
            // When the open fails, why keeps the reason, so no second open is tried.
            file.stamp = open ? Stamp_Of(*open) : Stamp_Of(file.hostFile);
            file.length = file.stamp.size;
            looked_.emplace_back(file.hostFile, file.stamp);
            if (open)
                reader.emplace(*open);
        }
        FileFacts& known = facts_[file.hostFile];
        // Cached facts count only while the stored stamp equals this one and the file exists.
        const bool sameFile = known.stamp == file.stamp && file.stamp.exists;
        std::vector<KeptFacts> kept;
        kept.reserve(last - first);
        for (std::size_t i = first; i < last; ++i) {
            Found_Map& map = *order[i];
            // kept is built in offset order, so known.maps can be binary-searched.
            const auto earlier =
                sameFile
                    ? std::lower_bound(known.maps.cbegin(), known.maps.cend(), map.place.offset,
                                       [](const KeptFacts& k, qint64 offset) { return k.offset < offset; })
                    : known.maps.cend();
            if (earlier != known.maps.cend() && earlier->offset == map.place.offset &&
                earlier->length == map.place.length) {
                map.facts = earlier->facts;
                kept.push_back(*earlier);
                continue;
            }
            // reads_ counts real reads, of map facts here and of pak directories in find.
            ++reads_;
            if (!open && why.isEmpty()) {
                open = Open_Game_File(file.hostFile, &why);
                if (open)
                    reader.emplace(*open);
            }
            if (reader)
                map.facts = Read_Map_Facts(*reader, map.place.offset, map.place.length);
            else
                map.facts.error = QStringLiteral("cannot be read: ") + why;
            kept.push_back({map.place.offset, map.place.length, map.facts});
        }
        // Replaces the cache with this run's maps alone, dropping facts of maps no longer found.
        known = {file.stamp, std::move(kept)};
    }
}

bool Map_Finder::unchanged(const QString& gameHostDir) const {
    // False before any find, and for another directory.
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
    // recording_ makes listing() log each directory it reads into looked_ until the search ends.
    lookedIn_ = gameHostDir;
    looked_.clear();
    recording_ = true;
    layers_.clear();
    maps_ = {};
    // "eraser" comes first, so its maps shadow those of "baseq2".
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
            const PakDirectory* directory = nullptr;
            // A set pakSource_ supplies the directory, bypassing the cache and reads_.
            if (pakSource_) {
                directory = &pakSource_(host);
            } else {
                CachedPak& cached = paks_[host];
                if (!(cached.stamp == stamp) || !stamp.exists) {
                    ++reads_;
                    cached.stamp = stamp;
                    cached.directory = Read_Pak_Directory(host);
                }
                directory = &cached.directory;
            }
            const QString where = folder + QLatin1Char('\\') + name;
            // A failed directory is reported as "<folder>\pak<n>.pak <error>" and adds no layer.
            if (!directory->error.isEmpty()) {
                maps_.problems << where + QLatin1Char(' ') + directory->error;
                continue;
            }
            layers_.append({host, where, directory, stamp});
        }
        layers_.append({folderHost, folder, nullptr, {}});
    }
    std::vector<Found_Map> found;
    for (const Layer& layer : std::as_const(layers_)) {
        if (layer.pak)
            addPakMaps(layer, found);
        else
            addLooseMaps(layer, found);
    }
    // The first of each code in the search order is the one the game loads.
    // Sorted by the code's first four characters packed in a number, the whole codes compared only where
    // those agree; of one code, in the search order.
    struct Key {
        quint64 prefix;
        std::size_t index;
    };
    std::vector<Key> byCode;
    byCode.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Four UTF-16 units, 16 bits each, with zero padding: "base1" and "base2" share a prefix
        // and fall to the full comparison, while "q2" sorts before "q2dm1".
        quint64 prefix = 0;
        const QString& code = found[i].code;
        for (qsizetype c = 0; c < 4; ++c)
            prefix = prefix << 16 | (c < code.size() ? code[c].unicode() : 0);
        byCode.push_back({prefix, i});
    }
    std::sort(byCode.begin(), byCode.end(), [&](const Key& a, const Key& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const int order = QString::compare(found[a.index].code, found[b.index].code);
        // Equal codes keep their index order, which is the search order.
        return order != 0 ? order < 0 : a.index < b.index;
    });
    maps_.maps.reserve(qsizetype(found.size()));
    // Only the first of each run of equal codes is kept, the one from the earliest layer.
    for (const Key& key : byCode)
        if (maps_.maps.isEmpty() || maps_.maps.last().code != found[key.index].code)
            maps_.maps.append(std::move(found[key.index]));
    readFacts(maps_.maps);
    // Without an "eraser" folder the inner lookup is empty, and entry gives nothing for an empty
    // directory.
    const QString routes = entry(entry(gameHostDir, QStringLiteral("eraser")), QStringLiteral("routes"));
    if (!routes.isEmpty()) {
        const Listing& routeNames = listing(routes);
        // Looked up among the lowercase keys of eraser\routes.
        for (Found_Map& map : maps_.maps)
            map.botsKnowIt = routeNames.names.contains(map.code + QStringLiteral(".rt3")) ||
                             routeNames.names.contains(map.code + QStringLiteral(".rtz"));
    }
    // Listings read after this, such as by locate, are no longer logged to looked_.
    recording_ = false;
    return maps_;
}

std::optional<Game_File_Place> Map_Finder::locate(const QString& relativePath, Looked* looked) {
    const QString lower = relativePath.toLower();
    // Pak entries are looked up exactly, by the lowercased path in Latin-1.
    const QByteArray pakName = lower.toLatin1();
    const QStringList components = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const Layer& layer : layers_) {
        if (layer.pak) {
            const auto it = layer.pak->files.constFind(pakName);
            if (it != layer.pak->files.cend())
                return Game_File_Place{layer.hostPath, it->offset, it->length, layer.stamp,
                                       layer.where,    true,       it.key()};
            continue;
        }
        QString path = layer.hostPath;
        QString where = layer.where;
        // Each component is matched ignoring case and rebuilt with its stored spelling, so
        // "maps/Q2DM1.bsp" can become ".../maps/q2dm1.bsp".
        for (const QString& component : components) {
            const QString stored = listing(path, looked).names.value(component.toLower()).stored;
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
        if (looked)
            looked->emplace_back(path, place.stamp);
        // A listed path that is gone, or a link that leads nowhere, falls through to the next
        // layer.
        if (!place.stamp.exists)
            continue;
        place.length = place.stamp.size;
        place.where = where;
        return place;
    }
    return std::nullopt;
}

QByteArray Map_Finder::Read_Whole(const Game_File_Place& place, qint64 most) {
    // An empty result also stands for a failed open or a short read.
    if (place.length > most)
        return {};
    const std::unique_ptr<GuardedFile> file = Open_Game_File(place.hostFile);
    if (!file)
        return {};
    const QByteArray bytes = Read_At(*file, place.offset, place.length);
    return bytes.size() == place.length ? bytes : QByteArray();
}
