#include "Match_Log.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <vector>

namespace {

// What follows a name on a line the game prints: `head`, then (unless `exact`) a name or team, then `tail`.
struct Phrase {
    QByteArray head;
    QByteArray tail;
    Match_Event_Kind kind;
    QString weapon;
    bool exact = false;
};

Phrase kill(const char* head, const char* tail, const char* weapon) {
    return {QByteArray(head) + ' ', tail, Match_Event_Kind::Kill, QString::fromLatin1(weapon)};
}

Phrase suicide(const char* message, const char* how) {
    return {QByteArray(message) + '.', {}, Match_Event_Kind::Suicide, QString::fromLatin1(how), true};
}

Phrase team(const char* head, const char* tail, Match_Event_Kind kind) {
    return {head, tail, kind, {}};
}

// The add-on's obituaries (p_client.c) and its capture-the-flag messages (g_ctf.c), as printed.
const std::vector<Phrase>& phrases() {
    static const std::vector<Phrase> all{
        kill("was blasted by", "", "Blaster"),
        kill("was gunned down by", "", "Shotgun"),
        kill("was blown away by", "'s super shotgun", "Super Shotgun"),
        kill("was machinegunned by", "", "Machinegun"),
        kill("was cut in half by", "'s chaingun", "Chaingun"),
        kill("was popped by", "'s grenade", "Grenade Launcher"),
        kill("was shredded by", "'s shrapnel", "Grenade Launcher"),
        kill("ate", "'s rocket", "Rocket Launcher"),
        kill("almost dodged", "'s rocket", "Rocket Launcher"),
        kill("was melted by", "'s hyperblaster", "HyperBlaster"),
        kill("was railed by", "", "Railgun"),
        kill("saw the pretty lights from", "'s BFG", "BFG10K"),
        kill("was disintegrated by", "'s BFG blast", "BFG10K"),
        kill("couldn't hide from", "'s BFG", "BFG10K"),
        kill("caught", "'s handgrenade", "Grenades"),
        kill("didn't see", "'s handgrenade", "Grenades"),
        kill("feels", "'s pain", "Grenades"),
        kill("tried to invade", "'s personal space", "Telefrag"),
        kill("was caught by", "'s grapple", "Grapple"),
        suicide("suicides", "Suicide"),
        suicide("cratered", "Falling"),
        suicide("was squished", "Crushed"),
        suicide("sank like a rock", "Drowning"),
        suicide("melted", "Slime"),
        suicide("does a back flip into the lava", "Lava"),
        suicide("blew up", "Explosion"),
        suicide("found a way out", "Exit"),
        suicide("saw the light", "Laser"),
        suicide("got blasted", "Blaster trap"),
        suicide("was in the wrong place", "Hazard"),
        suicide("tried to put the pin back in", "Grenades"),
        suicide("tripped on his own grenade", "Grenades"),
        suicide("tripped on her own grenade", "Grenades"),
        suicide("blew himself up", "Rocket Launcher"),
        suicide("blew herself up", "Rocket Launcher"),
        suicide("should have used a smaller gun", "BFG10K"),
        suicide("killed himself", "Suicide"),
        suicide("killed herself", "Suicide"),
        suicide("died", "Died"),
        team("captured the ", " flag!", Match_Event_Kind::Capture),
        team("got the ", " flag!", Match_Event_Kind::Flag_Taken),
        team("lost the ", " flag!", Match_Event_Kind::Flag_Lost),
        team("returned the ", " flag!", Match_Event_Kind::Flag_Return),
        team("defends the ", " base.", Match_Event_Kind::Defence),
        team("defends the ", " flag.", Match_Event_Kind::Defence),
        team("defends the ", "'s flag carrier.", Match_Event_Kind::Defence),
        team("defends ", "'s flag carrier against an agressive enemy", Match_Event_Kind::Defence),
        team("joined the ", " team.", Match_Event_Kind::Joined_Team),
        team("changed to the ", " team.", Match_Event_Kind::Joined_Team),
        // Teamplay's "join" command (g_cmds.c); the team is named in full, to the end of the line.
        team("has joined team ", "", Match_Event_Kind::Joined_Team),
    };
    return all;
}

// The phrases by the first byte of their head, so a line is compared only with those it may be.
const std::array<std::vector<const Phrase*>, 256>& phrasesByFirstByte() {
    static const auto index = [] {
        std::array<std::vector<const Phrase*>, 256> byte;
        for (const Phrase& p : phrases())
            byte[quint8(p.head.front())].push_back(&p);
        return byte;
    }();
    return index;
}

const QByteArrayView Entered = " entered the game";
const QByteArrayView Left = " disconnected";
const std::array<QByteArrayView, 3> Ends{"Timelimit hit.", "Fraglimit hit.", "Capturelimit hit."};
// The client prints this byte before a level's long name, between two rules of these bytes.
constexpr char LevelMark = '\x02';
constexpr char RuleStart = '\x1d';
const QByteArrayView ChatMark = ": ";

QString text(QByteArrayView bytes) {
    return QString::fromLatin1(bytes);
}

// Keeps every level and event: the log as a whole.
class Log_Keeper : public Match_Log_Sink {
public:
    explicit Log_Keeper(Match_Log& log) : log_(log) {}
    bool wantsLines() const override { return true; }
    void level(const QString& map, int line) override { log_.levels.append(Match_Level{map, line, {}, {}}); }
    void event(Match_Event&& e) override {
        if (e.kind == Match_Event_Kind::Level_End)
            log_.levels.last().end = e.text;
        log_.levels.last().events.append(std::move(e));
    }

private:
    Match_Log& log_;
};

class Reader {
public:
    explicit Reader(Match_Log_Sink& sink) : sink_(sink), lines_(sink.wantsLines()) {}
    Match_Log log;

