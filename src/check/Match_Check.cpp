/*
 * Checks a match setup before launch in two stages. Checker::commandLine parses the composed
 * command line the way the engine splits it and finds the map it loads, without touching files.
 * folderAndHost then walks the game folder (eraser and baseq2 listings, paks, maps, bots.cfg,
 * teams, chat.txt) and the host, with every read going through Check_Cache. Check_Match runs the
 * first stage every time and turns the window and host inputs into one text; while the cache
 * reports that text and every stamped file unchanged, the last folder findings are reused.
 * Probe_Host gathers the host facts, and Match_Checker::run adds the hosting findings.
 */
#include "Match_Check.h"
#include "Hosting_Check.h"
#include "Port_Probe.h"

#include "Command_Line.h"
#include "FileSystem.h"
#include "Game_Console.h"
#include "GuardedFile.h"
#include "LaunchPlan.h"
#include "Launching.h"
#include "Main_Form.h"
#include "Map_Cycle.h"
#include "SettingsStore.h"
#include "WindowsPath.h"
#include "WineProcessStarter.h"
#include "Wine_Layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <unordered_map>

namespace {

// The engine's limit on arguments, counted with the program name as one of them.
constexpr int MaxArguments = game::MaxEngineArguments;
// A bot name longer than this draws a warning quoting the first 15 characters.
constexpr int ShownNameLength = 15;

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Whether a line of maps.txt holds a word the add-on cuts into other map names ("q2dm3.bsp"); blanks
// between names and a comment after them are read as meant.
bool splitByTheAddOn(const QString& line) {
    // Words are split on blanks and tabs. The first word starting with "#" ends the test, since
    // the rest is a comment, so for "a b #c" only a and b are tested.
    for (const QString& word :
         line.split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1Char('#')))
            return false;
        if (Map_Code_Fault(word))
            return true;
    }
    return false;
}

// The machine an ELF file is built for (e_machine), 0 when the file is no ELF file or cannot be read.
quint16 elfMachine(const QString& hostPath) {
    // A file that cannot be opened counts as no ELF file.
    const Result<GuardedFile> file = GuardedFile::open(hostPath);
    if (!file)
        return 0;
    // Fewer than 20 bytes, or no ELF magic at the start, also gives 0.
    const QByteArray header = file.value().read(0, 20).value();
    if (header.size() < 20 || !header.startsWith("\x7f"
                                                 "ELF"))
        return 0;
    // e_machine is the 16-bit field at bytes 18 and 19. Any byte-5 value other than 2 is read as
    // little-endian, so bytes 0x3E, 0x00 give 62.
    const auto byte = [&](int i) { return quint16(quint8(header[i])); };
    // Byte 5 says the file's byte order: 1 little-endian, 2 big-endian.
    return header[5] == 2 ? quint16(byte(18) << 8 | byte(19)) : quint16(byte(19) << 8 | byte(18));
}

// The machines the check compares by name; any other value is shown as its number.
QString machineName(quint16 machine) {
    switch (machine) {
    case 3:
        return QStringLiteral("32-bit x86");
    case 62:
        return QStringLiteral("x86-64");
    case 40:
        return QStringLiteral("32-bit ARM");
    case 183:
        return QStringLiteral("64-bit ARM");
    default:
        return QStringLiteral("machine %1").arg(machine);
    }
}

// One Checker serves one Check_Match call. Its state is filled in order: checkGameFolder sets
// gameHost_, eraserHost_ and baseHost_, checkPaks fills paks_, and checkBots sets bots_ for
// checkTeams, so the checks must run in the order folderAndHost calls them.
class Checker {
public:
    Checker(const Main_Form& form, Check_Cache& cache, const Host_Facts& host)
        : form_(form), fs_(form.fs), cache_(cache), host_(host), gameDir_(form.Dir1.path()) {}

    // The findings of the command line, which also names the map to play. Cheap: no file is looked at.
    QList<Finding> commandLine() {
        checkCommandLine();
        // Exchanging empties findings_, so folderAndHost returns only its own findings.
        return std::exchange(findings_, {});
    }
    const QString& mapToPlay() const { return mapToPlay_; }

    // The findings of the game folder and the host, after commandLine().
    QList<Finding> folderAndHost() {
        // The cache starts a new check first, so each file is stamped once during this stage, and
        // looked_ records exactly what this stage depends on.
        cache_.beginCheck();
        // Without the game folder or eraser there is nothing to read, but the host is still
        // checked.
        if (checkGameFolder()) {
            checkPaks();
            checkMaps();
            checkBots();
            checkTeams();
            checkChat();
        }
        checkHost();
        return std::exchange(findings_, {});
    }

private:
    void error(FixPage page, const QString& message) { findings_.append({Severity::Error, message, page}); }
    void warning(FixPage page, const QString& message) {
        findings_.append({Severity::Warning, message, page});
    }
    void botWarning(const QString& bot, const QString& message) {
        findings_.append({Severity::Warning, message, FixPage::BotConfig, bot});
    }

    // The Windows path of a path in the game folder, used in messages and to read the add-on's
    // files.
    QString win(const QString& relative) const { return gameFilePath(gameDir_, relative); }

    // The host path of an entry of a folder whose listing is known, "" when the folder holds no such entry.
    QString entry(const QString& folderHost, const QString& name) {
        const QString stored = cache_.folder(folderHost).find(name);
        return stored.isEmpty() ? QString() : folderHost + QLatin1Char('/') + stored;
    }

