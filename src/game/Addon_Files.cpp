/*
 * Reproduces how the add-on reads bots.cfg, chat.txt and maps.txt, returning each item with its
 * 0-based line and every problem marked Stops or Differs. For bots.cfg the lines become one Stream
 * with a newline after each. BotsReader::read switches mode on "[" markers and hands each double
 * quote to readBot, readTeam or readViewWeapon, which consume characters through readToQuote,
 * scanNumber and nextNonSpace. After a stop, stopAt flags later items afterStop and moves to the
 * next line. chat.txt and maps.txt are scanned line by line. allMapNames gathers every name, so
 * readMapsTxt can cut the list to the table while mapsTxtProblems still sees past it.
 */
#include "Addon_Files.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace game {

// Codes 1 and 7 give the same name and 0 gives the BFG10K. Any code outside 0 to 9, such as 10 or
// -1, gives an empty string.
QString favouriteWeaponName(int code) {
    switch (code) {
    case 1: // the add-on plays the blaster code as the rocket launcher
    case 7:
        return QStringLiteral("Rocket Launcher");
    case 2:
        return QStringLiteral("Shotgun");
    case 3:
        return QStringLiteral("Super Shotgun");
    case 4:
        return QStringLiteral("Machinegun");
    case 5:
        return QStringLiteral("Chaingun");
    case 6:
        return QStringLiteral("Grenade Launcher");
    case 8:
        return QStringLiteral("Railgun");
    case 9:
        return QStringLiteral("Hyper Blaster");
    case 0:
        return QStringLiteral("BFG10K");
    default:
        return QString();
    }
}

namespace {

// The file as one stream of characters, as the add-on's text-mode reads give it, with the line of each
// position.
class Stream {
public:
    // Each line is followed by a newline, the last one too, and starts records where each line
    // begins in text: the lines "ab" and "c" give the text "ab\nc\n" with starts 0 and 3.
    explicit Stream(const QStringList& lines) {
        for (int l = 0; l < lines.size(); ++l) {
            starts.append(text.size());
            text += lines[l];
            text += u'\n';
        }
    }
    bool atEnd() const { return pos >= text.size(); }
    // The next character, or nothing at the end of the file.
    std::optional<QChar> get() {
        if (atEnd())
            return std::nullopt;
        return text[pos++];
    }
    std::optional<QChar> peek() const {
        if (atEnd())
            return std::nullopt;
        return text[pos];
    }
    int lineAt(qsizetype at) const {
        const auto it = std::upper_bound(starts.cbegin(), starts.cend(), at);
        return int(it - starts.cbegin()) - 1;
    }
    // The line of the last character read, so right after a quote it is the quote's own line;
    // before any read it clamps to position 0.
    int line() const { return lineAt(std::max<qsizetype>(pos - 1, 0)); }
    // Reads up to and including the next newline, or to the end of the text.
    void skipLine() {
        while (const auto c = get())
            if (*c == u'\n')
                return;
    }
    // The stream is already at a line start when the last character read was a newline; only
    // otherwise is the rest of the line skipped. This keeps a reader that has just consumed a line
    // end from losing the whole next line.
    void skipToLineStart() {
        if (pos > 0 && text[pos - 1] == u'\n')
            return;
        skipLine();
    }

