/*
 * Caches what the match check reads: folder listings, pak directories and the add-on's text files,
 * keyed by host path and kept while each one's stamp stays the same. A generation counter, raised
 * by beginCheck, makes each path stamped at most once a check, and every stamp taken is recorded
 * in looked_. After a check, remember stores its findings with its inputs text; unchanged returns
 * them while that text matches and re-stamping each looked-at path gives the same stamps. Maps are
 * found through Map_Finder, whose pak reads go back through this cache.
 */
#include "Check_Cache.h"

#include "Bots_Cfg.h"
#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

// Three cases. The same generation returns the entry without looking at the disk. Otherwise the
// path is stamped, and an entry read before with an equal stamp is reused. Only then is it read
// and counted in reads_. A file asked for three times in one check is stamped once; in the next
// check it is stamped again and read only if its stamp changed.
template <class T, class Read>
const T& Check_Cache::cached(Table<T>& table, const QString& path, Read read, bool readMissing) {
    Entry<T>& entry = table[path];
    if (entry.read && entry.generation == generation_)
        return entry.value;
    entry.generation = generation_;
    const FileStamp stamp = Stamp_Of(path);
    // Hits are recorded too: unchanged() must re-stamp every path the check depended on, not only
    // those it read.
    looked_.emplace_back(path, stamp);
    if (entry.read && entry.stamp == stamp)
        return entry.value;
    ++reads_;
    entry.stamp = stamp;
    // A path that does not resolve gets a default value (a FolderListing with exists false) unless
    // readMissing asks for the reader's own result.
    entry.value = stamp.exists || readMissing ? read() : T{};
    entry.read = true;
    return entry.value;
}

void Check_Cache::beginCheck() {
    ++generation_;
    looked_.clear();
    mapsIn_.clear();
    // With maps_ cleared, the first maps() call of the new check runs the finder again.
    maps_ = nullptr;
}

const Game_Maps& Check_Cache::maps(const QString& gameHostDir) {
    // The finder runs once a check for one folder; asking for another folder runs it again.
    if (!maps_ || mapsIn_ != gameHostDir) {
        // The paks the check reads anyway.
        finder_.readPaksWith(
            [this](const QString& hostPath) -> const PakDirectory& { return pak(hostPath); });
        mapsIn_ = gameHostDir;
        maps_ = &finder_.find(gameHostDir);
    }
    return *maps_;
}

bool Check_Cache::mapInstalled(const QString& code) {
    // Codes are compared lower case with forward slashes, so "Sub\Arena" and "sub/arena" are the
    // same map.
    QString path = code.toLower();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.contains(QLatin1Char('/'))) {
        // The gallery's own list, sorted by code.
        const QList<Found_Map>& found = maps_ ? maps_->maps : QList<Found_Map>();
        // A binary search, which holds only while the finder's list stays sorted by code.
        const auto it = std::lower_bound(found.cbegin(), found.cend(), path,
                                         [](const Found_Map& map, const QString& c) { return map.code < c; });
        return it != found.cend() && it->code == path;
    }
    // A map in a folder of maps\ is found on the same search path; what that looks at is part of the check.
    return finder_.locate(QStringLiteral("maps/") + path + QStringLiteral(".bsp"), &looked_).has_value();
}

void Check_Cache::remember(QString inputs, const QList<Finding>& findings) {
    lastInputs_ = std::move(inputs);
    lastFindings_ = findings;
    remembered_ = true;
}

// looked_ still holds the last check's paths here, because beginCheck is called only once a check
// does run again.
const QList<Finding>* Check_Cache::unchanged(const QString& inputs) const {
    if (!remembered_ || inputs != lastInputs_)
        return nullptr;
    // A check that looked for maps also depends on the finder's own view of that folder.
    if (!mapsIn_.isEmpty() && !finder_.unchanged(mapsIn_))
        return nullptr;
    for (const auto& [path, stamp] : looked_)
        if (!(Stamp_Of(path) == stamp))
            return nullptr;
    return &lastFindings_;
}