    // Names are lower-case Latin-1 bytes, and only paks that read without an error are searched.
    bool inPaks(const QByteArray& lowerName) const {
        return std::any_of(paks_.cbegin(), paks_.cend(),
                           [&](const PakDirectory* pak) { return pak->contains(lowerName); });
    }

    // The listings of a folder of the game ("maps", "players/male") under eraser and under baseq2, where it
    // exists; each asked for once a check.
    const QList<const FolderListing*>& gameFolders(const QString& relativeFolder) {
        // Keyed in lower case, so "Players/Male" and "players/male" share one entry. A component
        // that is not found empties the path and the rest are skipped, as is a missing root, so
        // the result holds 0 to 2 listings, eraser's first.
        const QString key = relativeFolder.toLower();
        auto it = gameFolders_.find(key);
        if (it != gameFolders_.end())
            return it->second;
        QList<const FolderListing*> found;
        for (const QString& root : {eraserHost_, baseHost_}) {
            QString path = root;
            for (const QString& component : relativeFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
                if (!path.isEmpty())
                    path = entry(path, component);
            if (!path.isEmpty())
                found.append(&cache_.folder(path));
        }
        return gameFolders_.emplace(key, std::move(found)).first->second;
    }

    // Whether the game finds `relativePath` ("maps/q2dm1.bsp"): loose in eraser or baseq2, or in their paks.
    bool gameFinds(const QString& relativePath) {
        // "maps/q2dm1.bsp" gives the folder "maps" and the file "q2dm1.bsp"; a path without a
        // slash gives the folder "" and so looks in eraser and baseq2 themselves.
        const qsizetype slash = relativePath.lastIndexOf(QLatin1Char('/'));
        const QString file = relativePath.mid(slash + 1);
        for (const FolderListing* folder : gameFolders(relativePath.left(std::max<qsizetype>(slash, 0))))
            if (!folder->find(file).isEmpty())
                return true;
        return inPaks(relativePath.toLower().toLatin1());
    }

    bool checkGameFolder() {
        // Only a missing game folder or eraser folder returns false; every other problem is
        // reported and the checks go on.
        gameHost_ = fs_.hostPath(gameDir_);
        if (gameDir_.isEmpty() || !cache_.folder(gameHost_).exists) {
            error(FixPage::QuakeConfig, QStringLiteral("The game folder %1 does not exist").arg(gameDir_));
            return false;
        }
        // quake2.exe must be there and readable only when the game runs under Wine; a native
        // engine does not run it.
        if (!host_.native && entry(gameHost_, QStringLiteral("quake2.exe")).isEmpty())
            error(FixPage::QuakeConfig, QStringLiteral("%1 is missing, so the game cannot start")
                                            .arg(win(QStringLiteral("quake2.exe"))));
        else if (const auto exe = GuardedFile::open(entry(gameHost_, QStringLiteral("quake2.exe")));
                 !host_.native && !exe)
            error(FixPage::QuakeConfig, QStringLiteral("%1 cannot be read: %2, so the game cannot start")
                                            .arg(win(QStringLiteral("quake2.exe")), exe.error()));
        // Without eraser there is no add-on to check, so the file checks stop here.
        eraserHost_ = entry(gameHost_, QStringLiteral("eraser"));
        if (eraserHost_.isEmpty()) {
            error(FixPage::QuakeConfig,
                  QStringLiteral("%1 is missing: the Eraser Bot add-on is not installed in this game folder")
                      .arg(win(QStringLiteral("eraser"))));
            return false;
        }
        // A native engine needs the add-on's Linux library; under Wine, gamex86.dll is enough.
        if (host_.native)
            checkNativeLibrary();
        else if (entry(eraserHost_, QStringLiteral("gamex86.dll")).isEmpty())
            error(FixPage::QuakeConfig, QStringLiteral("%1 is missing, so the game cannot load the add-on")
                                            .arg(win(QStringLiteral("eraser\\gamex86.dll"))));
        // Tested on the folder itself, where launcher.cfg is written.
        if (!QFileInfo(eraserHost_).isWritable())
            error(FixPage::QuakeConfig,
                  QStringLiteral("%1 cannot be written, so launcher.cfg cannot hold this match's settings")
                      .arg(win(QStringLiteral("eraser"))));
        // A missing baseq2 is an error but the checks go on; with baseHost_ empty, every later
        // lookup under it is skipped.
        baseHost_ = entry(gameHost_, QStringLiteral("baseq2"));
        if (baseHost_.isEmpty())
            error(FixPage::QuakeConfig, QStringLiteral("%1 is missing: it holds the game's own data")
                                            .arg(win(QStringLiteral("baseq2"))));
        else if (entry(baseHost_, QStringLiteral("pak0.pak")).isEmpty())
            error(FixPage::QuakeConfig, QStringLiteral("%1 is missing: it holds the game's own data")
                                            .arg(win(QStringLiteral("baseq2\\pak0.pak"))));
        return true;
    }

    // The game opens pak0.pak to pak9.pak of each folder; a file it cannot read as a pak stops it.
    void checkPaks() {
        // pak0.pak to pak9.pak are looked up in each folder found, whatever their case. A readable
        // pak joins paks_ for later lookups; an unreadable one is an error that carries the
        // reader's own message.
        for (const auto& [folder, name] : {std::pair{eraserHost_, QStringLiteral("eraser")},
                                           std::pair{baseHost_, QStringLiteral("baseq2")}}) {
            if (folder.isEmpty())
                continue;
            for (int i = 0; i < 10; ++i) {
                const QString file = QStringLiteral("pak%1.pak").arg(i);
                const QString host = entry(folder, file);
                if (host.isEmpty())
                    continue;
                const PakDirectory& pak = cache_.pak(host);
                if (pak.error.isEmpty())
                    paks_.append(&pak);
                else
                    error(FixPage::QuakeConfig,
                          win(name + QLatin1Char('\\') + file) + QLatin1Char(' ') + pak.error);
            }
        }
    }

    // The map to play as the player chose it: by its long name and code where the list shows long names.
    QString mapAsChosen() const {
        // The code alone is shown for the option, an empty list entry, or an entry equal to the
        // code; otherwise "\"Some Map\" (q2dm1)".
        const QString entry = form_.Map_List.item(form_.Map_List.listIndex());
        if (form_.SMap_Option.value() || entry.isEmpty() || entry == mapToPlay_)
            return mapToPlay_;
        return QStringLiteral("%1 (%2)").arg(quoted(entry), mapToPlay_);
    }

    // Found as the map gallery finds maps.
    bool mapInstalled(const QString& code) {
        // The gallery's list is asked for first so that the cache's mapInstalled has it; within
        // one check it is found only once.
        cache_.maps(gameHost_);
        return cache_.mapInstalled(code);
    }

    void checkMaps() {
        // mapToPlay_ comes from commandLine(); it stays empty when the line loads no map, and then
        // this test is skipped.
        if (!mapToPlay_.isEmpty() && !mapInstalled(mapToPlay_))
            error(FixPage::GameConfig, QStringLiteral("Map %1 is not installed: no maps\\%2.bsp in baseq2 or "
                                                      "eraser, loose or in the game's data files")
                                           .arg(mapAsChosen(), mapToPlay_));
        const QString rotationPath = win(QStringLiteral("eraser\\maps.txt"));
        // maps.txt is optional: without it there is no rotation to check.
        if (entry(eraserHost_, QStringLiteral("maps.txt")).isEmpty())
            return;
        const RotationFile& rotation = cache_.rotation(fs_, rotationPath);
        if (!rotation.error.isEmpty()) {
            error(FixPage::MapCycle, rotation.error);
            return;
        }
        addonProblems(FixPage::MapCycle, QStringLiteral("maps.txt"), rotation.problems);
        for (const RotationMap& map : rotation.maps) {
            // map.Line is a 0-based index into the file's lines, so messages add 1.
            const QString& line = rotation.lines[map.Line];
            // One line can draw both warnings: split by the add-on and not installed.
            if (splitByTheAddOn(line))
                warning(FixPage::MapCycle,
                        QStringLiteral("maps.txt line %1: the add-on reads %2 as the map %3")
                            .arg(map.Line + 1)
                            .arg(quoted(line.trimmed()), map.Name));
            if (!mapInstalled(map.Name))
                warning(
                    FixPage::MapCycle,
                    QStringLiteral("maps.txt line %1: map %2 is not installed, so the rotation stops there")
                        .arg(map.Line + 1)
                        .arg(map.Name));
        }
    }

    // The bots that will spawn: the chosen ones, or the whole roster when the add-on picks them.
    QStringList spawningNames(const BotsFile& file) const {
        // Bots are chosen only outside teamplay. In capture the flag, red bots come before blue,
        // and a bot in both lists appears twice until checkBots skips the repeat.
        if (form_.SpawnSpecific_Option.value() && !form_.TP_Option.value()) {
            if (form_.CTF_Option.value())
                return form_.RedTeam_List.checkedItems() + form_.BlueTeam_List.checkedItems();
            return form_.DMSpawn_List.checkedItems();
        }
        QStringList names;
        for (const BotLine& bot : file.bots)
            names << bot.bot.Name;
        return names;
    }

    // Why launcher.cfg cannot carry the bot or team name intact, "" when it can.
    static QString consoleMisreads(const QString& name, bool tildeIsBlank) {
        QString fault;
        if (Launcher_Cfg_Name(name, tildeIsBlank, &fault))
            return {};
        if (fault == QLatin1String("~"))
            return QStringLiteral("the add-on turns \"~\" into a blank");
        return QStringLiteral("launcher.cfg cannot carry a name that holds %1")
            .arg(game::describeFault(fault));
    }

    // The problems the add-on meets in one of its files: those that stop the game or break its memory are
    // errors, those that make it play otherwise warnings.
    void addonProblems(FixPage page, const QString& file, const QList<game::AddonProblem>& problems) {
        for (const game::AddonProblem& problem : problems) {
            const QString where =
                problem.line < 0 ? file : QStringLiteral("%1 line %2").arg(file).arg(problem.line + 1);
            const QString text = where + QStringLiteral(": ") + problem.text;
            // Only Outcome::Stops is an error; every other outcome is a warning.
            if (problem.outcome == game::Outcome::Stops)
                error(page, text);
            else
                warning(page, text);
        }
    }

    void checkBots() {
        const QString path = win(QStringLiteral("eraser\\bots.cfg"));
        // With no bots.cfg, bots_ stays null, so checkTeams has no team lines to look at.
        if (entry(eraserHost_, QStringLiteral("bots.cfg")).isEmpty()) {
            error(FixPage::BotConfig,
                  QStringLiteral("%1 is missing, and the add-on stops with an error: \"Unable "
                                 "to read bots.cfg. Cannot continue.\"")
                      .arg(path));
            return;
        }
        const BotsFile& file = cache_.bots(fs_, path);
        // Set even when the read failed; such a file holds no teams, so checkTeams finds nothing
        // in it.
        bots_ = &file;
        if (!file.error.isEmpty()) {
            error(FixPage::BotConfig, file.error);
            return;
        }
        addonProblems(FixPage::BotConfig, QStringLiteral("bots.cfg"), file.problems);
        // View-weapon problems count only while that option is on.
        if (form_.UseVWep_Check.value())
            addonProblems(FixPage::BotConfig, QStringLiteral("bots.cfg"), file.viewWeaponProblems);
        QHash<QString, const BotLine*> byName;
        for (const BotLine& bot : file.bots) {
            const QString key = bot.bot.Name.toLower();
            if (const BotLine* first = byName.value(key))
                botWarning(
                    bot.bot.Name,
                    QStringLiteral("Two bots are named %1 (bots.cfg lines %2 and %3), and "
                                   "only the first of them can spawn")
                        .arg(quoted(bot.bot.Name), QString::number(first->line), QString::number(bot.line)));
            else
                byName.insert(key, &bot);
        }

        // Only chosen deathmatch bots have "~" read as a blank; capture the flag and the roster do
        // not.
        const bool chosen = form_.SpawnSpecific_Option.value() && !form_.TP_Option.value();
        const bool tildeIsBlank = chosen && !form_.CTF_Option.value();
        struct Use {
            const BotLine* first = nullptr;
            int more = 0;
        };
        // Counted so that each missing model or skin is reported once, naming its first bot and
        // how many more use it.
        QHash<QString, Use> models; // lower-case model -> its first bot
        QHash<QString, Use> skins;  // lower-case "model/skin"
        QStringList modelOrder, skinOrder;
        QSet<QString> seen;
        for (const QString& name : spawningNames(file)) {
            const BotLine* line = byName.value(name.toLower());
            // A chosen name without a bot line is a Game Style warning; roster names are always
            // found.
            if (!line) {
                warning(FixPage::GameStyle,
                        QStringLiteral("Bot %1 is chosen, but bots.cfg has no bot of that name")
                            .arg(quoted(name)));
                continue;
            }
            // Compared without case, so a bot chosen twice, or for both teams, is checked once.
            if (seen.contains(name.toLower()))
                continue;
            seen.insert(name.toLower());
            const BotRecord& bot = line->bot;
            const auto where = [&] {
                return QStringLiteral("Bot %1 (bots.cfg line %2)")
                    .arg(quoted(bot.Name), QString::number(line->line));
            };
            // An ignored Eraser draws no length warning as well.
            if (bot.Name.compare(QLatin1String("Eraser"), Qt::CaseInsensitive) == 0)
                botWarning(bot.Name, where() + QStringLiteral(": the add-on ignores a bot named Eraser"));
            else if (bot.Name.size() > ShownNameLength)
                botWarning(bot.Name,
                           where() + QStringLiteral(": the game shows only the first %1 characters, %2")
                                         .arg(ShownNameLength)
                                         .arg(quoted(bot.Name.left(ShownNameLength))));
            // Names are tested against launcher.cfg only while the player chooses the bots.
            if (chosen) {
                const QString why = consoleMisreads(bot.Name, tildeIsBlank);
                if (!why.isEmpty())
                    botWarning(bot.Name,
                               where() + QStringLiteral(": %1, so this bot does not spawn").arg(why));
            }
            // An empty name means the number is none the add-on knows.
            if (game::favouriteWeaponName(bot.FaveWeapon).isEmpty())
                botWarning(bot.Name,
                           where() + QStringLiteral(": favourite weapon %1 is none the add-on knows (0 to 9)")
                                         .arg(bot.FaveWeapon));
            const QString model = bot.Model.toLower();
            auto& use = models[model];
            if (!use.first) {
                use.first = line;
                modelOrder << model;
            } else {
                ++use.more;
            }
            // The key joins model and skin in lower case, as "male/grunt".
            const QString skin = model + QLatin1Char('/') + bot.Skin.toLower();
            auto& skinUse = skins[skin];
            if (!skinUse.first) {
                skinUse.first = line;
                skinOrder << skin;
            } else {
                ++skinUse.more;
            }
        }

        const auto who = [](const Use& use) {
            QString text = QStringLiteral("Bot %1 (bots.cfg line %2)")
                               .arg(quoted(use.first->bot.Name), QString::number(use.first->line));
            if (use.more > 0)
                text += QStringLiteral(" and %1 more").arg(use.more);
            return text;
        };
        QSet<QString> missingModels;
        for (const QString& model : modelOrder) {
            const Use& use = models[model];
            const QString name = use.first->bot.Model;
            // A model counts as missing when neither eraser nor baseq2 has its players folder and
            // no tris.md2 for it is found loose or in a pak. An empty model name is not tested.
            if (!name.isEmpty() && gameFolders(QStringLiteral("players/") + name).isEmpty() &&
                !gameFinds(QStringLiteral("players/") + name + QStringLiteral("/tris.md2"))) {
                // Recorded so that the skins of a missing model are not reported again.
                missingModels.insert(model);
                botWarning(use.first->bot.Name, who(use) + QStringLiteral(": model %1 is not installed (no "
                                                                          "baseq2\\players\\%1)")
                                                               .arg(name));
            }
        }
        for (const QString& skin : skinOrder) {
            const Use& use = skins[skin];
            const BotRecord& bot = use.first->bot;
            if (missingModels.contains(bot.Model.toLower()))
                continue;
            // Looked for as players/model/skin.pcx, loose or in a pak, spelled as the first bot
            // spells it.
            if (!gameFinds(QStringLiteral("players/%1/%2.pcx").arg(bot.Model, bot.Skin)))
                botWarning(bot.Name, who(use) + QStringLiteral(": skin %1 of model %2 is not installed (no "
                                                               "baseq2\\players\\%2\\%1.pcx)")
                                                    .arg(bot.Skin, bot.Model));
        }
    }

    void checkTeams() {
        // In teamplay the team to join comes first, then the teams to add.
        if (form_.TP_Option.value()) {
            QStringList teams = form_.AddTeams_List.checkedItems();
            if (form_.JoinTeam_List.listIndex() >= 0)
                teams.prepend(form_.JoinTeam_List.item(form_.JoinTeam_List.listIndex()));
            if (teams.isEmpty())
                warning(FixPage::GameStyle, QStringLiteral("Teamplay: no team is chosen to join or to add"));
            for (const QString& team : teams) {
                const QString why = consoleMisreads(team, false);
                if (!why.isEmpty())
                    warning(FixPage::GameStyle,
                            QStringLiteral("Team %1: %2, so the team is not added").arg(quoted(team), why));
            }
            // Team lines are looked at only when bots.cfg was found.
            if (bots_)
                for (const TeamEntry& team : bots_->teams)
                    if (!team.name)
                        warning(
                            FixPage::BotConfig,
                            QStringLiteral("bots.cfg line %1: the add-on reads no team name from this line")
                                .arg(team.line));
        }
        // With bots chosen in capture the flag, each side needs at least one.
        if (form_.CTF_Option.value() && form_.SpawnSpecific_Option.value()) {
            if (form_.RedTeam_List.checkedItems().isEmpty())
                warning(FixPage::GameStyle,
                        QStringLiteral("Capture the flag: no bot is chosen for the red team"));
            if (form_.BlueTeam_List.checkedItems().isEmpty())
                warning(FixPage::GameStyle,
                        QStringLiteral("Capture the flag: no bot is chosen for the blue team"));
        }
    }

    void checkChat() {
        // chat.txt is looked at only with bot chat on. Its absence is reported on Game Config,
        // where bot chat is turned on, and its problems on the Chat Editor page.
        if (!form_.BotChat_Check.value())
            return;
        const QString path = win(QStringLiteral("eraser\\chat.txt"));
        if (entry(eraserHost_, QStringLiteral("chat.txt")).isEmpty()) {
            error(FixPage::GameConfig,
                  QStringLiteral("%1 is missing, and the add-on stops with an error when bot chat is on")
                      .arg(path));
            return;
        }
        const ChatFile& chat = cache_.chat(fs_, path);
        if (!chat.error.isEmpty()) {
            error(FixPage::GameConfig, chat.error);
            return;
        }
        addonProblems(FixPage::ChatEditor, QStringLiteral("chat.txt"), chat.problems);
    }

    // "+set bot_num 4" goes to Game Style by the bot_num prefix, "+set game eraser" to Quake
    // Config, the command dmflags to Deathmatch Flags; every other set or command to Game Config.
    static FixPage pageOf(const QString& command, const QString& variable) {
        if (command == QLatin1String("set")) {
            if (variable == QLatin1String("basedir") || variable == QLatin1String("gamedir") ||
                variable == QLatin1String("game"))
                return FixPage::QuakeConfig;
            if (variable.startsWith(QLatin1String("bot_num")) ||
                variable == QLatin1String("bot_free_clients") ||
                variable == QLatin1String("players_per_team") || variable == QLatin1String("bot_auto_skill"))
                return FixPage::GameStyle;
            return FixPage::GameConfig;
        }
        if (command == QLatin1String("skill"))
            return FixPage::GameStyle;
        if (command == QLatin1String("dmflags"))
            return FixPage::DeathmatchFlags;
        return FixPage::GameConfig;
    }

    // The text after the program: the composed line starts with the game folder's quake2.exe, whose path may
    // hold blanks, or with "quake2.exe" for a batch launch.
    QString argumentText(const QString& line) const {
        // The full Windows path is tried first, then the bare name, without case; the match must
        // end the line or be followed by a separator, so "quake2.exe2" is not taken for the
        // program.
        for (const QString& program : {win(QStringLiteral("quake2.exe")), QStringLiteral("quake2.exe")})
            if (line.startsWith(program, Qt::CaseInsensitive) &&
                (line.size() == program.size() || game::engineSplits(line[program.size()])))
                return line.mid(program.size());
        // Otherwise the first word is taken for the program: leading separators are skipped, then
        // that word.
        qsizetype i = 0;
        while (i < line.size() && game::engineSplits(line[i]))
            ++i;
        while (i < line.size() && !game::engineSplits(line[i]))
            ++i;
        return line.mid(i);
    }

    // How many arguments the engine takes: the Windows engine keeps the first ones and drops the rest
    // unseen (settings the player chose never reach the game, so it is an error too), the native engines
    // built on id's code stop with an error, Q2PRO reads them all.
    void checkArgumentCount(const game::EngineReading& reading) {
        // The program counts as one: 40 arguments kept and 3 lost make 44.
        const qsizetype count = reading.arguments.size() + reading.lost.size() + 1;
        const EngineKind kind = Engine_Kind(form_);
        // Under Wine anything lost is an error. Other engines, Q2PRO excepted, fail only when the
        // count passes MaxArguments, and Q2PRO is never limited.
        if (kind == EngineKind::Wine && !reading.lost.isEmpty())
            error(FixPage::QuakeConfig,
                    QStringLiteral("The command line has %1 arguments, and the game keeps only the first %2 "
                                   "after its name: it never reads %3")
                        .arg(count)
                        .arg(MaxArguments - 1)
                        .arg(quoted(reading.lost.join(QLatin1Char(' ')))));
        else if (kind != EngineKind::Wine && kind != EngineKind::Q2pro && count > MaxArguments)
            error(
                FixPage::QuakeConfig,
                QStringLiteral("The command line has %1 arguments, and the game stops with an error above %2")
                    .arg(count)
                    .arg(MaxArguments));
    }

    void checkCommandLine() {
        // A composition refused for a value the game would not read as written launches nothing.
        if (!form_.Composition_Refused.isEmpty()) {
            error(FixPage::QuakeConfig,
                  QStringLiteral("The command line is not composed: %1").arg(form_.Composition_Refused));
            return;
        }
        const QString line = form_.CommLine_Text.text();
        // An empty line gives no findings and leaves mapToPlay_ empty.
        if (line.isEmpty())
            return;
        const QString text = argumentText(line);
        const game::EngineReading reading = game::readEngineArguments(text);
        checkArgumentCount(reading);
        const QStringList& arguments = reading.arguments;
        // The argument as written in text, from its span's start to its end.
        const auto written = [&](qsizetype i) {
            return text.mid(reading.spans[i].first, reading.spans[i].second - reading.spans[i].first);
        };
        // Each piece is a "+" command at index plus, followed by the words it takes and any extra
        // ones.
        for (const game::PlusPiece& piece : game::plusPieces(arguments)) {
            const QString command = arguments[piece.plus].mid(1);
            const bool set = command == QLatin1String("set");
            const QString variable = set && piece.taken > 0 ? arguments[piece.plus + 1] : QString();
            const QString name = set ? QStringLiteral("+set ") + variable : arguments[piece.plus];
            const FixPage page = pageOf(command, variable);
            // +set needs a variable and a value; every other command takes one value.
            const qsizetype arity = set ? 2 : 1;
            const qsizetype n = piece.taken + piece.extra;
            if (piece.taken < arity) {
                // A bare +set names nothing to set, so it draws no finding.
                if (set && piece.taken == 0)
                    continue;
                const QString setting = set ? variable : command;
                // The word after those taken starts with "-", and the game reads it as a new
                // command.
                if (piece.minusNext)
                    warning(page,
                            QStringLiteral("The value of %1, %2, starts with \"-\", so the game takes it for "
                                           "the next command and %3 is not set")
                                .arg(name, quoted(written(piece.plus + 1 + n)), setting));
                else if (command == QLatin1String("map"))
                    error(page, QStringLiteral("No map is chosen to play"));
                else
                    warning(
                        page,
                        QStringLiteral("%1 has no value, so the game does not set %2").arg(name, setting));
            } else if (n > arity) {
                // With arity 2 and n = 3, the quoted value runs from the start of argument plus +
                // 2 to the end of argument plus + 3, while the game keeps only the first.
                const qsizetype first = piece.plus + arity;
                const qsizetype last = piece.plus + n;
                const QString value = text.mid(reading.spans[first].first,
                                               reading.spans[last].second - reading.spans[first].first);
                warning(page, QStringLiteral("The game splits the value of %1, %2, and reads only %3")
                                  .arg(name, quoted(value), quoted(arguments[first])));
            } else if (command == QLatin1String("map")) {
                // The map the console loads, which a "-" or ";" in the code cuts short.
                for (const game::ConsoleCommand& run : reading.commands)
                    if (run.size() > 1 && run[0] == QLatin1String("map")) {
                        mapToPlay_ = run[1];
                        break;
                    }
            }
            // Every argument of the piece is measured as written, and each one of MaxWordChars or
            // more draws its own warning.
            for (qsizetype k = piece.plus + 1; k <= piece.plus + n; ++k)
                if (written(k).size() >= game::MaxWordChars)
                    warning(page,
                            QStringLiteral("An argument of %1 has %2 characters, and the game empties every "
                                           "argument of %3 or more")
                                .arg(name, QString::number(written(k).size()),
                                     QString::number(game::MaxWordChars)));
        }
    }

    // The add-on's game library that the chosen engine loads, built for the engine's machine.
    void checkNativeLibrary() {
        // The first of the engine's library names found in eraser is used. With none found, the
        // message says which other library is there instead.
        const NativeEngine& engine = host_.engine;
        QString library;
        QString libraryHost;
        for (const QString& name : engine.libraries) {
            libraryHost = entry(eraserHost_, name);
            if (!libraryHost.isEmpty()) {
                library = name;
                break;
            }
        }
        const QString wanted = engine.libraries.join(QStringLiteral(" or "));
        if (library.isEmpty()) {
            // The add-on's own Linux release of 1998 ships only this 32-bit library.
            if (!entry(eraserHost_, QStringLiteral("gamei386.so")).isEmpty())
                error(FixPage::QuakeConfig,
                      QStringLiteral("%1 holds gamei386.so, the add-on's 32-bit Linux library, which only a "
                                     "32-bit x86 engine loads under that name, such as id's Quake 2 3.20 for "
                                     "Linux (choose it as Other engine); %2 needs %3")
                          .arg(win(QStringLiteral("eraser")), engine.title, wanted));
            else if (!entry(eraserHost_, QStringLiteral("gamex86.dll")).isEmpty())
                error(
                    FixPage::QuakeConfig,
                    QStringLiteral("%1 holds only gamex86.dll: the add-on is built for Windows only, and %2 "
                                   "needs its Linux library %3")
                        .arg(win(QStringLiteral("eraser")), engine.title, wanted));
            else
                error(FixPage::QuakeConfig, QStringLiteral("%1 has no %2, so %3 cannot load the add-on")
                                                .arg(win(QStringLiteral("eraser")), wanted, engine.title));
            return;
        }
        // The library must be an ELF file; its machine is then compared with the engine's.
        const quint16 libraryMachine = elfMachine(libraryHost);
        const QString libraryPath = win(QStringLiteral("eraser\\") + library);
        if (libraryMachine == 0) {
            error(FixPage::QuakeConfig, QStringLiteral("%1 is no Linux library, so %2 cannot load the add-on")
                                            .arg(libraryPath, engine.title));
            return;
        }
        // An engine with no path, or one that is no ELF file, gives 0, and the comparison is
        // skipped.
        const quint16 engineMachine = engine.path.isEmpty() ? 0 : elfMachine(engine.path);
        if (engineMachine != 0 && engineMachine != libraryMachine)
            error(
                FixPage::QuakeConfig,
                QStringLiteral("%1 is built for %2 and %3 for %4, so the engine cannot "
                               "load the add-on")
                    .arg(libraryPath, machineName(libraryMachine), engine.title, machineName(engineMachine)));
    }

    // An engine file that cannot be run is reported before a missing one; the shadowing files are
    // warned about in both cases.
    void checkNativeEngine() {
        const NativeEngine& engine = host_.engine;
        if (!host_.engineNotRunnable.isEmpty())
            error(FixPage::QuakeConfig,
                  QStringLiteral("%1 may not be run (it is not executable), so %2 cannot "
                                 "start")
                      .arg(host_.engineNotRunnable, engine.title));
        else if (engine.path.isEmpty())
            error(FixPage::QuakeConfig, QStringLiteral("%1 (%2) was not found in the game folder or on PATH")
                                            .arg(engine.title, engine.program));
        for (const QString& file : host_.engineHomeFiles)
            warning(
                FixPage::QuakeConfig,
                QStringLiteral("%1 is read by %2 before %3, so the match does not use the game folder's: "
                               "remove or rename it")
                    .arg(file, engine.title, win(QStringLiteral("eraser\\") + QFileInfo(file).fileName())));
    }

    // A native engine is checked on its own; the rest concerns the Windows runner.
    void checkHost() {
        if (host_.native) {
            checkNativeEngine();
            return;
        }
        // Without the runner the drive and 32-bit checks tell nothing, so they are skipped.
        if (!host_.runnerFound) {
            error(FixPage::QuakeConfig, QStringLiteral("%1, the program that runs the game, is not installed")
                                            .arg(quoted(host_.runner)));
            return;
        }
        // Drives that point elsewhere are errors; missing ones are warnings, since the launch can
        // add them.
        for (const QString& drive : host_.drivesElsewhere)
            error(FixPage::QuakeConfig, drive);
        for (const QString& drive : host_.drivesMissing)
            warning(FixPage::QuakeConfig, drive + QStringLiteral(" The launch offers to add it."));
        const QString exe = gameHost_.isEmpty() ? QString() : entry(gameHost_, QStringLiteral("quake2.exe"));
        // Only a 32-bit quake2.exe with a runner that cannot run 32-bit programs is an error.
        if (!exe.isEmpty() && !host_.runs32Bit && windowsProgramBits(exe) == 32)
            error(FixPage::QuakeConfig,
                  QStringLiteral("%1 is a 32-bit program, and %2 cannot run 32-bit programs: "
                                 "install the 32-bit part of Wine (on Debian and Ubuntu, as root: "
                                 "dpkg --add-architecture i386 && apt-get update && "
                                 "apt-get install wine32:i386)")
                      .arg(win(QStringLiteral("quake2.exe")), quoted(host_.runner)));
    }

    const Main_Form& form_;
    const FileSystem& fs_;
    Check_Cache& cache_;
    const Host_Facts& host_;
    const QString gameDir_;
    QString gameHost_;
    QString eraserHost_;
    QString baseHost_;
    QString mapToPlay_;
    QList<const PakDirectory*> paks_;
    std::unordered_map<QString, QList<const FolderListing*>> gameFolders_;
    const BotsFile* bots_ = nullptr;
    QList<Finding> findings_;
};

// Everything the folder and host checks take from the window and the host, as one text.
QString folderInputs(const Main_Form& form, const Host_Facts& host, const QString& mapToPlay) {
    // Fields are split by the unit separator so that neighbouring values cannot run together, and
    // flags are written as 0 or 1. mapToPlay is part of it because checkMaps depends on it.
    const auto flag = [](bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); };
    const QChar separator(u'\x1f');
    QString text = form.Dir1.path() + separator + mapToPlay + separator + flag(form.TP_Option.value()) +
                   flag(form.CTF_Option.value()) + flag(form.SpawnSpecific_Option.value()) +
                   flag(form.BotChat_Check.value()) + flag(host.runnerFound) + flag(host.runs32Bit) +
                   host.runner + separator + host.drivesElsewhere.join(separator) + separator +
                   host.drivesMissing.join(separator) + separator + flag(host.native) + host.engine.path +
                   separator + host.engineNotRunnable + separator + host.engine.libraries.join(separator) +
                   separator + host.engineHomeFiles.join(separator) + separator +
                   QString::number(form.JoinTeam_List.listIndex()) + separator +
                   form.JoinTeam_List.item(form.JoinTeam_List.listIndex());
    // The checked names of each of the four lists are appended, each list after its own separator.
    for (const ListBox* list :
         {&form.DMSpawn_List, &form.RedTeam_List, &form.BlueTeam_List, &form.AddTeams_List})
        text += separator + list->checkedItems().join(separator);
    return text;
}

} // namespace

