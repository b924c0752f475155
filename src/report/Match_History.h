#pragma once

#include "Match_Report.h"
#include "Result.h"

#include <QDateTime>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A match kept in the history: when it was played, with which preset and setup, by whom, and its report.
struct Match_Record {
    QDateTime played;
    QString preset;      // the preset chosen when the game ended; empty for a setup of no preset
    QString commandLine; // the line the game was started with
    QString player;      // the player's own name in the game; empty when unknown
    Match_Report report;
    QString file; // where the record is stored; empty before it is
};

// The setup a command line plays: the map code, the skill ("Auto" for automatic skill) and the style.
struct Match_Setup {
    QString map;
    QString skill;
    QString style; // "Deathmatch", "Teamplay" or "Capture the flag"
};
Match_Setup Setup_Of(const Match_Record& record);
// The bots the player met: the others on the first level's board.
int Bots_Of(const Match_Record& record);
// The player's place and frags on the last level they played.
Player_Result Player_Result_Of(const Match_Record& record);

// $XDG_DATA_HOME/Skarnhold/matches, else ~/.local/share/Skarnhold/matches.
QString matchHistoryFolder(const QProcessEnvironment& env);

// Stores the record as a new JSON file in `folder` named by its time; the file is written whole or not at
// all. Gives the file's path.
Result<QString> Save_Match_Record(const QString& folder, Match_Record record);

// The largest record read back: a record holds the report of one console log, with its frags timelines.
constexpr qint64 MaxMatchRecordBytes = 256 * 1024 * 1024;

struct Match_History {
    QList<Match_Record> records; // oldest first
    QStringList problems;        // "FILE: why" for each file that is no match record, which was skipped
};
Match_History Read_Match_History(const QString& folder);

// The history as CSV: Date,Preset,Map,Style,Skill,Bots,Player,Place,Frags.
QByteArray Match_History_Csv(const QList<Match_Record>& records);

// The player's name as the game's config has it (`set name "..."` in <game>/config.cfg, else
// baseq2/config.cfg, under the host game folder); empty when neither says.
QString Player_Name_From_Config(const QString& hostGameFolder);

// Where the game's console log may be, newest first to try: <game folder>/eraser, then the home folders of
// the native engines.
QStringList Console_Log_Candidates(const QString& hostGameFolder, const QProcessEnvironment& env);
