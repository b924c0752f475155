/*
 * Reads and writes the add-on's bots.cfg for the bot roster. Get_Eraser_Bots clears the roster,
 * team and view-weapon state and lets game::readBotsCfg decide which bots and teams the add-on
 * sees. It then walks the file's sections to record which lines the writer keeps verbatim and
 * which it would drop. Save_Eraser_Bots rebuilds the file from the roster, the kept team text and
 * a view-weapon section. It first reads the result back the way the add-on does, and writes
 * nothing if any bot would come out changed. Confirm_Unread_Lines_Dropped is the question to ask
 * before a save would drop lines that could not be read.
 */
#include "Bots_Cfg.h"

#include "Addon_Files.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "Game_Console.h"
#include "Main_Form.h"
#include "Player_Models.h"
#include "WindowsPath.h"

#include <QHash>
#include <QSet>
#include <array>
#include <limits>

namespace {

const QString BotsMarker = QStringLiteral("[bots]");
const QString TeamsMarker = QStringLiteral("[teams]");
const QString ViewWeaponsMarker = QStringLiteral("[view weapons]");
// The longest name and model/skin that keep the columns of the file.
constexpr int NameWidth = 13;
// Format_Bot_Line pads to this width from the model and skin lengths only; the slash and quotes
// are not counted. For example, "male/grunt" is 4 + 5 = 9, so it is followed by 9 spaces.
constexpr int ModelSkinWidth = 18;
// How many unreadable lines a message lists before it only counts the rest.
constexpr int ListedLines = 20;

// Only space and tab separate tokens; a carriage return or other whitespace stays part of a token.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The blank- or tab-separated tokens of a line, up to a "#" that opens a comment; at most `Max` of them
// (more makes `count` exceed Max).
template <int Max> struct Tokens {
    // Only the first Max tokens are stored, but count goes on counting, so a caller can reject a
    // line with extra tokens.
    std::array<QStringView, Max> items;
    int count = 0;
};

// A "#" opens a comment only where a token would begin. For example, "  70 1 #x" gives "70" and
// "1" with count 2, while "5#x" is a single token.
template <int Max> Tokens<Max> tokens(QStringView line) {
    Tokens<Max> out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i < n && line[i] == u'#')
            break;
        const qsizetype start = i;
        while (i < n && !isBlank(line[i]))
            ++i;
        if (i > start) {
            if (out.count < Max)
                out.items[size_t(out.count)] = line.mid(start, i - start);
            ++out.count;
        }
    }
    return out;
}

void skipBlanks(QStringView line, qsizetype& i) {
    while (i < line.size() && isBlank(line[i]))
        ++i;
}

// The text between the double quote at `i` (after blanks, unless `atOnce`) and the next one, which may hold
// blanks; `i` moves past the closing quote. Nothing when there is no such pair.
std::optional<QStringView> quoted(QStringView line, qsizetype& i, bool atOnce = false) {
    if (!atOnce)
        skipBlanks(line, i);
    if (i >= line.size() || line[i] != u'"')
        return std::nullopt;
    // There is no escaping, so the next double quote always closes. For example, `"Zor"
    // "male/grunt"` from 0 gives "Zor" and leaves i at 5. `""` gives an empty view, not nothing,
    // so callers check emptiness themselves.
    const qsizetype close = line.indexOf(u'"', i + 1);
    if (close < 0)
        return std::nullopt;
    const QStringView inner = line.mid(i + 1, close - i - 1);
    i = close + 1;
    return inner;
}

