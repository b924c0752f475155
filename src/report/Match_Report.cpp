/*
 * Turns a read console log into per-level reports: scores, team totals, frag timelines and the
 * count of obituaries, and writes those reports as text, JSON and CSV and reads the JSON back.
 * Report_Builder is the sink the log reader feeds, or that Build_Match_Report replays a kept log
 * into. Each level() call closes the previous LevelBuilder and starts a new one. The closed
 * level's players' teams carry over in a map so that the next level starts with them. finish(log)
 * must come last: it closes the final level and copies the log's line counts.
 */
#include "Match_Report.h"

#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// One player's tally in a level: their score line, kills per weapon, and frag timeline points
// whose x is the obituary count and y the frags at that moment.
struct Tally {
    Score_Line line;
    QMap<QString, int> kills; // by weapon, in name order so a tie goes to the first name
    QList<QPoint> points;
};

// A team bot of teamplay enters under its own name, then plays as "name[ABBR]", ABBR being its team's
// abbreviation in bots.cfg: the name without the tag and the tag, when the name without it entered.
struct Team_Tag {
    QString base;
    QString abbreviation;
};
// Needs a trailing ']' and a '[' after the first character with at least one character between
// them. "Ace[RD]" gives base "Ace" and abbreviation "RD". "[RD]" and "Ace[]" give nothing.
std::optional<Team_Tag> teamTag(const QString& name) {
    if (!name.endsWith(QLatin1Char(']')))
        return std::nullopt;
    const qsizetype open = name.lastIndexOf(QLatin1Char('['));
    if (open <= 0 || open + 2 >= name.size())
        return std::nullopt;
    return Team_Tag{name.first(open), name.sliced(open + 1, name.size() - open - 2)};
}

// Builds one level's report. teamNames maps a lower-case abbreviation to a team name, and
// teamsBefore maps a player to their team from earlier levels. Both are held by reference, so they
// must outlive the builder.
class LevelBuilder {
public:
    LevelBuilder(const Match_Level& level, const QHash<QString, QString>& teamNames,
                 const QHash<QString, QString>& teamsBefore)
        : teamNames_(teamNames), teamsBefore_(teamsBefore) {
        report_.map = level.map;
    }

    // Every kind but Level_End registers the players it names, so someone who only entered or took
    // a flag still gets a score line with zeros. Any event, Entered and Level_End included, marks
    // the level as having something to report.
    void apply(const Match_Event& e) {
        switch (e.kind) {
        case Match_Event_Kind::Entered:
            entered_.insert(e.player);
            player(e.player);
            break;
        case Match_Event_Kind::Left:
        case Match_Event_Kind::Flag_Taken:
        case Match_Event_Kind::Flag_Lost:
        case Match_Event_Kind::Flag_Return:
        case Match_Event_Kind::Defence:
            player(e.player);
            break;
        case Match_Event_Kind::Joined_Team:
            // A later join overwrites the team, which changes which kills count as team kills from
            // then on.
            tallies_[player(e.player)].line.team = e.other;
            break;
        case Match_Event_Kind::Kill: {
            const qsizetype v = player(e.player);
            const qsizetype k = player(e.other);
            // Both indices are found before either reference is taken: the second player() call
            // may grow tallies_ and move the first tally.
            Tally& victim = tallies_[v];
            Tally& killer = tallies_[k];
            ++victim.line.deaths;
            // The game takes a frag from whoever kills a team mate.
            if (!killer.line.team.isEmpty() && killer.line.team == victim.line.team) {
                // A team kill does not count toward the killer's favourite weapon. For example,
                // with both on RED, the killer's frags go from 3 to 2 and kills stay as they were.
                --killer.line.frags;
            } else {
                ++killer.line.frags;
                ++killer.kills[e.weapon];
            }
            obituary({v, k});
            break;
        }
        case Match_Event_Kind::Suicide: {
            const qsizetype s = player(e.player);
            // A suicide costs one frag and counts as both a death and a suicide. Only the one
            // player gets a timeline point.
            --tallies_[s].line.frags;
            ++tallies_[s].line.deaths;
            ++tallies_[s].line.suicides;
            obituary({s});
            break;
        }
        case Match_Event_Kind::Capture: {
            Tally& capturer = tallies_[player(e.player)];
            // Captures add no obituary and no timeline point: frags do not change.
            ++capturer.line.captures;
            // The flag captured is the other team's, so a capturer whose team was never said is known.
            if (capturer.line.team.isEmpty())
                capturer.line.team = e.other == QLatin1String("RED")    ? QStringLiteral("BLUE")
                                     : e.other == QLatin1String("BLUE") ? QStringLiteral("RED")
                                                                        : QString();
            break;
        }
        case Match_Event_Kind::Level_End:
            report_.end = e.text;
            break;
        }
        any_ = true;
    }

