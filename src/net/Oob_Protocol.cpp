/*
 * Builds the game's out-of-band datagrams and reads a server's replies to them. Parse_Reply checks
 * the size and the header, then tells the known answers apart by their first word. An "info" reply
 * goes to parseInfoLine, and a "print" reply goes to Parse_Status_Text, which reads each player
 * line with parsePlayerLine. Each parser returns nothing at the first byte out of place, and
 * Parse_Reply turns that into Foreign or Cut, never a partial result.
 */
#include "Oob_Protocol.h"

namespace {

constexpr QByteArrayView Header("\xff\xff\xff\xff", 4);

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number, with a sign for a negative one, of at most 9 digits; nothing otherwise.
std::optional<int> wholeNumber(QByteArrayView text) {
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (negative)
        ++i;
    // Rejects a lone "-", an empty text and ten or more digits; nine digits reach at most
    // 999999999, which fits an int.
    if (i == text.size() || text.size() - i > 9)
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// The engine writes names and settings as Latin-1 bytes.
QString text(QByteArrayView bytes) {
    return QString::fromLatin1(bytes.data(), bytes.size());
}

// "%16s %8s %2i/%2i": the name right-aligned in 16 columns (longer names are written whole), the map
// right-aligned in 8, the numbers in at least 2. The map is a single word; the name may hold blanks.
std::optional<Server_Info> parseInfoLine(QByteArrayView line) {
    // Works from the right because the name may hold anything. For "  My Server  mymap  3/ 8", the
    // last slash splits "3" from " 8", and the leading blank of " 8" is dropped before the map and
    // name are taken.
    const qsizetype slash = line.lastIndexOf('/');
    if (slash < 0)
        return std::nullopt;
    QByteArrayView max = line.sliced(slash + 1);
    while (!max.isEmpty() && max[0] == ' ')
        max = max.sliced(1);
    qsizetype playersStart = slash;
    // Only the digits directly before the slash are read as players; whatever precedes them must
    // be a blank, as the check below requires.
    while (playersStart > 0 && isDigit(line[playersStart - 1]))
        --playersStart;
    const auto players = wholeNumber(line.sliced(playersStart, slash - playersStart));
    const auto maxPlayers = wholeNumber(max);
    // The maximum may carry a sign, so a negative one is refused here.
    if (!players || !maxPlayers || *players < 0 || *maxPlayers < 0)
        return std::nullopt;
    QByteArrayView rest = line.first(playersStart);
    // At least the one blank between map and numbers.
    if (rest.isEmpty() || rest.back() != ' ')
        return std::nullopt;
    while (!rest.isEmpty() && rest.back() == ' ')
        rest.chop(1);
    // Without a blank before the map there is no name part, though "%16s %8s" always writes one;
    // such a line is refused.
    const qsizetype mapStart = rest.lastIndexOf(' ') + 1;
    if (mapStart == 0)
        return std::nullopt;
    const QByteArrayView map = rest.sliced(mapStart);
    // The name is everything before the blank that precedes the map, trimmed at both ends, and may
    // come out empty.
    QByteArrayView name = rest.first(mapStart - 1);
    while (!name.isEmpty() && name[0] == ' ')
        name = name.sliced(1);
    while (!name.isEmpty() && name.back() == ' ')
        name.chop(1);
    return Server_Info{text(name), text(map), *players, *maxPlayers};
}

// `frags ping "name"`.
std::optional<Server_Player> parsePlayerLine(QByteArrayView line) {
    // Only the first two blanks split the line, so a quoted name may hold blanks: `12 50 "A B"`
    // gives 12 frags, ping 50 and the name A B.
    const qsizetype first = line.indexOf(' ');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = line.indexOf(' ', first + 1);
    if (second < 0)
        return std::nullopt;
    const auto frags = wholeNumber(line.first(first));
    const auto ping = wholeNumber(line.sliced(first + 1, second - first - 1));
    const QByteArrayView quoted = line.sliced(second + 1);
    // The name must be wrapped in quotes with nothing after the closing one; `""` gives an empty
    // name.
    if (!frags || !ping || quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return std::nullopt;
    return Server_Player{*frags, *ping, text(quoted.sliced(1, quoted.size() - 2))};
}

} // namespace

// The first setting whose key matches, ignoring case, wins; an absent key gives an empty string,
// the same as a key sent with an empty value.
QString Server_Status::value(const QString& key) const {
    for (const auto& [k, v] : settings)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QByteArray Oob_Packet(QByteArrayView text) {
    QByteArray packet = Header.toByteArray();
    packet.append(text);
    return packet;
}

std::optional<Server_Status> Parse_Status_Text(QByteArrayView body) {
    const qsizetype end = body.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    Server_Status status;
    QByteArrayView settings = body.first(end);
    // "\key\value\key\value": a leading backslash, then pairs.
    if (!settings.isEmpty()) {
        if (settings[0] != '\\')
            return std::nullopt;
        settings = settings.sliced(1);
        qsizetype pos = 0;
        // For "a\1\b\2" (after the leading backslash is dropped), the pairs are (a,1) and (b,2),
        // and the last value runs to the end of the line. A key with no backslash after it fails
        // the whole status.
        while (pos <= settings.size()) {
            const qsizetype keyEnd = settings.indexOf('\\', pos);
            if (keyEnd < 0)
                return std::nullopt;
            qsizetype valueEnd = settings.indexOf('\\', keyEnd + 1);
            if (valueEnd < 0)
                valueEnd = settings.size();
            status.settings.append({text(settings.sliced(pos, keyEnd - pos)),
                                    text(settings.sliced(keyEnd + 1, valueEnd - keyEnd - 1))});
            pos = valueEnd + 1;
        }
    }
    QByteArrayView rest = body.sliced(end + 1);
    // Each player line must end in a newline; a last line without one makes the status not whole.
    while (!rest.isEmpty()) {
        const qsizetype lineEnd = rest.indexOf('\n');
        if (lineEnd < 0)
            return std::nullopt;
        const auto player = parsePlayerLine(rest.first(lineEnd));
        if (!player)
            return std::nullopt;
        status.players.append(*player);
        rest = rest.sliced(lineEnd + 1);
    }
    return status;
}

Reply Parse_Reply(QByteArrayView datagram) {
    Reply reply;
    // Checked before the header, so an oversized datagram is reported as such even when it looks
    // like a reply.
    if (datagram.size() > Oob_Largest) {
        reply.kind = Reply_Kind::Oversized;
        return reply;
    }
    if (!datagram.startsWith(Header))
        return reply;
    const QByteArrayView body = datagram.sliced(Header.size());
    constexpr QByteArrayView info("info\n");
    constexpr QByteArrayView print("print\n");
    // A reply cut inside its first word is still recognisable as cut.
    if (info.startsWith(body) || print.startsWith(body)) {
        reply.kind = body.isEmpty() ? Reply_Kind::Foreign : Reply_Kind::Cut;
        return reply;
    }
    if (body.startsWith(info)) {
        const QByteArrayView line = body.sliced(info.size());
        // The info part must be one line: no newline at all means the datagram was cut, and a
        // newline before the end means extra text.
        if (!line.endsWith('\n') || line.indexOf('\n') != line.size() - 1) {
            reply.kind = line.indexOf('\n') < 0 ? Reply_Kind::Cut : Reply_Kind::Foreign;
            return reply;
        }
        const QByteArrayView content = line.first(line.size() - 1);
        constexpr QByteArrayView wrongVersion(": wrong version");
        if (content.endsWith(wrongVersion)) {
            reply.kind = Reply_Kind::Wrong_Version;
            reply.info.name = text(content.first(content.size() - wrongVersion.size()));
            return reply;
        }
        if (const auto parsed = parseInfoLine(content)) {
            reply.kind = Reply_Kind::Info;
            reply.info = *parsed;
        }
        return reply;
    }
    if (body.startsWith(print)) {
        const QByteArrayView rest = body.sliced(print.size());
        if (const auto status = Parse_Status_Text(rest)) {
            reply.kind = Reply_Kind::Status;
            reply.status = *status;
        } else {
            // Whole lines that are no status make a foreign "print"; a last line without its end is cut.
            reply.kind = rest.endsWith('\n') ? Reply_Kind::Foreign : Reply_Kind::Cut;
        }
    }
    return reply;
}

bool Is_Eraser_Server(const Server_Status& status) {
    // Either setting naming eraser, in any case, is enough; a missing setting reads as empty and
    // does not match.
    for (const QString& key : {QStringLiteral("gamename"), QStringLiteral("game")})
        if (status.value(key).compare(QLatin1String("eraser"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