    QString text;
    qsizetype pos = 0;

private:
    QList<qsizetype> starts;
};

// Characters up to the next double quote (the quote is read too), at most 255 of them; nothing at the end of
// the file. With `lineEndFails`, a line end after the first character makes the read fail.
std::optional<QString> readToQuote(Stream& in, bool lineEndFails, bool& lineEnd) {
    // When 255 characters are read without a quote they are returned, and the quote stays unread
    // for the caller's next read. `first` lets a line end straight after the opening quote
    // through, so it becomes part of the text rather than a failure. `lineEnd` is only ever set,
    // never cleared.
    QString out;
    bool first = true;
    while (out.size() < 255) {
        const auto c = in.get();
        if (!c)
            return std::nullopt;
        if (*c == u'"')
            return out;
        if (*c == u'\n' && lineEndFails && !first) {
            lineEnd = true;
            return std::nullopt;
        }
        out.append(*c);
        first = false;
    }
    return out;
}

// The six characters C's isspace takes in the C locale, which %i skips before a number.
bool cSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// One number read as C's "%i": blanks and line ends skipped, a sign, then "0x" hexadecimal, "0" octal or
// decimal digits. Nothing (and nothing read but the blanks) when no digit follows.
std::optional<int> scanNumber(Stream& in) {
    // Blanks are read off the stream even when no number follows, so a failed scan still moves
    // past them. The sign and digits are only examined through indexes and committed at the end.
    while (in.peek() && cSpace(*in.peek()))
        in.get();
    const qsizetype start = in.pos;
    const QString& t = in.text;
    qsizetype i = start;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    int base = 10;
    // "0x" counts as a prefix only when a hexadecimal digit follows; otherwise a leading 0 is read
    // in octal. So "0xg" yields 0 with the x left unread, and "019" yields 1 with the 9 left
    // unread.
    if (i + 2 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X') &&
        isxdigit(t[i + 2].toLatin1())) {
        base = 16;
        i += 2;
    } else if (i < t.size() && t[i] == u'0') {
        base = 8;
    }
    qint64 value = 0;
    const qsizetype digits = i;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        // Letters map to 10 to 15 and every other character to 99, so the base comparison below
        // ends the number at the first character that is not one of its digits.
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : 99;
        if (digit >= base)
            break;
        // Keeping only the low 32 bits at each step makes an overlong number wrap rather than
        // grow: "4294967295" leaves 0xffffffff, which the cast below turns into -1.
        value = (value * base + digit) & 0xffffffffLL;
    }
    // A sign with no digit after it is not consumed: the position stays just after the blanks.
    if (i == digits)
        return std::nullopt;
    in.pos = i;
    const auto wrapped = static_cast<qint32>(static_cast<quint32>(value));
    return negative ? -wrapped : wrapped;
}

// Reads tabs and blanks and returns the first other character, which it reads too.
std::optional<QChar> nextNonSpace(Stream& in) {
    // Line ends are not skipped: a newline is returned like any other character.
    while (const auto c = in.get())
        if (*c != u' ' && *c != u'\t')
            return c;
    return std::nullopt;
}

class BotsReader {
public:
    BotsReader(const QStringList& lines, bool viewWeapons) : in(lines), viewWeapons(viewWeapons) {}

    // Items are read in whatever order the markers give. The mode holds until the next marker, and
    // "[" followed by any letter other than b, t or v keeps the current mode. The reading is moved
    // out, so each BotsReader is read once.
    BotsCfgReading read() {
        enum { Bots, Teams, ViewWeapons } mode = Bots;
        int botNumber = 1; // the add-on counts its own bot first
        while (const auto c = in.get()) {
            if (*c == u'#') {
                in.skipLine();
            } else if (*c == u'[') {
                const auto which = in.get();
                if (which == u'b') {
                    mode = Bots;
                } else if (which == u't') {
                    mode = Teams;
                } else if (which == u'v') {
                    // With view-weapon models off, the loop ends here and nothing after the marker
                    // is looked at.
                    if (!viewWeapons)
                        break;
                    mode = ViewWeapons;
                }
                while (in.peek() && cSpace(*in.peek()))
                    in.get();
            } else if (*c == u'"') {
                // Taken right after the opening quote, so it is the line the item starts on even
                // when reading runs onto later lines.
                const int line = in.line();
                if (mode == Bots) {
                    // A false return means stopAt has already moved the stream, so nothing is
                    // appended for this item.
                    if (!readBot(line, botNumber))
                        continue;
                } else if (mode == Teams) {
                    if (!readTeam(line))
                        continue;
                    // Only teams read whole are counted. After the 64th team the reading ends, and
                    // the problem is raised only when something other than blanks remains in the
                    // rest of the file.
                    if (countedTeams == MaxTeams) {
                        if (!in.text.mid(in.pos).trimmed().isEmpty())
                            problem(
                                line,
                                QStringLiteral("The add-on reads no more of bots.cfg after its %1th team: "
                                               "the lines after this one are not read.")
                                    .arg(MaxTeams),
                                Outcome::Stops);
                        break;
                    }
                } else {
                    readViewWeapon(line);
                }
            }
        }
        return std::move(reading);
    }

private:
    // stopLine keeps the line of the first Stops problem recorded; later ones leave it as it is.
    void problem(int line, const QString& text, Outcome outcome) {
        reading.problems.append({line, text, outcome});
        if (outcome == Outcome::Stops && reading.stopLine < 0)
            reading.stopLine = line;
    }