    void read(QByteArrayView bytes) {
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0) {
                // The game writes whole lines; one without its end was cut when the game stopped.
                ++log.lines;
                log.cut = true;
                ++log.unknown;
                break;
            }
            QByteArrayView line = bytes.sliced(start, end - start);
            start = end + 1;
            ++log.lines;
            if (line.endsWith('\r'))
                line.chop(1);
            readLine(line);
        }
    }

private:
    struct Name {
        QByteArray bytes;
        QString text; // shared by every event that names this player
    };
    std::vector<Name> names_; // longest first

    Match_Log_Sink& sink_;
    const bool lines_;
    bool inLevel_ = false;

    void startLevel(const QString& map, int line) {
        inLevel_ = true;
        sink_.level(map, line);
    }

    // A name as text: the one copy of a name that entered the game, else a new one.
    QString nameText(QByteArrayView name) const {
        for (const Name& n : names_)
            if (n.bytes.size() == name.size() && name == n.bytes)
                return n.text;
        return text(name);
    }

    void add(Match_Event_Kind kind, QByteArrayView player, QByteArrayView line, QString other = {},
             QString weapon = {}) {
        if (!inLevel_)
            startLevel({}, 0);
        sink_.event({kind, nameText(player), std::move(other), std::move(weapon),
                     lines_ || kind == Match_Event_Kind::Level_End ? text(line) : QString(), log.lines});
    }

    void enter(QByteArrayView name) {
        if (std::any_of(names_.cbegin(), names_.cend(), [&](const Name& n) { return n.bytes == name; }))
            return;
        Name entered{name.toByteArray(), text(name)};
        names_.insert(
            std::upper_bound(names_.cbegin(), names_.cend(), entered,
                             [](const Name& a, const Name& b) { return a.bytes.size() > b.bytes.size(); }),
            entered);
        log.players.append(entered.text);
    }

    // The event the text after a player's name tells, when it is one the game prints.
    bool readRest(QByteArrayView who, QByteArrayView rest, QByteArrayView line) {
        if (who.isEmpty() || rest.isEmpty())
            return false;
        for (const Phrase* p : phrasesByFirstByte()[quint8(rest.front())]) {
            if (p->exact) {
                if (rest != QByteArrayView(p->head))
                    continue;
                add(p->kind, who, line, {}, p->weapon);
                return true;
            }
            if (rest.size() <= p->head.size() + p->tail.size() || !rest.startsWith(p->head) ||
                !rest.endsWith(p->tail))
                continue;
            const QByteArrayView middle =
                rest.sliced(p->head.size(), rest.size() - p->head.size() - p->tail.size());
            add(p->kind, who, line, p->kind == Match_Event_Kind::Kill ? nameText(middle) : text(middle),
                p->weapon);
            return true;
        }
        return false;
    }

    void readLine(QByteArrayView line) {
        if (line.isEmpty() || line.front() == RuleStart)
            return;
        if (line.front() == LevelMark) {
            startLevel(text(line.sliced(1)), log.lines);
            return;
        }
        for (QByteArrayView end : Ends) {
            if (line == end) {
                add(Match_Event_Kind::Level_End, {}, line);
                return;
            }
        }
        if (line.endsWith(Entered) && line.size() > Entered.size()) {
            const QByteArrayView name = line.first(line.size() - Entered.size());
            enter(name);
            add(Match_Event_Kind::Entered, name, line);
            return;
        }
        if (line.endsWith(Left) && line.size() > Left.size()) {
            add(Match_Event_Kind::Left, line.first(line.size() - Left.size()), line);
            return;
        }
        // The names that entered first, longest first, so "Bob Jr" is not read as "Bob" and "Jr ...".
        for (const Name& name : names_) {
            const qsizetype n = name.bytes.size();
            if (line.size() > n && line[n] == ' ' && line.startsWith(name.bytes) &&
                readRest(line.first(n), line.sliced(n + 1), line))
                return;
        }
        // A name that never entered (the log began late): the first blank after which a message follows. The
        // game's chat is "name: text", so a subject holding ": " is someone talking about the match.
        if (!line.contains(ChatMark)) {
            for (qsizetype blank = line.indexOf(' '); blank > 0; blank = line.indexOf(' ', blank + 1)) {
                if (readRest(line.first(blank), line.sliced(blank + 1), line))
                    return;
            }
        }
        ++log.unknown;
    }
};

} // namespace

Match_Log Read_Match_Log(QByteArrayView bytes) {
    Match_Log log;
    Log_Keeper keeper(log);
    Match_Log read = Read_Match_Log(bytes, keeper);
    read.levels = std::move(log.levels);
    return read;
}

Match_Log Read_Match_Log(QByteArrayView bytes, Match_Log_Sink& sink) {
    Reader reader(sink);
    reader.read(bytes);
    return std::move(reader.log);
}

QStringList Match_Weapons() {
    QStringList weapons;
    for (const Phrase& p : phrases())
        if (p.kind == Match_Event_Kind::Kill && !weapons.contains(p.weapon))
            weapons.append(p.weapon);
    return weapons;
}