// A whole token read the way C's %i reads it (a sign, then "0x" hex, "0" octal or decimal), fitting 16 bits.
std::optional<qint16> cNumber(QStringView token) {
    qsizetype i = 0;
    const qsizetype n = token.size();
    bool negative = false;
    if (i < n && (token[i] == u'+' || token[i] == u'-'))
        negative = token[i++] == u'-';
    int base = 10;
    if (i + 1 < n && token[i] == u'0' && (token[i + 1] == u'x' || token[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < n && token[i] == u'0') {
        base = 8;
    }
    if (i >= n)
        return std::nullopt;
    long value = 0;
    for (; i < n; ++i) {
        const char16_t c = token[i].unicode();
        // Any character that is not a digit maps to `base` so that the check below rejects it; a-f
        // in base 10 are rejected the same way.
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : base;
        if (digit >= base)
            return std::nullopt;
        value = value * base + digit;
        // The accumulated magnitude is capped at 32768 rather than 32767, so "-32768" passes and
        // becomes the minimum. "+32768" is then rejected by the range check below, and the cap
        // also keeps long from overflowing on long tokens.
        if (value > std::numeric_limits<qint16>::max() + 1L)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(value);
}

// Entries are joined with CRLF. For example, 25 entries show the first 20 followed by "... and 5
// more".
QString listed(const QStringList& entries) {
    QStringList shown = entries.mid(0, ListedLines);
    if (entries.size() > ListedLines)
        shown.append(QStringLiteral("... and %1 more").arg(entries.size() - ListedLines));
    return shown.join(QStringLiteral("\r\n"));
}

// `dropped` adds the warning that a save would leave lines out, and `teams` adds the team line
// format with an example.
void reportUnread(Main_Form& form, const QString& path, const QStringList& entries, bool dropped,
                  bool teams) {
    QString text =
        QStringLiteral("These lines of %1 could not be read:\r\n\r\n%2\r\n").arg(path, listed(entries));
    if (dropped)
        text +=
            QStringLiteral("\r\nThe bots on them are not shown. Saving the roster would leave these lines "
                           "out of the file; you will be asked before that happens.");
    if (teams)
        text +=
            QStringLiteral("\r\nTeam lines that cannot be read are not offered as teams; they stay in the "
                           "file as they are. A team line needs its name, its abbreviation, a model/skin (or "
                           "\"\") and its members in brackets, each in double quotes:\r\n"
                           "\"Stomped\" \"ST\" \"male/kw_red\" [\"Redwood\" \"Zor\"]");
    form.dialogs.message(text, QStringLiteral("Unreadable Bot Lines"), MessageIcon::Warning);
}

// None covers lines before any marker; Get_Eraser_Bots reads those as bot lines.
enum class Section { None, Bots, Teams, ViewWeapons };

// The section a marker line opens; the add-on reads "[Bots]" as well as "[bots]".
std::optional<Section> sectionOpenedBy(const QString& line) {
    const QString marker = line.trimmed();
    if (marker.compare(BotsMarker, Qt::CaseInsensitive) == 0)
        return Section::Bots;
    if (marker.compare(TeamsMarker, Qt::CaseInsensitive) == 0)
        return Section::Teams;
    if (marker.compare(ViewWeaponsMarker, Qt::CaseInsensitive) == 0)
        return Section::ViewWeapons;
    return std::nullopt;
}

// The model a line of the view-weapon section gives the add-on: everything after its first double quote but
// the quotes; nothing for a comment or a line without a model.
std::optional<QString> viewWeaponModel(const QString& line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'#' || line[i] == u'[')
            return std::nullopt;
        if (line[i] == u'"') {
            QString model = line.mid(i + 1);
            model.remove(u'"');
            if (model.isEmpty())
                return std::nullopt;
            return model;
        }
    }
    return std::nullopt;
}

// Whether the folder of `model` holds the view-weapon model w_bfg.md2; one folder listing per model.
bool carriesViewWeapon(Main_Form& form, const QString& model, QHash<QString, bool>& known) {
    auto found = known.find(model);
    if (found == known.end()) {
        bool carries = false;
        const auto entries =
            form.fs.list(Model_Dir(form, model), QStringLiteral("w_bfg.md2"), ListFilter::Files);
        if (entries.ok())
            for (const DirEntry& entry : entries.value())
                carries = carries || entry.name == QLatin1String("w_bfg.md2");
        found = known.insert(model, carries);
    }
    return found.value();
}

// The view-weapon section after its marker: the stock models, the lines read from the section (a model
// already listed is not listed again), then the models of the written bots that carry view weapons; at most
// MaxViewWeaponModels models, the others added to `leftOut`.
QStringList viewWeaponSection(Main_Form& form, int lastBot, QStringList& leftOut) {
    QStringList section;
    QSet<QString> listed;
    const auto add = [&](const QString& model, const QString& line) {
        if (listed.contains(model))
            return;
        listed.insert(model);
        if (listed.size() > MaxViewWeaponModels)
            leftOut.append(model);
        else
            section.append(line);
    };
    const auto lineOf = [](const QString& model) { return QLatin1Char('"') + model + QLatin1Char('"'); };
    for (const char* stock : {"male", "female", "cyborg"})
        add(QLatin1String(stock), lineOf(QLatin1String(stock)));
    for (const QString& line : form.ViewWeaponLines) {
        if (const auto model = viewWeaponModel(line))
            add(*model, line);
        else
            section.append(line);
    }
    QHash<QString, bool> known;
    for (int i = 0; i <= lastBot; ++i) {
        const QString& model = form.BotRoster[size_t(i)].Model;
        if (!model.isEmpty() && !listed.contains(model) && carriesViewWeapon(form, model, known))
            add(model, lineOf(model));
    }
    return section;
}

// The lines about to be written read back as the add-on reads them, against roster entries 0 to `last`;
// "" when it reads every bot as the roster holds it, else which bot and what stops it.
QString rosterReadBack(const Main_Form& form, const QStringList& lines, int last) {
    QStringList written;
    for (const QString& line : lines)
        written.append(FileSystem::decode(FileSystem::encode(line)));
    const game::BotsCfgReading reading = game::readBotsCfg(written);
    for (int i = 0; i <= last; ++i) {
        const BotRecord& bot = form.BotRoster[size_t(i)];
        const QString skin = bot.Model + QLatin1Char('/') + bot.Skin;
        const std::array<int, 7> numbers{bot.Accuracy,  bot.Agressiveness, bot.CombatSkills, bot.FaveWeapon,
                                         bot.QuadFreak, bot.Camper,        bot.Ping};
        if (i < reading.bots.size() && reading.bots[i].name == bot.Name && reading.bots[i].skin == skin &&
            reading.bots[i].numbers == numbers && reading.stopLine != i + 1)
            continue;
        // Only the first bot that fails is reported. A double quote, CR or LF in its name or
        // model/skin is described through game::describeFault; otherwise the general wording
        // stands.
        QString fault = QStringLiteral("a character bots.cfg cannot store");
        for (QChar c : bot.Name + skin)
            if (c == u'"' || c == u'\n' || c == u'\r') {
                fault = game::describeFault(QString(c));
                break;
            }
        return QStringLiteral(
                   "The add-on would not read the bot \"%1\" (model \"%2\") as the roster holds it: "
                   "its name or model holds %3.")
            .arg(bot.Name, skin, fault);
    }
    return QString();
}

void emptyLists(Main_Form& form) {
    form.BotCfg_List.clear();
    form.JoinTeam_List.clear();
    form.AddTeams_List.clear();
    form.DMSpawn_List.clear();
    form.RedTeam_List.clear();
    form.BlueTeam_List.clear();
}

} // namespace