    // After a line the game stops on, reading goes on from the next line.
    void stopAt(int line, const QString& text) {
        // Once set, `stopped` marks every later bot and team afterStop. If the last character read
        // still lies on the stopped line, the rest of that line is skipped. If the read already
        // ran onto a later line, reading resumes right where it is.
        problem(line, text, Outcome::Stops);
        stopped = true;
        in.pos = std::min(in.pos, in.text.size());
        if (in.line() == line)
            in.skipToLineStart();
    }

    bool readBot(int line, int& botNumber) {
        // Built before anything is read, so the message carries this bot's number. The number only
        // advances for bots that are read and not ignored.
        const QString invalid = QStringLiteral("The add-on stops the game on this line: \"Error in BOTS.CFG: "
                                               "Invalid BOT (#%1)\".")
                                    .arg(botNumber);
        bool lineEnd = false;
        // The name must close on its own line, except that a line end right after the opening
        // quote is taken into the name.
        const auto name = readToQuote(in, true, lineEnd);
        if (!name) {
            stopAt(line, invalid);
            return false;
        }
        // Everything up to the quote that opens the model and skin.
        while (true) {
            const auto c = in.get();
            if (!c || *c == u'\n') {
                stopAt(line, invalid);
                return false;
            }
            if (*c == u'"')
                break;
        }
        // A model/skin that would start with a line end is refused here, because readToQuote would
        // otherwise take that line end into the text.
        const auto first = in.peek();
        if (first == u'\n') {
            stopAt(line, invalid);
            return false;
        }
        const auto skin = readToQuote(in, true, lineEnd);
        // The one character after the closing quote is consumed whatever it is; only a line end or
        // the end of the file makes the bot invalid.
        const auto separator = in.get();
        if (!skin || !separator || *separator == u'\n') {
            stopAt(line, invalid);
            return false;
        }
        AddonBot bot;
        bot.line = line;
        bot.name = *name;
        bot.skin = *skin;
        bot.afterStop = stopped;
        // A number that cannot be read leaves the field as it was: the first four share one variable, which
        // still holds the length of the model/skin; the last three start at 0.
        int shared = int(skin->size());
        bool failed = false;
        // Once one number fails, no further scan is made. With a 10-character model/skin and the
        // numbers "5 3 x", the fields become 5, 3, 3, 3, 0, 0, 0. If the first number fails, the
        // first four are all 10.
        for (size_t n = 0; n < bot.numbers.size(); ++n) {
            const auto value = failed ? std::nullopt : scanNumber(in);
            failed = failed || !value;
            if (value)
                shared = *value;
            bot.numbers[n] = n < 4 ? shared : value.value_or(0);
        }
        // Only one of these problems is raised. A failed scan hides the other checks, and the rest
        // of the line is only examined when all seven numbers stood on the bot's own line. Text
        // there that starts with "#" is a comment and passes.
        if (failed)
            problem(
                line,
                QStringLiteral("The add-on does not find seven numbers after the model and skin of \"%1\": "
                               "the bot plays with other values than its line gives.")
                    .arg(bot.name),
                Outcome::Differs);
        else if (in.lineAt(in.pos - 1) != line)
            problem(line,
                    QStringLiteral("The add-on reads the numbers of \"%1\" from more than this line: the bot "
                                   "plays with other values than its line gives.")
                        .arg(bot.name),
                    Outcome::Differs);
        else if (const QString rest = restOfLine(); !rest.isEmpty() && !rest.startsWith(u'#'))
            problem(line,
                    QStringLiteral("The add-on reads the numbers of \"%1\" before \"%2\": the bot plays with "
                                   "other values than its line gives.")
                        .arg(bot.name, rest),
                    Outcome::Differs);
        // readToQuote lets a name or skin reach 255 characters, so these lengths are checked apart
        // from the number problems above.
        if (bot.name.size() > MaxBotNameChars || bot.skin.size() > MaxBotNameChars)
            problem(line,
                    QStringLiteral("The name or model/skin of \"%1\" is longer than %2 characters, which "
                                   "overruns the add-on's memory.")
                        .arg(bot.name)
                        .arg(MaxBotNameChars),
                    Outcome::Stops);
        // An ignored bot is still listed, so the caller sees its line, but it takes no bot number.
        bot.ignored = bot.name.compare(QLatin1String("Eraser"), Qt::CaseInsensitive) == 0;
        if (!bot.ignored)
            ++botNumber;
        reading.bots.append(bot);
        return true;
    }