    bool any() const { return any_; }

    // Call once per level. A weapon replaces the favourite only on strictly more kills, and the
    // map is in name order. So {"Blaster": 3, "Railgun": 3} gives "Blaster". Scores sort by frags
    // down, then deaths up, then name.
    Level_Report finish() {
        for (Tally& t : tallies_) {
            if (isUntaggedTwin(t))
                continue;
            int best = 0;
            for (auto it = t.kills.cbegin(); it != t.kills.cend(); ++it)
                if (it.value() > best)
                    best = it.value(), t.line.weapon = it.key();
            report_.scores.append(t.line);
        }
        std::stable_sort(report_.scores.begin(), report_.scores.end(),
                         [](const Score_Line& a, const Score_Line& b) {
                             if (a.frags != b.frags)
                                 return a.frags > b.frags;
                             if (a.deaths != b.deaths)
                                 return a.deaths < b.deaths;
                             return a.name < b.name;
                         });
        // Team totals are summed from the sorted score lines, so an untagged twin adds nothing.
        // The map gives teams in name order, and the stable sort keeps that order when captures
        // and frags tie.
        QMap<QString, Team_Score> teams;
        for (const Score_Line& s : report_.scores) {
            if (s.team.isEmpty())
                continue;
            Team_Score& team = teams[s.team];
            team.team = s.team;
            team.frags += s.frags;
            team.captures += s.captures;
        }
        report_.teams = teams.values();
        std::stable_sort(report_.teams.begin(), report_.teams.end(),
                         [](const Team_Score& a, const Team_Score& b) {
                             return a.captures != b.captures ? a.captures > b.captures : a.frags > b.frags;
                         });
        // The timeline follows the score order. A skipped twin has no score line, so it has no
        // timeline either.
        for (const Score_Line& s : report_.scores)
            report_.timeline.append({s.name, tallies_[index_.value(s.name)].points});
        report_.obituaries = obituaries_;
        return report_;
    }

private:
    // The entry of a team bot under its name without the tag, when it did nothing under that name.
    bool isUntaggedTwin(const Tally& t) const {
        // A twin has no frags, deaths, captures or team, and some other tally's tagged name has it
        // as base. For example, "Ace" enters, then plays only as "Ace[RD]": the idle "Ace" line is
        // dropped.
        const Score_Line& s = t.line;
        if (s.frags || s.deaths || s.captures || !s.team.isEmpty())
            return false;
        return std::any_of(tallies_.cbegin(), tallies_.cend(), [&](const Tally& other) {
            const std::optional<Team_Tag> tag = teamTag(other.line.name);
            return tag && tag->base == s.name;
        });
    }

    // Index by index rather than by reference: a new player may move the others.
    qsizetype player(const QString& name) {
        // Finds or creates the tally for a name and gives its index in tallies_.
        const auto it = index_.constFind(name);
        if (it != index_.cend())
            return it.value();
        Tally tally;
        tally.line.name = name;
        // The tag gives a team only when the untagged name entered in this same level. The
        // abbreviation is looked up in lower case, and stands as the team name when teamNames
        // lacks it.
        if (const std::optional<Team_Tag> tag = teamTag(name); tag && entered_.contains(tag->base))
            tally.line.team = teamNames_.value(tag->abbreviation.toLower(), tag->abbreviation);
        else
            // A player keeps their team from level to level until they join another.
            tally.line.team = teamsBefore_.value(name);
        // The timeline starts at the current obituary count with 0 frags. A player first seen
        // after 7 obituaries starts at (7, 0).
        tally.points.append(QPoint(obituaries_, 0));
        tallies_.push_back(std::move(tally));
        index_.insert(name, qsizetype(tallies_.size() - 1));
        return qsizetype(tallies_.size() - 1);
    }