// The Windows-style relative path is resolved under the game directory shown in Dir1, so a change
// of Dir1 changes which file is read and written.
QString Bots_Cfg_Path(const Main_Form& form) {
    return gameFilePath(form.Dir1.path(), QStringLiteral("eraser\\bots.cfg"));
}

// An empty or all-blank line counts as blank, and "  # x" is a comment, but "x#" is neither.
bool Is_Comment_Or_Blank(const QString& line) {
    for (QChar c : line) {
        if (isBlank(c))
            continue;
        return c == QLatin1Char('#');
    }
    return true;
}

// An example line is `"Zor" "male/grunt" 70 1 2 3 4 5 6`. The name must not be empty. The
// model/skin splits at its first slash, so "/" gives an empty model and skin, and further slashes
// stay in the skin.
std::optional<BotRecord> Parse_Bot_Line(const QString& line) {
    qsizetype at = 0;
    const auto name = quoted(line, at);
    const auto modelSkin = quoted(line, at);
    if (!name || name->isEmpty() || !modelSkin)
        return std::nullopt;
    const auto slash = modelSkin->indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    // Exactly seven tokens must follow the closing quote of the model/skin; a trailing "#" comment
    // is allowed.
    const auto parts = tokens<7>(QStringView(line).mid(at));
    if (parts.count != 7)
        return std::nullopt;
    std::array<qint16, 7> numbers{};
    for (size_t i = 0; i < numbers.size(); ++i) {
        const auto number = cNumber(parts.items[i]);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    BotRecord bot;
    bot.Name = name->toString();
    bot.Model = modelSkin->left(slash).toString();
    bot.Skin = modelSkin->mid(slash + 1).toString();
    bot.Accuracy = numbers[0];
    bot.Agressiveness = numbers[1];
    bot.CombatSkills = numbers[2];
    bot.FaveWeapon = numbers[3];
    bot.QuadFreak = numbers[4];
    bot.Camper = numbers[5];
    bot.Ping = numbers[6];
    return bot;
}

// The bot above gives `"Zor"` plus 10 spaces (13 - 3), then `"male/grunt"` plus 9 spaces, then the
// numbers in decimal. A number read as hex or octal is written back in decimal. A field at or over
// its width still gets one space.
QString Format_Bot_Line(const BotRecord& bot) {
    const auto fill = [](qsizetype count) {
        return QString(std::max<qsizetype>(count, 1), QLatin1Char(' '));
    };
    QString line = QLatin1Char('"') + bot.Name + QLatin1Char('"') + fill(NameWidth - bot.Name.size());
    line += QLatin1Char('"') + bot.Model + QLatin1Char('/') + bot.Skin + QLatin1Char('"') +
            fill(ModelSkinWidth - (bot.Model.size() + bot.Skin.size()));
    const QList<qint16> numbers{bot.Accuracy,  bot.Agressiveness, bot.CombatSkills, bot.FaveWeapon,
                                bot.QuadFreak, bot.Camper,        bot.Ping};
    QStringList texts;
    for (qint16 n : numbers)
        texts.append(QString::number(n));
    return line + texts.join(QLatin1Char(' '));
}

// The name must be non-empty, but the abbreviation and model/skin may be `""`. "[]" gives a team
// with no members, and anything after "]" is ignored.
std::optional<TeamLine> Parse_Team_Line(const QString& line) {
    qsizetype at = 0;
    const auto name = quoted(line, at);
    const auto abbreviation = quoted(line, at);
    const auto modelSkin = quoted(line, at);
    if (!name || name->isEmpty() || !abbreviation || !modelSkin)
        return std::nullopt;
    skipBlanks(line, at);
    if (at >= line.size() || line[at] != u'[')
        return std::nullopt;
    ++at;
    TeamLine team{name->toString(), abbreviation->toString(), modelSkin->toString(), {}};
    // The add-on takes the character after "[" for the first member's opening quote, and after each
    // member the next one that is not blank for "]" or the next opening quote.
    bool first = true;
    while (at < line.size() && line[at] != u']') {
        // The first member uses atOnce, so `[ "Redwood"]`, with a blank after the bracket, is
        // rejected.
        const auto member = quoted(line, at, first);
        if (!member)
            return std::nullopt;
        team.Members.append(member->toString());
        first = false;
        skipBlanks(line, at);
    }
    // A line that ends before any "]" is rejected.
    if (at >= line.size())
        return std::nullopt;
    return team;
}

std::optional<QString> Team_Name(const QString& line) {
    if (const auto team = Parse_Team_Line(line))
        return team->Name;
    return std::nullopt;
}

// All roster, team and view-weapon state is cleared first, so a failed read leaves empty lists and
// an empty RosterDir. The bots themselves come from game::readBotsCfg, not from Parse_Bot_Line.
Status Get_Eraser_Bots(Main_Form& form, bool reportUnreadLines) {
    emptyLists(form);
    form.Model_Combo.clear();
    Search_For_Models(form);
    form.TeamLines.clear();
    form.TeamNames.clear();
    form.BotRoster.clear();
    form.UnreadBotLines.clear();
    form.ViewWeaponLines.clear();
    form.RosterDir.clear();

    const QString path = Bots_Cfg_Path(form);
    if (!form.fs.exists(path)) {
        // A folder without bots.cfg starts its own empty roster, so "Add New Bot" creates the file there.
        form.BotRoster.resize(1);
        form.RosterDir = form.Dir1.path();
        return Status::success();
    }
    const auto read = form.fs.readLines(path);
    if (!read.ok()) {
        form.dialogs.message(read.error(), QStringLiteral("Unreadable Bot File"), MessageIcon::Critical);
        return read.status();
    }

    // The roster and the team lists show what the add-on reads; the sections below only say which lines
    // the writer keeps as they are.
    const game::BotsCfgReading reading = game::readBotsCfg(read.value());
    // Bots and teams are keyed by the index of their source line, the same index `i` the loop
    // below uses. The pointers stay valid because `reading` lives until the function returns.
    QMultiHash<int, const game::AddonBot*> botsOnLine;
    for (const game::AddonBot& bot : reading.bots)
        botsOnLine.insert(bot.line, &bot);
    QSet<int> teamLines;
    for (const game::AddonTeam& team : reading.teams)
        teamLines.insert(team.line);

    Section section = Section::None;
    QStringList botNames;
    QStringList unread; // "Line n: text", for the message
    bool teamsUnread = false;
    const QStringList& lines = read.value();
    // Lines before any marker fall through to the bot handling, since the section is still None.
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (const auto opened = sectionOpenedBy(line)) {
            section = *opened;
            continue;
        }
        if (section == Section::ViewWeapons) {
            form.ViewWeaponLines.append(line);
            continue;
        }
        // The message numbers lines from 1, while `i` counts from 0.
        const auto entry = [&] { return QStringLiteral("Line %1: %2").arg(i + 1).arg(line); };
        if (section == Section::Teams) {
            // Every line of the team section is kept with CRLF, including comments and unreadable
            // ones, so Save_Eraser_Bots writes the section back unchanged.
            form.TeamLines += line + QStringLiteral("\r\n");
            if (Is_Comment_Or_Blank(line))
                continue;
            // One line may yield several teams, and each one's name is listed.
            if (teamLines.contains(i)) {
                for (const game::AddonTeam& team : reading.teams)
                    if (team.line == i)
                        form.TeamNames.append(team.name);
            } else {
                unread.append(entry());
                teamsUnread = true;
            }
            continue;
        }
        if (Is_Comment_Or_Blank(line))
            continue;
        if (botsOnLine.contains(i)) {
            // QMultiHash gives the values of a key newest first.
            auto onLine = botsOnLine.values(i);
            std::reverse(onLine.begin(), onLine.end());
            for (const game::AddonBot* read : onLine) {
                BotRecord bot;
                bot.Name = read->name;
                const qsizetype slash = read->skin.indexOf(u'/');
                // A skin without a slash becomes the whole model, with an empty skin.
                bot.Model = slash < 0 ? read->skin : read->skin.left(slash);
                bot.Skin = slash < 0 ? QString() : read->skin.mid(slash + 1);
                // The reader's numbers are narrowed to 16 bits, the same range Parse_Bot_Line
                // accepts.
                const auto n = [&](size_t k) { return qint16(read->numbers[k]); };
                bot.Accuracy = n(0);
                bot.Agressiveness = n(1);
                bot.CombatSkills = n(2);
                bot.FaveWeapon = n(3);
                bot.QuadFreak = n(4);
                bot.Camper = n(5);
                bot.Ping = n(6);
                form.BotRoster.push_back(bot);
                botNames.append(bot.Name);
            }
        } else {
            // Not a bot, and the writer would leave it out.
            unread.append(entry());
            form.UnreadBotLines.append(line);
        }
    }
    // The roster therefore always holds the read bots plus one spare entry.
    form.BotRoster.emplace_back(); // the spare entry that "Add New Bot" fills
    form.BotCfg_List.addItems(botNames);
    form.DMSpawn_List.addItems(botNames);
    form.RedTeam_List.addItems(botNames);
    form.BlueTeam_List.addItems(botNames);
    form.JoinTeam_List.addItems(form.TeamNames);
    form.AddTeams_List.addItems(form.TeamNames);
    form.RosterDir = form.Dir1.path();
    if (reportUnreadLines && !unread.isEmpty())
        reportUnread(form, path, unread, !form.UnreadBotLines.isEmpty(), teamsUnread);
    return Status::success();
}

