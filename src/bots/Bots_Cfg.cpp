#include "Bots_Cfg.h"

#include "Dialogs.h"
#include "FileSystem.h"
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
constexpr int ModelSkinWidth = 18;
// How many unreadable lines a message lists before it only counts the rest.
constexpr int ListedLines = 20;

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The blank- or tab-separated tokens of a line, up to a "#" that opens a comment; at most `Max` of them
// (more makes `count` exceed Max).
template <int Max> struct Tokens {
    std::array<QStringView, Max> items;
    int count = 0;
};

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

// A quoted token: the text between its quotes, which may hold no further quote.
std::optional<QStringView> unquote(QStringView token) {
    if (token.size() < 2 || token.front() != u'"' || token.back() != u'"')
        return std::nullopt;
    const QStringView inner = token.mid(1, token.size() - 2);
    if (inner.contains(u'"'))
        return std::nullopt;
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
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : base;
        if (digit >= base)
            return std::nullopt;
        value = value * base + digit;
        if (value > std::numeric_limits<qint16>::max() + 1L)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(value);
}

QString listed(const QStringList& entries) {
    QStringList shown = entries.mid(0, ListedLines);
    if (entries.size() > ListedLines)
        shown.append(QStringLiteral("... and %1 more").arg(entries.size() - ListedLines));
    return shown.join(QStringLiteral("\r\n"));
}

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
                           "file as they are.");
    form.dialogs.message(text, QStringLiteral("Unreadable Bot Lines"), MessageIcon::Warning);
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

QString Bots_Cfg_Path(const Main_Form& form) {
    return gameFilePath(form.Dir1.path(), QStringLiteral("eraser\\bots.cfg"));
}

bool Is_Comment_Or_Blank(const QString& line) {
    for (QChar c : line) {
        if (isBlank(c))
            continue;
        return c == QLatin1Char('#');
    }
    return true;
}

std::optional<BotRecord> Parse_Bot_Line(const QString& line) {
    const auto parts = tokens<9>(line);
    if (parts.count != 9)
        return std::nullopt;
    const auto name = unquote(parts.items[0]);
    const auto modelSkin = unquote(parts.items[1]);
    if (!name || name->isEmpty() || !modelSkin)
        return std::nullopt;
    const auto slash = modelSkin->indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    std::array<qint16, 7> numbers{};
    for (size_t i = 0; i < numbers.size(); ++i) {
        const auto number = cNumber(parts.items[2 + i]);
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

std::optional<QString> Team_Name(const QString& line) {
    const auto first = line.indexOf(QLatin1Char('"'));
    if (first < 0)
        return std::nullopt;
    const auto second = line.indexOf(QLatin1Char('"'), first + 1);
    if (second < 0 || second == first + 1)
        return std::nullopt;
    return line.mid(first + 1, second - first - 1);
}

Status Get_Eraser_Bots(Main_Form& form, bool reportUnreadLines) {
    emptyLists(form);
    form.Model_Combo.clear();
    Search_For_Models(form);
    form.TeamLines.clear();
    form.TeamNames.clear();
    form.BotRoster.clear();
    form.UnreadBotLines.clear();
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

    enum class Section { None, Bots, Teams };
    Section section = Section::None;
    QStringList botNames;
    QStringList unread; // "Line n: text", for the message
    bool teamsUnread = false;
    const QStringList& lines = read.value();
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line == BotsMarker) {
            section = Section::Bots;
            continue;
        }
        if (line == TeamsMarker) {
            section = Section::Teams;
            continue;
        }
        if (line == ViewWeaponsMarker)
            break;
        const auto entry = [&] { return QStringLiteral("Line %1: %2").arg(i + 1).arg(line); };
        if (section == Section::Teams) {
            form.TeamLines += line + QStringLiteral("\r\n");
            if (Is_Comment_Or_Blank(line))
                continue;
            if (const auto name = Team_Name(line)) {
                form.TeamNames.append(*name);
            } else {
                unread.append(entry());
                teamsUnread = true;
            }
            continue;
        }
        if (Is_Comment_Or_Blank(line))
            continue;
        const auto bot = section == Section::Bots ? Parse_Bot_Line(line) : std::nullopt;
        if (bot) {
            form.BotRoster.push_back(*bot);
            botNames.append(bot->Name);
        } else {
            // Not a bot, and the writer would leave it out.
            unread.append(entry());
            form.UnreadBotLines.append(line);
        }
    }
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

Status Save_Eraser_Bots(Main_Form& form, int UpperBoundAddition) {
    QStringList lines{BotsMarker};
    QStringList viewWeapons{QStringLiteral("\"male\""), QStringLiteral("\"female\""),
                            QStringLiteral("\"cyborg\"")};
    static const QSet<QString> stockModels{QStringLiteral("male"), QStringLiteral("female"),
                                           QStringLiteral("cyborg")};
    QHash<QString, bool> carriesViewWeapon; // one folder listing per model
    const int last =
        std::min(int(form.BotRoster.size()) - 1 + UpperBoundAddition, int(form.BotRoster.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const BotRecord& bot = form.BotRoster[size_t(i)];
        lines.append(Format_Bot_Line(bot));
        if (bot.Model.isEmpty() || stockModels.contains(bot.Model))
            continue;
        auto known = carriesViewWeapon.find(bot.Model);
        if (known == carriesViewWeapon.end()) {
            bool found = false;
            const auto entries =
                form.fs.list(Model_Dir(form, bot.Model), QStringLiteral("w_bfg.md2"), ListFilter::Files);
            if (entries.ok())
                for (const DirEntry& entry : entries.value())
                    found = found || entry.name == QLatin1String("w_bfg.md2");
            known = carriesViewWeapon.insert(bot.Model, found);
        }
        if (known.value())
            viewWeapons.append(QLatin1Char('"') + bot.Model + QLatin1Char('"'));
    }
    lines.append(TeamsMarker);
    if (!form.TeamLines.isEmpty()) {
        QString teams = form.TeamLines;
        if (teams.endsWith(QLatin1String("\r\n")))
            teams.chop(2);
        lines.append(teams.split(QStringLiteral("\r\n")));
    }
    lines.append(ViewWeaponsMarker);
    lines.append(viewWeapons);

    const QString path = Bots_Cfg_Path(form);
    const Status status = form.fs.writeLines(path, lines);
    form.reportWrite(path, status);
    return status;
}

bool Confirm_Unread_Lines_Dropped(Main_Form& form) {
    if (form.UnreadBotLines.isEmpty())
        return true;
    const QString text =
        QStringLiteral("%1 holds lines that could not be read:\r\n\r\n%2\r\n\r\nSaving the roster "
                       "now leaves them out of the file. Save anyway?")
            .arg(Bots_Cfg_Path(form), listed(form.UnreadBotLines));
    return form.dialogs.question(text, QStringLiteral("Unreadable Bot Lines"), MessageIcon::Question);
}
