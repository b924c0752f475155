#include "Game_Console.h"

#include <QVarLengthArray>
#include <algorithm>

namespace game {

namespace {

// The console takes characters as signed bytes: those above 127 are negative and count as blanks.
bool consoleBlank(QChar c) {
    return c.unicode() <= 32 || c.unicode() >= 128;
}

// The Windows engine splits its command line at these, quotes or not.
bool engineBlank(QChar c) {
    return c.unicode() <= 32 || c.unicode() > 126;
}

// The words of one command, as views into the text read (or into its expansion): most commands are
// checked against the words meant and never need words of their own.
using WordViews = QVarLengthArray<QStringView, 16>;

// One word from `pos` as the console's parser takes it; nothing when only blanks or a comment remain.
std::optional<QStringView> parseWord(QStringView text, qsizetype& pos) {
    const qsizetype n = text.size();
    while (true) {
        while (pos < n && consoleBlank(text[pos]))
            ++pos;
        if (pos >= n)
            return std::nullopt;
        if (text[pos] == u'/' && pos + 1 < n && text[pos + 1] == u'/') {
            while (pos < n && text[pos] != u'\n')
                ++pos;
            continue;
        }
        break;
    }
    if (text[pos] == u'"') {
        const qsizetype start = ++pos;
        while (pos < n && text[pos] != u'"')
            ++pos;
        const qsizetype length = pos - start;
        if (pos < n)
            ++pos;
        return text.mid(start, std::min<qsizetype>(length, MaxWordChars - 1));
    }
    const qsizetype start = pos;
    while (pos < n && !consoleBlank(text[pos]))
        ++pos;
    if (pos - start >= MaxWordChars)
        return QStringView();
    return text.mid(start, pos - start);
}

// "$name" outside quotes replaced by the variable's value; nothing when the console discards the line.
std::optional<QString> expandVariables(QStringView line, const CvarValue& cvar, QString& reason) {
    QString scan = line.toString();
    qsizetype length = scan.size();
    bool inQuote = false;
    int expansions = 0;
    for (qsizetype i = 0; i < scan.size(); ++i) {
        if (scan[i] == u'"')
            inQuote = !inQuote;
        if (inQuote || scan[i] != u'$')
            continue;
        qsizetype after = i + 1;
        const auto name = parseWord(scan, after);
        if (!name)
            continue;
        const QString value = cvar ? cvar(name->toString()) : QString();
        length += value.size();
        if (length >= MaxConsoleLineChars) {
            reason = QStringLiteral("Expanded line exceeded %1 chars, discarded.").arg(MaxConsoleLineChars);
            return std::nullopt;
        }
        scan = scan.left(i) + value + scan.mid(after);
        --i;
        if (++expansions == 100) {
            reason = QStringLiteral("Macro expansion loop, discarded.");
            return std::nullopt;
        }
    }
    if (inQuote) {
        reason = QStringLiteral("Line has unmatched quote, discarded.");
        return std::nullopt;
    }
    return scan;
}

// Runs one line (a command's text, cut at ";" or a line end): `command(words)` for the command it gives,
// `discard(line, reason)` when the console runs nothing of it. Returns what `command` returns (false stops
// the reading), true for a line without words.
template <class Command, class Discard>
bool runLine(QStringView line, const CvarValue& cvar, Command& command, Discard& discard) {
    if (line.size() >= MaxConsoleLineChars) {
        discard(line, QStringLiteral("Line exceeded %1 chars, discarded.").arg(MaxConsoleLineChars));
        return true;
    }
    bool inQuote = false;
    bool expands = false;
    for (QChar c : line) {
        if (c == u'"')
            inQuote = !inQuote;
        else if (c == u'$' && !inQuote)
            expands = true;
    }
    // Only a line with "$" outside quotes gets text of its own; the others are read where they stand.
    QString expanded;
    QStringView text = line;
    if (expands) {
        QString reason;
        const auto result = expandVariables(line, cvar, reason);
        if (!result) {
            discard(line, reason);
            return true;
        }
        expanded = *result;
        text = expanded;
    } else if (inQuote) {
        discard(line, QStringLiteral("Line has unmatched quote, discarded."));
        return true;
    }
    WordViews words;
    qsizetype pos = 0;
    while (const auto word = parseWord(text, pos)) {
        if (words.size() < MaxCommandWords)
            words.append(*word);
    }
    return words.isEmpty() || command(words);
}

// Reads `text` as the console runs it, line by line and command by command, until `command` returns false.
template <class Command, class Discard>
void scanConsoleText(QStringView text, const CvarValue& cvar, Command&& command, Discard&& discard) {
    qsizetype start = 0;
    int quotes = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] == u'"')
            ++quotes;
        if (end || text[i] == u'\n' || (text[i] == u';' && quotes % 2 == 0)) {
            if (!runLine(text.mid(start, i - start), cvar, command, discard))
                return;
            start = i + 1;
            quotes = 0;
        }
    }
}

