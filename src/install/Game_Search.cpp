/*
 * Searches the drives and the user's Steam libraries for folders holding quake2.exe, then lets the
 * user pick one of them. Find_Game_Folders runs every crawl through one Search object, so the
 * folders read, the time spent and the set of folders already seen are shared by all of its
 * crawls. A bound reached in any crawl therefore ends the whole search. The result lists folders
 * that also hold the add-on ahead of the others, and Choose_Found_Game_Folder offers that list in
 * that order.
 */
#include "Game_Search.h"

#include "Dialogs.h"
#include "FileSystem.h"
#include "Main_Form.h"
#include "WindowsPath.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <deque>

namespace {

const QString Title = QStringLiteral("Quake 2 Found");

// A folder waiting in the crawl's queue, with its depth in folders below the crawl's start.
struct Pending {
    QString path;
    int depth;
};

class Search {
public:
    // The clock starts here, so the time bound covers every crawl of this search together, not
    // each crawl alone.
    Search(const FileSystem& fs, Game_Search_Bounds bounds) : fs_(fs), bounds_(bounds) { clock_.start(); }

    bool stopped() const { return result_.stoppedAtBound; }

    // Reads the folders below `start` breadth first, down to `maxDepth` folders below it; `first` (names of
    // folders right under `start`) are read before the rest.
    void crawl(const QString& start, int maxDepth, const QStringList& first = {},
               const QStringList& skip = {}) {
        std::deque<Pending> queue;
        // The `first` folders go in at depth 1 ahead of `start` at depth 0, so they are read
        // before anything else.
        for (const QString& name : first)
            queue.push_back({gameFilePath(start, name), 1});
        queue.push_back({start, 0});
        while (!queue.empty() && !stopped()) {
            const Pending at = queue.front();
            queue.pop_front();
            const QStringList subfolders = read(at.path);
            // A folder at `maxDepth` is still read and checked for the game; only its subfolders
            // are not queued. With a depth of 3 from "C:\", "C:\a\b\c" is read but nothing below
            // it.
            if (at.depth >= maxDepth)
                continue;
            for (const QString& name : subfolders) {
                const bool top = at.depth == 0;
                // Names already queued through `first`, and the skipped ones, are passed over only
                // right under `start`, in any letter case.
                if (top &&
                    (first.contains(name, Qt::CaseInsensitive) || skip.contains(name, Qt::CaseInsensitive)))
                    continue;
                queue.push_back({gameFilePath(at.path, name), at.depth + 1});
            }
        }
    }

    Game_Search_Result result() {
        // Folders holding the add-on come first, each group in the order its folders were read.
        result_.folders = withAddon_ + withoutAddon_;
        return result_;
    }

private:
    // Lists one folder, notes it when it holds the game, and returns its subfolders. A folder reached before
    // (through a link) is not read again.
    QStringList read(const QString& winPath) {
        // The bounds are checked before each read, so the search stops at the first folder past
        // them.
        if (result_.foldersRead >= bounds_.folders || clock_.elapsed() >= bounds_.milliseconds) {
            result_.stoppedAtBound = true;
            return {};
        }
        // A folder is known by its canonical host path, so two paths reaching it through a link
        // count once; a path with no such identity is not read.
        const QString identity = fs_.canonicalHostPath(winPath);
        if (identity.isEmpty() || seen_.contains(identity))
            return {};
        seen_.insert(identity);
        ++result_.foldersRead;
        auto listing = fs_.list(winPath, QStringLiteral("*"), ListFilter::Both, HiddenMarks::Skip);
        // A folder whose listing fails still counts toward the folder bound but gives no
        // subfolders.
        if (!listing)
            return {};
        QStringList subfolders;
        bool game = false;
        bool addon = false;
        for (const DirEntry& entry : listing.value()) {
            if (entry.isDirectory) {
                subfolders.append(entry.name);
                if (entry.name.compare(QStringLiteral("eraser"), Qt::CaseInsensitive) == 0)
                    addon = holdsAddon(gameFilePath(winPath, entry.name));
            } else if (entry.name.compare(QStringLiteral("quake2.exe"), Qt::CaseInsensitive) == 0) {
                game = true;
            }
        }
        if (game)
            (addon ? withAddon_ : withoutAddon_).append(winPath);
        return subfolders;
    }