// A composition after typing changes the command line only: the folder's findings are kept while the
// files, the folders and the rest of the setup stay as they were, and only the line is checked again.
QList<Finding> Check_Match(const Main_Form& form, Check_Cache& cache, const Host_Facts& host) {
    Checker checker(form, cache, host);
    const QList<Finding> line = checker.commandLine();
    // Built after commandLine(), so the map it found is part of the inputs.
    QString inputs = folderInputs(form, host, checker.mapToPlay());
    if (const QList<Finding>* same = cache.unchanged(inputs))
        return *same + line;
    const QList<Finding> folder = checker.folderAndHost();
    cache.remember(std::move(inputs), folder);
    return folder + line;
}

namespace {

// The engine's file where a launch would have taken it but may not run it: the picked file, or the engine
// in the game folder; "" when there is no such file.
QString unrunnableEngineFile(const Main_Form& form, const NativeEngine& engine) {
    // A program named without a slash is looked for in the game folder; with a slash it is taken
    // as it stands.
    QString candidate = engine.program;
    if (!candidate.contains(QLatin1Char('/'))) {
        const QString gameHost = form.fs.hostPath(form.Dir1.path());
        candidate = gameHost.isEmpty() ? QString() : QDir(gameHost).filePath(engine.program);
    }
    const QFileInfo info(candidate);
    // Only an existing file that may not be run gives a path; anything else gives "".
    return !candidate.isEmpty() && info.isFile() && !info.isExecutable() ? info.absoluteFilePath()
                                                                         : QString();
}

} // namespace