    bool readTeam(int line) {
        bool lineEnd = false;
        AddonTeam team;
        team.line = line;
        team.afterStop = stopped;
        // Team fields may span lines. Each read happens only when the one before it succeeded. The
        // non-blank character that nextNonSpace returns is taken as the next field's opening
        // quote, whatever it is.
        const auto name = readToQuote(in, false, lineEnd);
        const auto open1 = name ? nextNonSpace(in) : std::nullopt;
        const auto abbreviation = open1 ? readToQuote(in, false, lineEnd) : std::nullopt;
        const auto open2 = abbreviation ? nextNonSpace(in) : std::nullopt;
        const auto skin = open2 ? readToQuote(in, false, lineEnd) : std::nullopt;
        const QString shownName = name.value_or(QString());
        // Unlike other stops, a team without a member list ends the reading. The position jumps to
        // the end of the text, so nothing after it is read or marked afterStop.
        const auto noList = [&] {
            stopAt(line,
                   QStringLiteral("The add-on stops the game: \"Bot team \"%1\"doesn't have bot list\".")
                       .arg(shownName));
            in.pos = in.text.size();
            return false;
        };
        if (!skin)
            return noList();
        team.name = *name;
        team.abbreviation = *abbreviation;
        team.skin = *skin;
        // The search for "[" crosses lines and passes over any other characters.
        while (true) {
            const auto c = in.get();
            if (!c)
                return noList();
            if (*c == u'[')
                break;
        }
        const auto afterBracket = in.get();
        // Taking the members of the team on a later line plays other teams; taking a section marker for
        // members leaves the add-on reading the rest of the file as names.
        if (in.lineAt(in.pos - 2) != line)
            problem(
                line,
                QStringLiteral("The team \"%1\" has no members on its line: the add-on takes the next \"[\" "
                               "of the file, on line %2, for the start of its members.")
                    .arg(team.name)
                    .arg(in.lineAt(in.pos - 2) + 1),
                afterBracket == u'"' || afterBracket == u']' ? Outcome::Differs : Outcome::Stops);
        // "[]" gives an empty member list; otherwise the character after "[" has already served as
        // the first member's opening quote.
        if (afterBracket != u']') {
            while (team.members.size() < MaxTeamMembers) {
                const auto member = readToQuote(in, false, lineEnd);
                if (!member)
                    return noList();
                team.members.append(*member);
                // Any non-blank character after a member other than "]" is consumed as the next
                // member's opening quote.
                if (nextNonSpace(in) == u']')
                    break;
                // Raised only when the 32nd member is not followed by "]". The loop then ends and
                // leaves the rest of the line for read(), which takes its quotes as new teams.
                if (team.members.size() == MaxTeamMembers)
                    problem(line,
                            QStringLiteral("The team \"%1\" lists more than %2 members: the add-on reads the "
                                           "rest of its line as other teams.")
                                .arg(team.name)
                                .arg(MaxTeamMembers),
                            Outcome::Stops);
            }
        }
        reading.teams.append(team);
        // Counted only for teams read whole, which is what the limit in read() checks.
        ++countedTeams;
        return true;
    }