// Whether the console reads `text` as exactly one command of the one word `word`.
bool readsAsWord(QStringView text, QStringView word) {
    int commands = 0;
    bool same = true;
    scanConsoleText(
        text, {},
        [&](const WordViews& words) {
            same = ++commands == 1 && words.size() == 1 && words.front() == word;
            return same;
        },
        [&](QStringView, const QString&) { same = false; });
    return same && commands == 1;
}

} // namespace

ConsoleReading readConsoleText(const QString& text, const CvarValue& cvar) {
    ConsoleReading reading;
    scanConsoleText(
        text, cvar,
        [&reading](const WordViews& words) {
            ConsoleCommand command;
            command.reserve(words.size());
            for (QStringView word : words)
                command.append(word.toString());
            reading.commands.append(command);
            return true;
        },
        [&reading](QStringView line, const QString& reason) {
            reading.discarded.append({line.toString(), reason});
        });
    return reading;
}

std::optional<QString> bareWordFault(const QString& word) {
    if (word.startsWith(QLatin1String("//")))
        return QStringLiteral("//");
    for (QChar c : word)
        if (c == u';' || c == u'$' || c == u'"' || consoleBlank(c))
            return QString(c);
    if (word.size() >= MaxWordChars)
        return QStringLiteral("more than %1 characters").arg(MaxWordChars - 1);
    return std::nullopt;
}

std::optional<QString> consoleWord(const QString& word, QString* fault) {
    const auto fail = [fault](const QString& why) -> std::optional<QString> {
        if (fault)
            *fault = why;
        return std::nullopt;
    };
    // A line break ends the command whatever the quotes, and the file's own reader splits lines at a CR.
    for (QChar c : word)
        if (c == u'\n' || c == u'\r' || c == QChar(0))
            return fail(QString(c));
    if (word.contains(u'"'))
        return fail(QStringLiteral("\""));
    if (!word.isEmpty() && readsAsWord(word, word))
        return word;
    const QString quoted = QLatin1Char('"') + word + QLatin1Char('"');
    if (!word.isEmpty() && readsAsWord(quoted, word))
        return quoted;
    if (word.isEmpty())
        return fail(QStringLiteral("an empty name"));
    return fail(QStringLiteral("more than %1 characters").arg(MaxWordChars - 1));
}

QString describeFault(const QString& fault) {
    if (fault.size() != 1)
        return fault.startsWith(u'/') ? QStringLiteral("\"%1\"").arg(fault) : fault;
    const QChar c = fault.front();
    if (c == u' ')
        return QStringLiteral("a blank");
    if (c == u'\t')
        return QStringLiteral("a tab");
    if (c == u'\n' || c == u'\r')
        return QStringLiteral("a line break");
    if (c.unicode() < 32 || c.unicode() == 127)
        return QStringLiteral("a control character");
    return QStringLiteral("\"%1\"").arg(c);
}

namespace {

using ArgumentViews = QVarLengthArray<QStringView, 64>;

// The arguments the Windows engine keeps of `arguments` (one of MaxWordChars characters or more empty),
// with the words past its limit in `lost` when asked for; returns how many words there were in all.
qsizetype keptArguments(QStringView arguments, ArgumentViews& kept, QStringList* lost,
                        QList<std::pair<qsizetype, qsizetype>>* spans = nullptr) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < arguments.size();) {
        while (i < arguments.size() && engineBlank(arguments[i]))
            ++i;
        const qsizetype start = i;
        while (i < arguments.size() && !engineBlank(arguments[i]))
            ++i;
        if (i == start)
            continue;
        const QStringView word = arguments.mid(start, i - start);
        if (++count < MaxEngineArguments) {
            kept.append(word.size() >= MaxWordChars ? QStringView() : word);
            if (spans)
                spans->append({start, i});
        } else if (lost) {
            lost->append(word.toString());
        }
    }
    return count;
}

