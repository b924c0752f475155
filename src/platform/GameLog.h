#pragma once

#include "LaunchPlan.h"
#include "Result.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Where the game's output of each launch is kept: $XDG_STATE_HOME/Skarnhold/logs, else
// ~/.local/state/Skarnhold/logs.
QString gameLogFolder(const QProcessEnvironment& env);

// How many logs are kept; the oldest go first.
constexpr int GameLogsKept = 20;

// Makes a new log in `folder`, named by `when` ("2026-12-13_05-48-12.345.log", later by a millisecond
// when that name is taken, also by a launch at the same moment), holding the plan's command line, host
// command, folder and the variables Skarnhold sets, then a blank line. The oldest logs are removed to keep
// GameLogsKept, but never one a running game still writes, nor one made in the last minute that holds only
// its header (its game may not have opened it yet). A file kept beside a log under its name
// ("<time>.qconsole.txt" beside "<time>.log") is removed with it, and so is one left by a log removed before
// that is older than every log left.
Result<QString> createGameLog(const QString& folder, const LaunchPlan& plan, const QDateTime& when);

// The newest log in `folder`; empty when there is none.
QString newestGameLog(const QString& folder);

// Adds `line` at the end of a log (the game's own output is appended there as it comes).
void appendToGameLog(const QString& file, const QString& line);

// The most of a log that is read: a longer log is shown as its header and its end.
constexpr qint64 MaxGameLogBytesShown = 4 * 1024 * 1024;
// A log's text, or why it cannot be read.
Result<QString> readGameLog(const QString& file);

// What the game printed into a log: everything after the header's blank line; empty when the log cannot
// be read.
QString gameLogOutput(const QString& file);
