#pragma once

#include "Bsp_File.h"
#include "Game_File.h"
#include "Pak_Directory.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// Where the game finds a file of its folders: loose, or an entry of a pak.
struct Game_File_Place {
    QString hostFile; // the loose file, or the pak
    qint64 offset = 0;
    qint64 length = 0;
    FileStamp stamp; // of hostFile
    QString where;   // as the user knows it: "baseq2\pak0.pak" or "eraser\maps\dm1.bsp"
    bool inPak = false;
    // The name of the entry in the pak, in lower case as the pak's directory keeps it
    // ("levelshots/q2dm1.pcx"); empty for a loose file.
    QByteArray entry;
};

struct Found_Map {
    QString code; // lower case, as the game takes it in "map q2dm1"
    Map_Facts facts;
    bool botsKnowIt = false; // eraser\routes holds <code>.rt3 or <code>.rtz
    Game_File_Place place;
};

struct Game_Maps {
    QList<Found_Map> maps; // by code
    // The paks the game cannot read, each as "baseq2\pak3.pak is not a pak file ...".
    QStringList problems;
};

// The game's search path of one game folder, in the order the engine looks: eraser's pak9.pak to pak0.pak,
// eraser's loose files, then the same for baseq2. A file found earlier shadows the same name later.
// What was read is kept, keyed by each file's size and modification time, so a second look at an unchanged
// folder reads nothing but the folders' listings and the files' stamps.
class Map_Finder {
public:
    // Every maps/<code>.bsp the game finds in the game folder at `gameHostDir`, with its facts.
    const Game_Maps& find(const QString& gameHostDir);
    // Each file and folder looked at, with its stamp.
    using Looked = std::vector<std::pair<QString, FileStamp>>;
    // Where the game finds `relativePath` ("levelshots/q2dm1.pcx"), on the search path of the last find().
    // The loose files and folders it looks at are added to `looked` when given.
    std::optional<Game_File_Place> locate(const QString& relativePath, Looked* looked = nullptr);
    // Whether nothing the last find() in `gameHostDir` looked at has changed, so it would find the same.
    bool unchanged(const QString& gameHostDir) const;
    // The whole file at `place`, when it is at most `most` bytes long and can be read.
    static QByteArray Read_Whole(const Game_File_Place& place, qint64 most);

    // Where the pak directories come from: by default the finder reads and keeps them itself; whoever keeps
    // them already hands them over, so that each pak is read once. What `source` returns must stay in
    // place until the next find().
    using Pak_Source = std::function<const PakDirectory&(const QString& hostPath)>;
    void readPaksWith(Pak_Source source) { pakSource_ = std::move(source); }

    // Map files and pak directories read since the finder was made: what a warm look saves.
    int reads() const { return reads_; }

private:
    struct Name {
        QString stored;
        bool regular = false; // the listing says it is a regular file; a link or an unknown type is not
    };
    struct Listing {
        FileStamp stamp;
        QHash<QString, Name> names; // lower case -> as stored
    };
    struct Layer {
        QString hostPath; // a pak, or a folder of loose files
        QString where;    // "eraser\pak1.pak", "eraser"
        const PakDirectory* pak = nullptr;
        FileStamp stamp; // of the pak
    };
    struct CachedPak {
        FileStamp stamp;
        PakDirectory directory;
    };

    const Listing& listing(const QString& hostDir, Looked* looked = nullptr);
    QString entry(const QString& hostDir, const QString& name);
    void addLooseMaps(const Layer& layer, std::vector<Found_Map>& found);
    void addPakMaps(const Layer& layer, std::vector<Found_Map>& found);
    void readFacts(QList<Found_Map>& maps);

    // Every file and folder the last find() looked at, with its stamp; unchanged, the same maps are found.
    Looked looked_;
    QString lookedIn_;
    bool recording_ = false; // within find(): what locate() looks at later is no part of it

    QList<Layer> layers_;
    QHash<QString, Listing> listings_;
    // Node-based, so that the layers' pointers stay valid while more paks are added.
    std::unordered_map<QString, CachedPak> paks_;
    Pak_Source pakSource_;
    // What was read of each file while it keeps its stamp: the maps found in it, by offset.
    struct KeptFacts {
        qint64 offset = 0;
        qint64 length = 0;
        Map_Facts facts;
    };
    struct FileFacts {
        FileStamp stamp;
        std::vector<KeptFacts> maps;
    };
    QHash<QString, FileFacts> facts_;
    Game_Maps maps_;
    int reads_ = 0;
};