Host_Facts Probe_Host(const Main_Form& form) {
    // A native engine needs its own facts; the Wine fields keep their defaults.
    if (Native_Engine_Chosen(form)) {
        Host_Facts facts;
        facts.native = true;
        facts.engine = Native_Engine(form);
        // Why the engine cannot run is looked for only when no runnable engine was found.
        if (facts.engine.path.isEmpty())
            facts.engineNotRunnable = unrunnableEngineFile(form, facts.engine);
        const EngineHome home = Engine_Home(Engine_Kind(form));
        // Each shadowing name found in the engine's home eraser folder is reported.
        for (const QString& name : home.shadowing) {
            const QString file = home.folder + QStringLiteral("/eraser/") + name;
            if (QFileInfo(file).isFile())
                facts.engineHomeFiles << file;
        }
        return facts;
    }
    // The runner follows the stored setting and the environment.
    const WindowsRunner runner =
        WindowsRunner::choose(form.store.Read_Setting(QStringLiteral("Host"), QStringLiteral("Runner")),
                              QProcessEnvironment::systemEnvironment());
    Host_Facts facts;
    facts.runner = runner.program;
    QString located;
    // A runner given as a path must be an executable file there; a bare name is searched on PATH.
    if (runner.program.contains(QLatin1Char('/'))) {
        const QFileInfo info(runner.program);
        if (info.isFile() && info.isExecutable())
            located = info.absoluteFilePath();
    } else {
        located = QStandardPaths::findExecutable(runner.program);
    }
    facts.runnerFound = !located.isEmpty();
    // runs32Bit stays true unless a Wine runner was found and cannot run 32-bit programs, so only
    // that case draws the 32-bit error.
    facts.runs32Bit = !facts.runnerFound || !runner.isWine() || Wine_Runs_32_Bit(located);
    const Result<LaunchPlan> plan = Launch_Plan(form);
    // Drives are compared only when a plan could be made with a program; each finding is sorted by
    // its kind.
    if (plan && !plan.value().program.isEmpty())
        for (const DriveFinding& drive : checkDriveAgreement(plan.value(), plan.value().winePrefix))
            (drive.kind == DriveFinding::Kind::Elsewhere ? facts.drivesElsewhere : facts.drivesMissing)
                << describeDriveFinding(drive, plan.value().winePrefix);
    return facts;
}

const QList<Finding>& Match_Checker::run(const Main_Form& form) {
    const Host_Facts host = Probe_Host(form);
    // Kept in findings_, so the returned reference holds until the next run.
    findings_ = Check_Match(form, cache_, host) +
                Check_Hosting(form, host, [](int port) { return Udp_Port_Held(quint16(port)); });
    return findings_;
}
