#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// What one line of the game's console log says about the match.
enum class Match_Event_Kind {
    Entered,     // "X entered the game"
    Left,        // "X disconnected"
    Joined_Team, // "X joined the RED team." / "X changed to the BLUE team."; other = the team
    Kill,        // other killed player with weapon
    Suicide,     // player died by their own hand or the world; weapon names how ("Lava", "Falling", ...)
    Capture,     // player captured the flag of team other
    Defence,     // player defended their base, flag or carrier; other = the team
    Flag_Taken,  // player got the flag of team other
    Flag_Lost,   // player lost the flag of team other
    Flag_Return, // player returned the flag of their team other
    Level_End,   // "Timelimit hit." or "Fraglimit hit."; text = that line
};

struct Match_Event {
    Match_Event_Kind kind;
    QString player; // the subject: the victim of a kill
    QString other;  // the killer of a kill, or a team
    QString weapon; // of a kill or a suicide
    QString text;   // the line as read
    int line = 0;   // 1-based line number in the log
    bool operator==(const Match_Event&) const = default;
};

// A level played: from the line the game shows when a map starts (its long name) to the next one.
struct Match_Level {
    QString map; // the long name the game shows; empty for lines before the first level
    int line = 0;
    QList<Match_Event> events;
    QString end; // "Timelimit hit." / "Fraglimit hit." / "Capturelimit hit."; empty when cut short
};

struct Match_Log {
    QList<Match_Level> levels;
    int lines = 0;       // lines read
    int unknown = 0;     // lines that say nothing the reader knows, skipped
    bool cut = false;    // the last line had no end (the game was stopped while writing it); it is skipped
    QStringList players; // every name that entered the game, in order of first entry
};

// Reads the game's console log (bytes as the game wrote them, Windows-1252 text, any line ends). Names may
// hold blanks: a line is matched against the names that entered the game, longest first, before its
// message is looked for in it. A line the reader does not know is counted and skipped, never an error.
Match_Log Read_Match_Log(QByteArrayView bytes);

// Takes the levels and events as they are read, so a reader of a long log need not keep them all.
class Match_Log_Sink {
public:
    virtual ~Match_Log_Sink() = default;
    // Whether events carry the line they were read from (a level's end always does).
    virtual bool wantsLines() const { return false; }
    virtual void level(const QString& map, int line) = 0;
    virtual void event(Match_Event&& event) = 0;
};
// Reads the log into `sink`: the levels of what it gives are left empty.
Match_Log Read_Match_Log(QByteArrayView bytes, Match_Log_Sink& sink);

// The weapon the add-on's obituary names, by Quake 2's pickup names ("Railgun", "Rocket Launcher").
QStringList Match_Weapons();
