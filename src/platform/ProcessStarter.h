#pragma once

#include "LaunchPlan.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// How a watched game ended: its exit code, or the signal that ended it.
struct GameEnd {
    bool signalled = false;
    int code = 0; // the exit code, or the signal's number
};

using GameEnded = std::function<void(const GameEnd&)>;

// Starts a launch plan without a shell, its standard output and error appended to `logFile`.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // With `ended`, the game is watched and `ended` runs from the event loop when it ends; without, it
    // is started detached and nothing is told about it afterwards. The game outlives the program either
    // way.
    virtual Status start(const LaunchPlan& plan, const QString& logFile, GameEnded ended) = 0;
    // Ends the watched game whose output goes to `logFile` (a server the player stops); false when no such
    // game runs.
    virtual bool stop(const QString& logFile) {
        (void)logFile;
        return false;
    }
};

// Test double: records what would have been started; `finish` ends a watched start.
class RecordingProcessStarter : public ProcessStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        WindowStyle style;
        LaunchPlan plan;
        QString logFile;
        GameEnded ended;
    };
    Status start(const LaunchPlan& plan, const QString& logFile, GameEnded ended) override {
        starts.append({plan.program, plan.arguments, plan.workingFolder, plan.style, plan, logFile, ended});
        return failWith.isEmpty() ? Status::success() : Status::failure(failWith);
    }
    bool stop(const QString& logFile) override {
        stopped.append(logFile);
        return true;
    }
    QStringList stopped;
    // Ends the last start as the game would.
    void finish(GameEnd end) {
        if (!starts.isEmpty() && starts.last().ended)
            starts.last().ended(end);
    }
    QList<Start> starts;
    QString failWith;
};