    // What stands after the stream's position on its line, without blanks around it.
    QString restOfLine() const {
        // Ends at the next newline or the end of the text. It is used after the seven numbers,
        // where the position sits just past the last digit.
        const qsizetype end = in.text.indexOf(u'\n', in.pos);
        return in.text.mid(in.pos, (end < 0 ? in.text.size() : end) - in.pos).trimmed();
    }

    void readViewWeapon(int line) {
        QString model;
        // The opening quote has already been read. Everything up to the line end is taken with
        // quotes and carriage returns dropped, so "a" b becomes a b.
        while (const auto c = in.get()) {
            if (*c == u'\n')
                break;
            if (*c != u'"' && *c != u'\r')
                model.append(*c);
        }
        if (model.isEmpty())
            return;
        // Only the model that arrives with the table full gets this problem. It is appended
        // anyway, which takes the count past MaxViewWeaponModels, so later models are checked for
        // length only.
        if (reading.viewWeaponModels.size() == MaxViewWeaponModels)
            problem(
                line,
                QStringLiteral("The add-on keeps at most %1 view-weapon models: \"%2\" overruns its table.")
                    .arg(MaxViewWeaponModels)
                    .arg(model),
                Outcome::Stops);
        else if (model.size() > MaxViewWeaponModelChars)
            problem(
                line,
                QStringLiteral("The view-weapon model \"%1\" is longer than %2 characters, which overruns "
                               "the add-on's table.")
                    .arg(model)
                    .arg(MaxViewWeaponModelChars),
                Outcome::Stops);
        reading.viewWeaponModels.append(model);
    }

    Stream in;
    bool viewWeapons;
    bool stopped = false;
    int countedTeams = 0;
    BotsCfgReading reading;
};

bool startsPhrase(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'%';
}

} // namespace

BotsCfgReading readBotsCfg(const QStringList& lines, bool viewWeapons) {
    return BotsReader(lines, viewWeapons).read();
}

ChatReading readChatTxt(const QStringList& lines) {
    // Each line yields at most one item: the scan ends at the first "#", "-" or phrase start and
    // passes over any other character.
    ChatReading reading;
    for (int l = 0; l < lines.size(); ++l) {
        const QString& line = lines[l];
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'#')
                break;
            // The name is the text after the run of dashes, trimmed, so "  -- Insults " names
            // "Insults". The problem is raised once, for the category that takes the count one
            // past the limit.
            if (c == u'-') {
                qsizetype name = i;
                while (name < line.size() && line[name] == u'-')
                    ++name;
                ChatCategory category;
                category.line = l;
                category.name = line.mid(name).trimmed();
                reading.categories.append(category);
                if (reading.categories.size() == MaxChatCategories + 1)
                    reading.problems.append(
                        {l,
                         QStringLiteral(
                             "The add-on keeps at most %1 chat categories: this one and those after it "
                             "overrun its table.")
                             .arg(MaxChatCategories),
                         Outcome::Stops});
                break;
            }
            if (!startsPhrase(c))
                continue;
            // A phrase runs untrimmed to the end of the line, so a "#" inside it is part of the
            // text.
            const QString phrase = line.mid(i);
            // A phrase that comes before any category is dropped once the problem is noted.
            if (reading.categories.isEmpty()) {
                reading.problems.append(
                    {l,
                     QStringLiteral("This phrase stands before the first category: the add-on writes it "
                                    "outside its table."),
                     Outcome::Stops});
                break;
            }
            ChatCategory& category = reading.categories.last();
            category.phrases.append(phrase);
            category.phraseLines.append(l);
            if (phrase.size() > MaxChatPhraseChars)
                reading.problems.append({l,
                                         QStringLiteral("This phrase is longer than %1 characters, which "
                                                        "overruns the add-on's memory.")
                                             .arg(MaxChatPhraseChars),
                                         Outcome::Stops});
            // Raised once, at the 65th phrase. Before the eighth category the overflow lands on
            // the next category's phrases, so the game plays on. From the eighth category on there
            // is no next one, and the problem is a Stops.
            if (category.phrases.size() == MaxChatPhrases + 1) {
                const bool last = reading.categories.size() >= MaxChatCategories;
                reading.problems.append(
                    {l,
                     last ? QStringLiteral("The category \"%1\" holds more than %2 phrases: those after the "
                                           "%2th overrun the add-on's table.")
                                .arg(category.name)
                                .arg(MaxChatPhrases)
                          : QStringLiteral(
                                "The category \"%1\" holds more than %2 phrases: those after the %2th "
                                "take the places of the next category's phrases.")
                                .arg(category.name)
                                .arg(MaxChatPhrases),
                     last ? Outcome::Stops : Outcome::Differs});
            }
            break;
        }
    }
    return reading;
}