// Hidden and system entries are listed as well. Two names that differ only in case share one key,
// and the one kept depends on the unsorted listing order.
const FolderListing& Check_Cache::folder(const QString& hostPath) {
    return cached(folders_, hostPath, [&] {
        FolderListing listing;
        const QDir dir(hostPath);
        listing.exists = dir.exists();
        const QStringList names = dir.entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
        listing.names.reserve(names.size());
        for (const QString& name : names)
            listing.names.insert(name.toLower(), name);
        return listing;
    });
}

const PakDirectory& Check_Cache::pak(const QString& hostPath) {
    // A pak is looked up only when its folder lists it: one that does not resolve is a dangling link or a
    // link loop, which the game cannot open either, not an empty pak.
    return cached(
        paks_, hostPath, [&] { return Read_Pak_Directory(hostPath); }, true);
}

namespace {

// A failed read gives a T with only its error set; parse is not run.
template <class T, class Parse> T readText(const FileSystem& fs, const QString& winPath, Parse parse) {
    const Result<QStringList> lines = fs.readLines(winPath);
    if (!lines) {
        T file;
        file.error = lines.error();
        return file;
    }
    return parse(lines.value());
}

} // namespace

const BotsFile& Check_Cache::bots(const FileSystem& fs, const QString& winPath) {
    // Keyed by host path although read by Windows path, so two spellings of one file share an
    // entry.
    return cached(bots_, fs.hostPath(winPath),
                  [&] { return readText<BotsFile>(fs, winPath, Read_Bots_File); });
}

const ChatFile& Check_Cache::chat(const FileSystem& fs, const QString& winPath) {
    return cached(chats_, fs.hostPath(winPath),
                  [&] { return readText<ChatFile>(fs, winPath, Read_Chat_File); });
}

const RotationFile& Check_Cache::rotation(const FileSystem& fs, const QString& winPath) {
    return cached(rotations_, fs.hostPath(winPath),
                  [&] { return readText<RotationFile>(fs, winPath, Read_Rotation_File); });
}

// readBotsCfg runs twice, once with its flag set; problems only the flagged reading meets are kept
// apart in viewWeaponProblems. Bots and teams after the stop are dropped, and line numbers become
// 1-based. A skin "male/grunt" gives Model "male" and Skin "grunt"; a skin with no slash is all
// Model.
BotsFile Read_Bots_File(const QStringList& lines) {
    BotsFile file;
    const game::BotsCfgReading withViewWeapons = game::readBotsCfg(lines, true);
    const game::BotsCfgReading reading = game::readBotsCfg(lines, false);
    for (const game::AddonBot& read : reading.bots) {
        if (read.afterStop)
            continue;
        BotRecord bot;
        bot.Name = read.name;
        const qsizetype slash = read.skin.indexOf(u'/');
        bot.Model = slash < 0 ? read.skin : read.skin.left(slash);
        bot.Skin = slash < 0 ? QString() : read.skin.mid(slash + 1);
        bot.FaveWeapon = qint16(read.numbers[3]);
        file.bots.push_back({bot, read.line + 1});
    }
    for (const game::AddonTeam& team : reading.teams)
        if (!team.afterStop)
            file.teams.push_back({team.name, team.line + 1});
    file.problems = reading.problems;
    for (const game::AddonProblem& problem : withViewWeapons.problems)
        if (!reading.problems.contains(problem))
            file.viewWeaponProblems.append(problem);
    return file;
}

ChatFile Read_Chat_File(const QStringList& lines) {
    ChatFile file;
    const game::ChatReading reading = game::readChatTxt(lines);
    for (const game::ChatCategory& category : reading.categories)
        file.categories.push_back({category.name, category.line + 1, int(category.phrases.size())});
    file.problems = reading.problems;
    return file;
}

namespace {} // namespace

RotationFile Read_Rotation_File(const QStringList& lines) {
    // The lines are kept whole, so a map's Line can quote the line it came from.
    return {QString(), lines, Rotation_Maps(lines), game::mapsTxtProblems(lines)};
}