// The console text the engine runs for its kept arguments: a "set NAME VALUE" line for every "+set", then,
// with the "+set" pieces blanked so that they do not run again, every other "+" piece of the arguments
// re-joined with blanks, up to the next "+" or "-", a line each.
QString engineConsoleText(ArgumentViews arguments) {
    qsizetype length = 0;
    for (QStringView word : arguments)
        length += word.size() + 1;
    QString text;
    text.reserve(2 * length + 4 * arguments.size());
    const auto argument = [&arguments](qsizetype i) {
        return i < arguments.size() ? arguments[i] : QStringView();
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != u"+set")
            continue;
        text += u"set ";
        text += argument(i + 1);
        text += u' ';
        text += argument(i + 2);
        text += u'\n';
        for (qsizetype k = i; k < std::min(i + 3, arguments.size()); ++k)
            arguments[k] = QStringView();
        i += 2;
    }
    // The rest, as if re-joined with blanks: a piece runs from a "+" up to the next "+" or "-", whose text
    // up to the next "+" is dropped.
    bool inPiece = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (i > 0 && inPiece)
            text += u' ';
        const QStringView word = arguments[i];
        qsizetype from = 0;
        for (qsizetype k = 0; k <= word.size(); ++k) {
            const bool end = k == word.size();
            if (!end && word[k] != u'+' && word[k] != u'-')
                continue;
            if (inPiece)
                text += word.mid(from, k - from);
            if (end)
                break;
            if (inPiece)
                text += u'\n';
            inPiece = word[k] == u'+';
            from = k + 1;
        }
    }
    if (inPiece)
        text += u'\n';
    return text;
}

} // namespace

EngineReading readEngineArguments(const QString& arguments, const CvarValue& cvar) {
    EngineReading reading;
    ArgumentViews kept;
    keptArguments(arguments, kept, &reading.lost, &reading.spans);
    reading.arguments.reserve(kept.size());
    for (QStringView word : kept)
        reading.arguments.append(word.toString());
    ConsoleReading console = readConsoleText(engineConsoleText(kept), cvar);
    reading.commands = std::move(console.commands);
    reading.discarded = std::move(console.discarded);
    return reading;
}

bool engineSplits(QChar c) {
    return engineBlank(c);
}

QList<PlusPiece> plusPieces(const QStringList& arguments) {
    const auto startsPiece = [&arguments](qsizetype i) {
        return arguments[i].startsWith(u'+') || arguments[i].startsWith(u'-');
    };
    QList<PlusPiece> pieces;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(u'+'))
            continue;
        PlusPiece piece{i};
        qsizetype next = i + 1;
        if (arguments[i] == u"+set") {
            piece.taken = std::min<qsizetype>(2, arguments.size() - next);
            next += piece.taken;
        }
        qsizetype after = next;
        while (after < arguments.size() && !startsPiece(after))
            ++after;
        if (arguments[i] == u"+set")
            piece.extra = after - next;
        else
            piece.taken = after - next;
        piece.minusNext = after < arguments.size() && arguments[after].startsWith(u'-');
        pieces.append(piece);
        i = after - 1;
    }
    return pieces;
}

ConsoleCommand LinePiece::command() const {
    if (plus == QLatin1String("+set"))
        return QStringList{plus.mid(1)} + words;
    // An empty word of a "+command" vanishes in the re-join: the command runs without it.
    ConsoleCommand command{plus.mid(1)};
    for (const QString& word : words)
        if (!word.isEmpty())
            command.append(word);
    return command;
}

namespace {

void appendText(const LinePiece& piece, QString& out) {
    out += piece.plus;
    // "+set" takes the next two arguments whatever they are, so an empty value is written as a quoted
    // empty word, which the console reads as "".
    const bool set = piece.plus == u"+set";
    for (const QString& word : piece.words) {
        out += u' ';
        out += word.isEmpty() && set ? QStringView(u"\"\"") : QStringView(word);
    }
}

} // namespace

QString LinePiece::text() const {
    QString written;
    appendText(*this, written);
    return written;
}