// A category with no phrase or one phrase comes back whole. Otherwise the last phrase is dropped
// and at most 64 are kept: 3 phrases give the first 2, and 70 give the first 64.
QStringList spokenPhrases(const ChatCategory& category) {
    const qsizetype count = category.phrases.size();
    if (count <= 1)
        return category.phrases;
    return category.phrases.mid(0, std::min<qsizetype>(count - 1, MaxChatPhrases));
}

bool inMapName(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-' || c == u'/' || c == u'\\';
}

namespace {

// Every name of maps.txt, also those past the add-on's table.
std::vector<RotationEntry> allMapNames(const QStringList& lines) {
    // Start is the name's column. One character is skipped after each name, so "a#b" gives the
    // names a and b and its "#" is never seen as a comment, while "a #b" gives a only.
    std::vector<RotationEntry> maps;
    for (int l = 0; l < lines.size(); ++l) {
        const QString& line = lines[l];
        qsizetype i = 0;
        while (i < line.size()) {
            if (line[i] == u'#')
                break;
            if (!inMapName(line[i])) {
                ++i;
                continue;
            }
            const qsizetype start = i;
            while (i < line.size() && inMapName(line[i]))
                ++i;
            maps.push_back({l, start, line.mid(start, i - start)});
            ++i; // the reader steps over the character that ended the name, even a "#"
        }
    }
    return maps;
}

} // namespace

std::vector<RotationEntry> readMapsTxt(const QStringList& lines) {
    std::vector<RotationEntry> maps = allMapNames(lines);
    // Only the first MaxRotationMaps names are kept.
    if (maps.size() > size_t(MaxRotationMaps))
        maps.resize(size_t(MaxRotationMaps));
    return maps;
}

QList<AddonProblem> mapsTxtProblems(const QStringList& lines) {
    QList<AddonProblem> problems;
    const std::vector<RotationEntry> maps = allMapNames(lines);
    for (size_t i = 0; i < maps.size(); ++i) {
        const RotationEntry& map = maps[i];
        // The first name past the table is reported once and the loop ends, so over-long names
        // beyond it are not reported.
        if (i == size_t(MaxRotationMaps)) {
            problems.append({map.Line,
                             QStringLiteral("The add-on reads at most %1 maps: %2 and the maps after it are "
                                            "never played.")
                                 .arg(MaxRotationMaps)
                                 .arg(map.Name),
                             Outcome::Differs});
            break;
        }
        if (map.Name.size() > MaxRotationNameChars)
            problems.append(
                {map.Line,
                 QStringLiteral("The map name \"%1\" has %2 characters, and the add-on keeps at most "
                                "%3: it overruns its table.")
                     .arg(map.Name)
                     .arg(map.Name.size())
                     .arg(MaxRotationNameChars),
                 Outcome::Stops});
    }
    return problems;
}

} // namespace game
