#pragma once

#include "Match_Log.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QString>

// One player's line of a level's scoreboard.
struct Score_Line {
    QString name;
    QString team;   // the team last joined (capture the flag, teamplay); empty without teams
    int frags = 0;  // kills, less suicides and kills of team mates, as the game counts frags
    int deaths = 0; // killed by anyone or anything, suicides included
    int suicides = 0;
    int captures = 0;
    QString weapon; // the weapon of most kills; empty without kills
    bool operator==(const Score_Line&) const = default;
};

struct Team_Score {
    QString team;
    int frags = 0;
    int captures = 0;
    bool operator==(const Team_Score&) const = default;
};

// A player's frags after each obituary of the level: x is the obituary's number (0 before the first).
struct Frag_Line {
    QString name;
    QList<QPoint> points;
};

struct Level_Report {
    QString map;
    QString end;               // why the level ended, as the game said; empty when it was cut short
    QList<Score_Line> scores;  // by frags, then fewer deaths, then name
    QList<Team_Score> teams;   // by captures, then frags; empty without teams
    QList<Frag_Line> timeline; // in scoreboard order
    int obituaries = 0;
};

struct Match_Report {
    QList<Level_Report> levels; // levels without a single event are left out
    int lines = 0;
    int unknown = 0;
    bool cut = false;
};

// `teamNames`: a teamplay team's name by its abbreviation in lower case, which the add-on tags its team
// bots' names with ("Bob[RAT]"); a tag not found names its team itself.
Match_Report Build_Match_Report(const Match_Log& log, const QHash<QString, QString>& teamNames = {});
// The report of a console log read straight into it, without keeping every event: as Build_Match_Report
// of Read_Match_Log, sooner and in less memory.
Match_Report Read_Match_Report(QByteArrayView bytes, const QHash<QString, QString>& teamNames = {});

// The player's place (1 for the winner) and frags in a level; place 0 when the player is not on its board.
struct Player_Result {
    int place = 0;
    int frags = 0;
    int players = 0;
};
Player_Result Result_Of(const Level_Report& level, const QString& player);

// The report as text for a terminal: per level the map, why it ended, the scoreboard and the team scores.
// `player` marks the player's own line with "*".
QString Match_Report_Text(const Match_Report& report, const QString& player);
QJsonObject Match_Report_Json(const Match_Report& report);
Match_Report Match_Report_From_Json(const QJsonObject& json);
// Every level's scoreboard as CSV (RFC 4180, CR LF): Level,Map,Player,Team,Frags,Deaths,Suicides,
// Captures,Favourite weapon.
QByteArray Match_Report_Csv(const Match_Report& report);
// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line end.
QString Csv_Field(const QString& text);