QString joinPieces(const QList<LinePiece>& pieces) {
    qsizetype length = 0;
    for (const LinePiece& piece : pieces) {
        length += piece.plus.size() + 1;
        for (const QString& word : piece.words)
            length += word.size() + 3;
    }
    QString joined;
    joined.reserve(length);
    for (const LinePiece& piece : pieces) {
        if (!joined.isEmpty())
            joined += u' ';
        appendText(piece, joined);
    }
    return joined;
}

namespace {

// The character of a word of a "+" piece that the engine does not pass on as written.
std::optional<QString> engineWordFault(const QString& word, bool setPiece) {
    for (QChar c : word) {
        if (engineBlank(c))
            return QString(c);
        if (!setPiece && (c == u'+' || c == u'-'))
            return QString(c);
    }
    if (word.isEmpty() && !setPiece)
        return std::nullopt;
    if (word.size() >= MaxWordChars)
        return QStringLiteral("more than %1 characters").arg(MaxWordChars - 1);
    return bareWordFault(word);
}

} // namespace

namespace {

// Whether `words` are the command the player means by `piece` (LinePiece::command(), without building it).
bool sameCommand(const LinePiece& piece, const WordViews& words) {
    if (words.isEmpty() || words.front() != QStringView(piece.plus).mid(1))
        return false;
    const bool set = piece.plus == u"+set";
    qsizetype at = 1;
    for (const QString& word : piece.words) {
        if (word.isEmpty() && !set)
            continue;
        if (at >= words.size() || words[at] != QStringView(word))
            return false;
        ++at;
    }
    return at == words.size();
}

} // namespace

std::optional<PieceFault> enginePieceFault(const QList<LinePiece>& pieces) {
    return enginePieceFault(pieces, joinPieces(pieces));
}

std::optional<PieceFault> enginePieceFault(const QList<LinePiece>& pieces, const QString& written) {
    // The engine runs the "+set" pieces first.
    QVarLengthArray<int, 32> order;
    for (int i = 0; i < pieces.size(); ++i)
        if (pieces[i].plus == u"+set")
            order.append(i);
    for (int i = 0; i < pieces.size(); ++i)
        if (pieces[i].plus != u"+set")
            order.append(i);
    ArgumentViews kept;
    const qsizetype arguments = keptArguments(written, kept, nullptr);
    // The commands are compared as the console reads them, word by word, up to the first that differs.
    qsizetype k = 0;
    std::optional<QString> extra;
    scanConsoleText(
        engineConsoleText(kept), {},
        [&](const WordViews& words) {
            if (k >= order.size()) {
                QStringList command;
                for (QStringView word : words)
                    command.append(word.toString());
                extra = command.join(QLatin1Char(' '));
                return false;
            }
            if (!sameCommand(pieces[order[k]], words))
                return false;
            ++k;
            return true;
        },
        [](QStringView, const QString&) {});
    if (k >= order.size()) {
        if (!extra)
            return std::nullopt;
        return PieceFault{-1, *extra, QStringLiteral("an extra command")};
    }
    const LinePiece& piece = pieces[order[k]];
    PieceFault fault{order[k], piece.text(), QString()};
    for (const QString& word : piece.words) {
        if (const auto why = engineWordFault(word, piece.plus == u"+set")) {
            fault.value = word;
            fault.fault = *why;
            return fault;
        }
    }
    fault.fault = arguments < MaxEngineArguments
                      ? QStringLiteral("a change of order")
                      : QStringLiteral("more than %1 arguments").arg(MaxEngineArguments - 1);
    return fault;
}

QStringList readBatchLine(const QString& line) {
    QString expanded;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != u'%') {
            expanded.append(line[i]);
            continue;
        }
        if (i + 1 < line.size() && line[i + 1] == u'%') {
            expanded.append(u'%');
            ++i;
        } else if (i + 1 < line.size() && (line[i + 1].isDigit() || line[i + 1] == u'*')) {
            ++i;
        } else if (const qsizetype close = line.indexOf(u'%', i + 1); close > i + 1) {
            i = close;
        }
    }
    QStringList commands;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < expanded.size(); ++i) {
        const QChar c = expanded[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'^') {
            if (i + 1 < expanded.size())
                current.append(expanded[++i]);
            continue;
        } else if (!quoted && QStringView(u"&|<>").contains(c)) {
            commands.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    commands.append(current);
    return commands;
}

} // namespace game
