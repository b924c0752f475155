#pragma once

#include "Addon_Files.h"
#include "BotRecord.h"
#include "Finding.h"
#include "Game_File.h"
#include "Map_Cycle.h"
#include "Map_Finder.h"
#include "Pak_Directory.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

class FileSystem;

// The names in a folder, found whatever their case, as Windows and Wine find them.
struct FolderListing {
    bool exists = false;
    QHash<QString, QString> names; // lower case -> as stored
    // The stored name of `name` (any case); empty when the folder holds no such entry.
    QString find(const QString& name) const { return names.value(name.toLower()); }
};

// A bot line of bots.cfg with its line number.
struct BotLine {
    BotRecord bot;
    int line = 0;
};
// A line of the teams section, with the team name the add-on reads from it (none when it reads none).
struct TeamEntry {
    std::optional<QString> name;
    int line = 0;
};
// bots.cfg as the add-on reads it, with the problems it meets: those of the view-weapon section apart, as
// they count only while view weapons are on.
struct BotsFile {
    QString error; // why the file could not be read
    std::vector<BotLine> bots;
    std::vector<TeamEntry> teams;
    QList<game::AddonProblem> problems;
    QList<game::AddonProblem> viewWeaponProblems;
};

// A chat category, with the line of its header and the number of phrases the add-on reads into it.
struct ChatCategory {
    QString name;
    int line = 0;
    int phrases = 0;
};
struct ChatFile {
    QString error;
    std::vector<ChatCategory> categories;
    QList<game::AddonProblem> problems;
};

// maps.txt: its lines, and the maps the add-on plays from them.
struct RotationFile {
    QString error;
    QStringList lines;
    std::vector<RotationMap> maps;
    QList<game::AddonProblem> problems;
};

// What the match check read from the game folder, kept as long as the files it came from keep their size
// and modification time, and folder listings as long as the folder's modification time.
class Check_Cache {
public:
    const FolderListing& folder(const QString& hostPath);
    const PakDirectory& pak(const QString& hostPath);
    // The add-on's text files, by their Windows paths.
    const BotsFile& bots(const FileSystem& fs, const QString& winPath);
    const ChatFile& chat(const FileSystem& fs, const QString& winPath);
    const RotationFile& rotation(const FileSystem& fs, const QString& winPath);

    // The maps of the game folder at `gameHostDir` as the map gallery finds them; looked for once a check.
    const Game_Maps& maps(const QString& gameHostDir);
    // Whether the game finds the map `code` ("q2dm1", "sub/arena") on the search path maps() looked at.
    bool mapInstalled(const QString& code);

    // Folder listings and files read since the cache was made: what a warm check saves.
    int reads() const { return reads_; }

    // Starts one check: within it each file and folder is looked at once, however often it is asked for.
    void beginCheck();

    // The last check's outcome, kept with what it was made from: the inputs it took from the window (as
    // text) and every file and folder it looked at. Unchanged inputs and stamps give the same findings.
    void remember(QString inputs, const QList<Finding>& findings);
    const QList<Finding>* unchanged(const QString& inputs) const;

private:
    template <class T> struct Entry {
        FileStamp stamp;
        T value;
        quint64 generation = 0;
        bool read = false;
    };
    // Node-based, so that what one lookup returned stays in place while later lookups add entries.
    template <class T> using Table = std::unordered_map<QString, Entry<T>>;
    // `readMissing`: read a path that does not resolve too, for the reason the reader gives.
    template <class T, class Read>
    const T& cached(Table<T>& table, const QString& path, Read read, bool readMissing = false);

    Table<FolderListing> folders_;
    Table<PakDirectory> paks_;
    Table<BotsFile> bots_;
    Table<ChatFile> chats_;
    Table<RotationFile> rotations_;
    Map_Finder finder_;
    QString mapsIn_; // where this check looked for maps; empty when it did not
    const Game_Maps* maps_ = nullptr;
    int reads_ = 0;
    quint64 generation_ = 1;
    // Each file and folder the current check looked at, with the stamp it had.
    std::vector<std::pair<QString, FileStamp>> looked_;
    QString lastInputs_;
    QList<Finding> lastFindings_;
    bool remembered_ = false;
};

// The readers behind the cache, for the text files given as their lines.
BotsFile Read_Bots_File(const QStringList& lines);
ChatFile Read_Chat_File(const QStringList& lines);
RotationFile Read_Rotation_File(const QStringList& lines);