    // The count is raised first, so points of the n-th obituary have x = n. Each player it changed
    // gets a point with their frags after the change.
    void obituary(std::initializer_list<qsizetype> changed) {
        ++obituaries_;
        for (qsizetype i : changed)
            tallies_[i].points.append(QPoint(obituaries_, tallies_[i].line.frags));
    }

    Level_Report report_;
    std::vector<Tally> tallies_; // in order of first appearance
    QHash<QString, qsizetype> index_;
    QSet<QString> entered_;
    const QHash<QString, QString>& teamNames_;
    const QHash<QString, QString>& teamsBefore_;
    int obituaries_ = 0;
    bool any_ = false;
};

// A frags timeline as text: "dx dy" for each point, from the one before (from 0,0 for the first). A long
// evening has a few hundred thousand points: as one string a record stays small and quick to read.
QString stepsText(const QList<QPoint>& points) {
    // Five bytes per point is only a starting capacity; the array grows past it as needed.
    QByteArray text;
    text.reserve(points.size() * 5);
    QPoint last;
    for (const QPoint& p : points) {
        if (!text.isEmpty())
            text += ' ';
        // Points (1,1), (2,0), (5,2) become "1 1 1 -1 3 2".
        text += QByteArray::number(p.x() - last.x()) + ' ' + QByteArray::number(p.y() - last.y());
        last = p;
    }
    return QString::fromLatin1(text);
}

// Undoes stepsText by summing the pairs in order. A trailing unpaired number is ignored, and a
// number that does not parse adds 0.
QList<QPoint> pointsOf(const QString& steps) {
    QList<QPoint> points;
    QPoint at;
    const QList<QStringView> numbers = QStringView(steps).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    points.reserve(numbers.size() / 2);
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
        at += QPoint(numbers[i].toInt(), numbers[i + 1].toInt());
        points.append(at);
    }
    return points;
}

} // namespace

// Quotes a field only when it holds a comma, a double quote, CR or LF, and doubles any quote
// inside. For example, Bob "B" becomes "Bob ""B""".
QString Csv_Field(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

// Builds the report level by level as the log is read or replayed.
class Report_Builder : public Match_Log_Sink {
public:
    // Keeps only a reference to teamNames; the caller's map must outlive the builder.
    explicit Report_Builder(const QHash<QString, QString>& teamNames) : teamNames_(teamNames) {}

    // The previous level is finished before the new builder replaces it, so its teams reach teams_
    // in time to be passed to the new one.
    void level(const QString& map, int line) override {
        finishLevel();
        Match_Level level;
        level.map = map;
        level.line = line;
        builder_.emplace(level, teamNames_, teams_);
    }
    // Relies on level() having come first. The reader starts an unnamed level before an event when
    // none has begun, and Build_Match_Report calls level() for each kept level.
    void event(Match_Event&& e) override { builder_->apply(e); }

    // Moves the report out, so a second call gives an empty report.
    Match_Report finish(const Match_Log& log) {
        finishLevel();
        report_.lines = log.lines;
        report_.unknown = log.unknown;
        report_.cut = log.cut;
        return std::move(report_);
    }

private:
    // A level with no events at all is dropped from the report. Only players with a team overwrite
    // teams_, so someone teamless in this level keeps the team from an earlier one.
    void finishLevel() {
        if (!builder_ || !builder_->any())
            return;
        report_.levels.append(builder_->finish());
        for (const Score_Line& s : report_.levels.last().scores)
            if (!s.team.isEmpty())
                teams_.insert(s.name, s.team);
    }

    const QHash<QString, QString>& teamNames_;
    QHash<QString, QString> teams_; // each player's team in the levels before
    std::optional<LevelBuilder> builder_;
    Match_Report report_;
};

} // namespace

// Replays a log already read whole, copying each event and then moving the copy in.
Match_Report Build_Match_Report(const Match_Log& log, const QHash<QString, QString>& teamNames) {
    Report_Builder builder(teamNames);
    for (const Match_Level& level : log.levels) {
        builder.level(level.map, level.line);
        for (Match_Event e : level.events)
            builder.event(std::move(e));
    }
    return builder.finish(log);
}

