#include "Check_Cache.h"

#include "Bots_Cfg.h"
#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

template <class T, class Read> const T& Check_Cache::cached(Table<T>& table, const QString& path, Read read) {
    Entry<T>& entry = table[path];
    if (entry.read && entry.generation == generation_)
        return entry.value;
    entry.generation = generation_;
    const FileStamp stamp = Stamp_Of(path);
    looked_.emplace_back(path, stamp);
    if (entry.read && entry.stamp == stamp)
        return entry.value;
    ++reads_;
    entry.stamp = stamp;
    entry.value = stamp.exists ? read() : T{};
    entry.read = true;
    return entry.value;
}

void Check_Cache::beginCheck() {
    ++generation_;
    looked_.clear();
}

void Check_Cache::remember(QString inputs, const QList<Finding>& findings) {
    lastInputs_ = std::move(inputs);
    lastFindings_ = findings;
    remembered_ = true;
}

const QList<Finding>* Check_Cache::unchanged(const QString& inputs) const {
    if (!remembered_ || inputs != lastInputs_)
        return nullptr;
    for (const auto& [path, stamp] : looked_)
        if (!(Stamp_Of(path) == stamp))
            return nullptr;
    return &lastFindings_;
}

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
    return cached(paks_, hostPath, [&] { return Read_Pak_Directory(hostPath); });
}

namespace {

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

BotsFile Read_Bots_File(const QStringList& lines) {
    BotsFile file;
    enum class Section { None, Bots, Teams } section = Section::None;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line == QLatin1String("[bots]")) {
            section = Section::Bots;
        } else if (line == QLatin1String("[teams]")) {
            section = Section::Teams;
        } else if (line == QLatin1String("[view weapons]")) {
            break;
        } else if (section != Section::None && !Is_Comment_Or_Blank(line)) {
            if (section == Section::Teams) {
                file.teams.push_back({Team_Name(line), i + 1});
            } else if (const auto bot = Parse_Bot_Line(line)) {
                file.bots.push_back({*bot, i + 1});
            }
        }
    }
    return file;
}

ChatFile Read_Chat_File(const QStringList& lines) {
    ChatFile file;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QLatin1Char('-'))) {
            qsizetype start = 0;
            while (start < line.size() && (line[start] == QLatin1Char('-') || line[start].isSpace()))
                ++start;
            file.categories.push_back({line.mid(start).trimmed(), i + 1, 0});
        } else if (!file.categories.empty() && !line.startsWith(QLatin1Char('#')) &&
                   std::any_of(line.cbegin(), line.cend(), [](QChar c) {
                       return c == QLatin1Char('%') || (c.unicode() < 128 && c.isLetter());
                   })) {
            ++file.categories.back().phrases;
        }
    }
    return file;
}

namespace {} // namespace

RotationFile Read_Rotation_File(const QStringList& lines) {
    return {QString(), lines, Rotation_Maps(lines)};
}
