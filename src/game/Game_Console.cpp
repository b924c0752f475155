#include "Game_Console.h"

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

// One word from `pos` as the console's parser takes it; nothing when only blanks or a comment remain.
std::optional<QString> parseWord(const QString& text, qsizetype& pos) {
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
    QString word;
    if (text[pos] == u'"') {
        ++pos;
        while (pos < n) {
            const QChar c = text[pos++];
            if (c == u'"')
                return word;
            if (word.size() < MaxWordChars - 1)
                word.append(c);
        }
        return word;
    }
    qsizetype length = 0;
    const qsizetype start = pos;
    while (pos < n && !consoleBlank(text[pos])) {
        ++pos;
        ++length;
    }
    if (length >= MaxWordChars)
        return QString();
    return text.mid(start, length);
}

// "$name" outside quotes replaced by the variable's value; nothing when the console discards the line.
std::optional<QString> expandVariables(const QString& line, const CvarValue& cvar, QString& reason) {
    QString scan = line;
    qsizetype length = scan.size();
    if (length >= MaxConsoleLineChars) {
        reason = QStringLiteral("Line exceeded %1 chars, discarded.").arg(MaxConsoleLineChars);
        return std::nullopt;
    }
    // Without "$" nothing expands, and without a quote none is left open.
    if (!scan.contains(u'$') && !scan.contains(u'"'))
        return scan;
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
        const QString value = cvar ? cvar(*name) : QString();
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

void runLine(const QString& line, const CvarValue& cvar, ConsoleReading& reading) {
    QString reason;
    const auto expanded = expandVariables(line, cvar, reason);
    if (!expanded) {
        reading.discarded.append({line, reason});
        return;
    }
    ConsoleCommand words;
    qsizetype pos = 0;
    while (const auto word = parseWord(*expanded, pos)) {
        if (words.size() < MaxCommandWords)
            words.append(*word);
    }
    if (!words.isEmpty())
        reading.commands.append(words);
}

bool sameReading(const ConsoleReading& reading, const QString& word) {
    return reading.discarded.isEmpty() && reading.commands.size() == 1 &&
           reading.commands.first() == QStringList{word};
}

} // namespace

ConsoleReading readConsoleText(const QString& text, const CvarValue& cvar) {
    ConsoleReading reading;
    qsizetype start = 0;
    int quotes = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] == u'"')
            ++quotes;
        if (end || text[i] == u'\n' || (text[i] == u';' && quotes % 2 == 0)) {
            runLine(text.mid(start, i - start), cvar, reading);
            start = i + 1;
            quotes = 0;
        }
    }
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
    if (!word.isEmpty() && sameReading(readConsoleText(word), word))
        return word;
    const QString quoted = QLatin1Char('"') + word + QLatin1Char('"');
    if (!word.isEmpty() && sameReading(readConsoleText(quoted), word))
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

EngineReading readEngineArguments(const QString& arguments, const CvarValue& cvar) {
    EngineReading reading;
    QStringList words;
    for (qsizetype i = 0; i < arguments.size();) {
        while (i < arguments.size() && engineBlank(arguments[i]))
            ++i;
        const qsizetype start = i;
        while (i < arguments.size() && !engineBlank(arguments[i]))
            ++i;
        if (i > start)
            words.append(arguments.mid(start, i - start));
    }
    reading.lost = words.mid(MaxEngineArguments - 1);
    words = words.mid(0, MaxEngineArguments - 1);
    for (QString& word : words)
        if (word.size() >= MaxWordChars)
            word.clear();
    reading.arguments = words;

    const auto merge = [&reading](const ConsoleReading& part) {
        reading.commands += part.commands;
        reading.discarded += part.discarded;
    };
    // The "+set" pieces run first and are then blanked, so that the others do not run them again.
    QStringList rest = words;
    const auto argument = [&rest](qsizetype i) { return i < rest.size() ? rest[i] : QString(); };
    // Each "+set" becomes a line of its own, so one reading of all of them runs them in turn.
    QString early;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] != QLatin1String("+set"))
            continue;
        early +=
            QStringLiteral("set ") + argument(i + 1) + QLatin1Char(' ') + argument(i + 2) + QLatin1Char('\n');
        for (qsizetype k = i; k < std::min(i + 3, rest.size()); ++k)
            rest[k].clear();
        i += 2;
    }
    merge(readConsoleText(early, cvar));
    const QString joined = rest.join(QLatin1Char(' '));
    QString late;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        if (joined[i] != u'+')
            continue;
        qsizetype end = i + 1;
        while (end < joined.size() && joined[end] != u'+' && joined[end] != u'-')
            ++end;
        late += joined.mid(i + 1, end - i - 1) + QLatin1Char('\n');
        i = end - 1;
    }
    merge(readConsoleText(late, cvar));
    return reading;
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

QString LinePiece::text() const {
    QStringList written{plus};
    // "+set" takes the next two arguments whatever they are, so an empty value is written as a quoted
    // empty word, which the console reads as "".
    for (const QString& word : words)
        written.append(word.isEmpty() && plus == QLatin1String("+set") ? QStringLiteral("\"\"") : word);
    return written.join(QLatin1Char(' '));
}

QString joinPieces(const QList<LinePiece>& pieces) {
    QStringList texts;
    for (const LinePiece& piece : pieces)
        texts.append(piece.text());
    return texts.join(QLatin1Char(' '));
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

std::optional<PieceFault> enginePieceFault(const QList<LinePiece>& pieces) {
    QList<int> order;
    for (int i = 0; i < pieces.size(); ++i)
        if (pieces[i].plus == QLatin1String("+set"))
            order.append(i);
    for (int i = 0; i < pieces.size(); ++i)
        if (pieces[i].plus != QLatin1String("+set"))
            order.append(i);
    const EngineReading reading = readEngineArguments(joinPieces(pieces));
    for (int k = 0; k < order.size(); ++k) {
        const LinePiece& piece = pieces[order[k]];
        if (k < reading.commands.size() && reading.commands[k] == piece.command())
            continue;
        PieceFault fault{order[k], piece.text(), QString()};
        for (const QString& word : piece.words) {
            if (const auto why = engineWordFault(word, piece.plus == QLatin1String("+set"))) {
                fault.value = word;
                fault.fault = *why;
                return fault;
            }
        }
        fault.fault = reading.lost.isEmpty()
                          ? QStringLiteral("a change of order")
                          : QStringLiteral("more than %1 arguments").arg(MaxEngineArguments - 1);
        return fault;
    }
    if (reading.commands.size() > order.size())
        return PieceFault{-1, reading.commands[order.size()].join(QLatin1Char(' ')),
                          QStringLiteral("an extra command")};
    return std::nullopt;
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