// Builds while reading, so the events are never kept as a log. The builder does not ask for lines,
// so events carry no text except a level's end.
Match_Report Read_Match_Report(QByteArrayView bytes, const QHash<QString, QString>& teamNames) {
    Report_Builder builder(teamNames);
    const Match_Log read = Read_Match_Log(bytes, builder);
    return builder.finish(read);
}

// When the player is not on the board, only the count of players is set and place and frags are
// left at their defaults.
Player_Result Result_Of(const Level_Report& level, const QString& player) {
    Player_Result result;
    result.players = int(level.scores.size());
    const auto it = std::find_if(level.scores.cbegin(), level.scores.cend(),
                                 [&](const Score_Line& s) { return s.name == player; });
    if (it == level.scores.cend())
        return result;
    result.frags = it->frags;
    // Equal frags share a place.
    result.place = 1 + int(std::count_if(level.scores.cbegin(), level.scores.cend(),
                                         [&](const Score_Line& s) { return s.frags > it->frags; }));
    return result;
}

// One block per level: a heading, a fixed-width table with the given player marked by '*', then
// the team totals, and last the line counts.
QString Match_Report_Text(const Match_Report& report, const QString& player) {
    QString out;
    if (report.levels.isEmpty())
        out += QStringLiteral("No frags, deaths or flags in this log.\n");
    for (qsizetype i = 0; i < report.levels.size(); ++i) {
        const Level_Report& level = report.levels[i];
        // Names and maps are put in whole, never through arg(), which would read a "%1" in them.
        out += QStringLiteral("Level %1: ").arg(i + 1) +
               (level.map.isEmpty() ? QStringLiteral("(map not named)") : level.map) + QStringLiteral(" - ") +
               (level.end.isEmpty() ? QStringLiteral("not finished") : level.end) + QLatin1Char('\n');
        out += QStringLiteral("  Place  %1 %2 %3 %4  %5\n")
                   .arg(QStringLiteral("Name"), -16)
                   .arg(QStringLiteral("Frags"), 5)
                   .arg(QStringLiteral("Deaths"), 6)
                   .arg(QStringLiteral("Suicides"), 8)
                   .arg(QStringLiteral("Favourite weapon"));
        for (const Score_Line& s : level.scores) {
            const Player_Result r = Result_Of(level, s.name);
            out += (s.name == player ? QLatin1Char('*') : QLatin1Char(' ')) +
                   QStringLiteral(" %1  ").arg(r.place, 5) + s.name.leftJustified(16) +
                   QStringLiteral(" %1 %2 %3  ").arg(s.frags, 5).arg(s.deaths, 6).arg(s.suicides, 8) +
                   (s.weapon.isEmpty() ? QStringLiteral("-") : s.weapon) + QLatin1Char('\n');
        }
        for (const Team_Score& t : level.teams)
            out += QStringLiteral("  Team ") + t.team +
                   QStringLiteral(": %1 captures, %2 frags\n").arg(t.captures).arg(t.frags);
    }
    out += QStringLiteral("%1 lines read, %2 not about the match%3.\n")
               .arg(report.lines)
               .arg(report.unknown)
               .arg(report.cut ? QStringLiteral(", the last one cut short") : QString());
    return out;
}