// `last` is capped at the roster's last entry, so a positive addition writes no more than the
// whole roster. For example, 3 bots plus the spare (size 4) write 3 lines with -1, and include the
// spare with 0.
Status Save_Eraser_Bots(Main_Form& form, int UpperBoundAddition) {
    QStringList lines{BotsMarker};
    const int last =
        std::min(int(form.BotRoster.size()) - 1 + UpperBoundAddition, int(form.BotRoster.size()) - 1);
    for (int i = 0; i <= last; ++i)
        lines.append(Format_Bot_Line(form.BotRoster[size_t(i)]));
    lines.append(TeamsMarker);
    if (!form.TeamLines.isEmpty()) {
        QString teams = form.TeamLines;
        // The trailing CRLF is removed so that the split gives no extra empty line. For example,
        // "a\r\nb\r\n" becomes "a" and "b".
        if (teams.endsWith(QLatin1String("\r\n")))
            teams.chop(2);
        lines.append(teams.split(QStringLiteral("\r\n")));
    }
    lines.append(ViewWeaponsMarker);
    QStringList leftOut;
    lines.append(viewWeaponSection(form, last, leftOut));

    const QString path = Bots_Cfg_Path(form);
    // The read-back runs before the write, so a roster the add-on would misread leaves the file
    // untouched.
    if (const QString fault = rosterReadBack(form, lines, last); !fault.isEmpty()) {
        const QString text = QStringLiteral("%1 The file %2 was not written.").arg(fault, path);
        form.dialogs.message(text, QStringLiteral("Bot Roster"), MessageIcon::Warning);
        return Status::failure(text);
    }
    const Status status = form.fs.writeLines(path, lines);
    form.reportWrite(path, status);
    // The left-out models are only reported after a write that succeeded.
    if (status.ok() && !leftOut.isEmpty())
        form.dialogs.message(
            QStringLiteral("The add-on keeps at most %1 view-weapon models, so %2 lists these models no "
                           "more:\r\n\r\n%3")
                .arg(MaxViewWeaponModels)
                .arg(path, listed(leftOut)),
            QStringLiteral("View Weapon Models"), MessageIcon::Warning);
    return status;
}

bool Confirm_Unread_Lines_Dropped(Main_Form& form) {
    if (form.UnreadBotLines.isEmpty())
        return true;
    // Without unread lines, no question is asked; otherwise the answer preselected is No.
    const QString text =
        QStringLiteral("%1 holds lines that could not be read:\r\n\r\n%2\r\n\r\nSaving the roster "
                       "now leaves them out of the file. Save anyway?")
            .arg(Bots_Cfg_Path(form), listed(form.UnreadBotLines));
    return form.dialogs.question(text, QStringLiteral("Unreadable Bot Lines"), MessageIcon::Question,
                                 DefaultAnswer::No);
}