    // The add-on's folder with its files in it, not a folder that merely has its name.
    bool holdsAddon(const QString& eraserDir) const {
        auto files = fs_.list(eraserDir, QStringLiteral("*"), ListFilter::Files, HiddenMarks::Skip);
        return files && !files.value().isEmpty();
    }

    const FileSystem& fs_;
    Game_Search_Bounds bounds_;
    QElapsedTimer clock_;
    QSet<QString> seen_;
    QStringList withAddon_;
    QStringList withoutAddon_;
    Game_Search_Result result_;
};

// The libraries a Steam folder knows of: itself and those its steamapps/libraryfolders.vdf lists (lines
// such as  "path"  "/home/me/SteamLibrary", with backslashes doubled).
QStringList steamLibraries(const FileSystem& fs, const QString& steamHost) {
    // The Steam folder itself is always a library, even when its vdf is missing or unreadable.
    QStringList libraries{steamHost};
    const QString vdf = fs.windowsPath(steamHost + QStringLiteral("/steamapps/libraryfolders.vdf"));
    if (vdf.isEmpty())
        return libraries;
    auto lines = fs.readLines(vdf);
    if (!lines)
        return libraries;
    // Backslashes doubled in the vdf are made single, so "D:\\\\Steam" becomes "D:\\Steam".
    static const QRegularExpression pathLine(QStringLiteral(R"re(^\s*"path"\s+"(.*)"\s*$)re"));
    for (const QString& line : lines.value()) {
        const QRegularExpressionMatch match = pathLine.match(line);
        if (match.hasMatch())
            libraries.append(match.captured(1).replace(QStringLiteral("\\\\"), QStringLiteral("\\")));
    }
    return libraries;
}

} // namespace

Game_Search_Result Find_Game_Folders(const FileSystem& fs, const QString& home, Game_Search_Bounds bounds) {
    Search search(fs, bounds);
    // The windows folder is large and never holds the game.
    const QStringList skip{QStringLiteral("windows")};
    const QStringList first{QStringLiteral("Program Files"), QStringLiteral("Program Files (x86)"),
                            QStringLiteral("GOG Games"), QStringLiteral("Games")};
    // Drives are crawled in the order of the drive map, and the loop ends once a bound stops the
    // search.
    for (auto it = fs.driveMap().cbegin(); it != fs.driveMap().cend() && !search.stopped(); ++it) {
        // The drive of the host's root would be a crawl of the whole machine.
        if (it.value() == QStringLiteral("/") || !fs.driveAvailable(it.key()))
            continue;
        search.crawl(QString(it.key()) + QStringLiteral(":\\"), 3, first, skip);
    }
    if (!home.isEmpty()) {
        for (const QString& steam :
             {home + QStringLiteral("/.steam/steam"), home + QStringLiteral("/.local/share/Steam")}) {
            for (const QString& library : steamLibraries(fs, steam)) {
                const QString common = fs.windowsPath(library + QStringLiteral("/steamapps/common"));
                // A library reached through both Steam home folders is read only once, since the
                // shared seen set holds it.
                if (!common.isEmpty() && !search.stopped())
                    search.crawl(common, 2);
            }
        }
    }
    return search.result();
}

QString Choose_Found_Game_Folder(Main_Form& form, const QStringList& found) {
    if (found.isEmpty())
        return {};
    // The first folder is one holding the add-on whenever any folder does.
    if (form.Take_Found_Game_Folder) {
        form.dialogs.message(QStringLiteral("Using the Quake 2 folder found at ") + found.first(), Title,
                             MessageIcon::Information);
        return found.first();
    }
    if (found.size() == 1)
        return form.dialogs.question(QStringLiteral("Use the Quake 2 folder found at %1?").arg(found.first()),
                                     Title, MessageIcon::Question)
                   ? found.first()
                   : QString();
    const int picked = form.dialogs.choose(
        QStringLiteral("Quake 2 was found in several folders. Which one do you play from?"), Title, found);
    // An index outside the list, such as a negative one, gives no folder.
    return picked >= 0 && picked < found.size() ? found[picked] : QString();
}