// Timelines are written as step strings, which Match_Report_From_Json reads back through pointsOf.
QJsonObject Match_Report_Json(const Match_Report& report) {
    QJsonArray levels;
    for (const Level_Report& level : report.levels) {
        QJsonArray scores;
        for (const Score_Line& s : level.scores)
            scores.append(QJsonObject{{QStringLiteral("name"), s.name},
                                      {QStringLiteral("team"), s.team},
                                      {QStringLiteral("frags"), s.frags},
                                      {QStringLiteral("deaths"), s.deaths},
                                      {QStringLiteral("suicides"), s.suicides},
                                      {QStringLiteral("captures"), s.captures},
                                      {QStringLiteral("weapon"), s.weapon}});
        QJsonArray teams;
        for (const Team_Score& t : level.teams)
            teams.append(QJsonObject{{QStringLiteral("team"), t.team},
                                     {QStringLiteral("frags"), t.frags},
                                     {QStringLiteral("captures"), t.captures}});
        QJsonArray timeline;
        for (const Frag_Line& f : level.timeline)
            timeline.append(QJsonObject{{QStringLiteral("name"), f.name},
                                        {QStringLiteral("steps"), stepsText(f.points)}});
        levels.append(QJsonObject{{QStringLiteral("map"), level.map},
                                  {QStringLiteral("end"), level.end},
                                  {QStringLiteral("obituaries"), level.obituaries},
                                  {QStringLiteral("scores"), scores},
                                  {QStringLiteral("teams"), teams},
                                  {QStringLiteral("timeline"), timeline}});
    }
    return QJsonObject{{QStringLiteral("levels"), levels},
                       {QStringLiteral("lines"), report.lines},
                       {QStringLiteral("unknown"), report.unknown},
                       {QStringLiteral("cut"), report.cut}};
}

// Missing or mistyped keys read as 0, empty or false, so a damaged record gives an emptier report,
// not an error.
Match_Report Match_Report_From_Json(const QJsonObject& json) {
    Match_Report report;
    report.lines = json.value(QStringLiteral("lines")).toInt();
    report.unknown = json.value(QStringLiteral("unknown")).toInt();
    report.cut = json.value(QStringLiteral("cut")).toBool();
    for (const QJsonValue& l : json.value(QStringLiteral("levels")).toArray()) {
        const QJsonObject o = l.toObject();
        Level_Report level;
        level.map = o.value(QStringLiteral("map")).toString();
        level.end = o.value(QStringLiteral("end")).toString();
        level.obituaries = o.value(QStringLiteral("obituaries")).toInt();
        for (const QJsonValue& v : o.value(QStringLiteral("scores")).toArray()) {
            const QJsonObject s = v.toObject();
            level.scores.append(
                {s.value(QStringLiteral("name")).toString(), s.value(QStringLiteral("team")).toString(),
                 s.value(QStringLiteral("frags")).toInt(), s.value(QStringLiteral("deaths")).toInt(),
                 s.value(QStringLiteral("suicides")).toInt(), s.value(QStringLiteral("captures")).toInt(),
                 s.value(QStringLiteral("weapon")).toString()});
        }
        for (const QJsonValue& v : o.value(QStringLiteral("teams")).toArray()) {
            const QJsonObject t = v.toObject();
            level.teams.append({t.value(QStringLiteral("team")).toString(),
                                t.value(QStringLiteral("frags")).toInt(),
                                t.value(QStringLiteral("captures")).toInt()});
        }
        for (const QJsonValue& v : o.value(QStringLiteral("timeline")).toArray()) {
            const QJsonObject f = v.toObject();
            Frag_Line line{f.value(QStringLiteral("name")).toString(), {}};
            if (f.contains(QStringLiteral("steps")))
                line.points = pointsOf(f.value(QStringLiteral("steps")).toString());
            else // as records were first written: [[x, y], ...]
                for (const QJsonValue& p : f.value(QStringLiteral("points")).toArray())
                    line.points.append(QPoint(p.toArray().at(0).toInt(), p.toArray().at(1).toInt()));
            level.timeline.append(line);
        }
        report.levels.append(level);
    }
    return report;
}

// Writes one row per player per level, with levels numbered from 1, CRLF row ends and UTF-8 text.
// Only text fields go through Csv_Field, since numbers never hold a comma or quote.
QByteArray Match_Report_Csv(const Match_Report& report) {
    QString out = QStringLiteral("Level,Map,Player,Team,Frags,Deaths,Suicides,Captures,Favourite weapon\r\n");
    for (qsizetype i = 0; i < report.levels.size(); ++i) {
        const Level_Report& level = report.levels[i];
        for (const Score_Line& s : level.scores)
            out += QStringList{QString::number(i + 1),      Csv_Field(level.map),
                               Csv_Field(s.name),           Csv_Field(s.team),
                               QString::number(s.frags),    QString::number(s.deaths),
                               QString::number(s.suicides), QString::number(s.captures),
                               Csv_Field(s.weapon)}
                       .join(QLatin1Char(',')) +
                   QStringLiteral("\r\n");
    }
    return out.toUtf8();
}
