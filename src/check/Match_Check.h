#pragma once

#include "Check_Cache.h"
#include "Engine.h"
#include "Finding.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Main_Form;

// What the check needs to know of the host that runs the game.
struct Host_Facts {
    QString runner;          // the program that runs Windows programs, as set ("wine")
    bool runnerFound = true; // it is installed
    bool runs32Bit = true;   // it can run a 32-bit Windows program
    // Drive letters of the launch that the Wine prefix maps elsewhere (the launch refuses), and those it
    // lacks (the launch offers to add them), each in the launch's own words.
    QStringList drivesElsewhere;
    QStringList drivesMissing;
    // A Linux engine plays the game instead of the Windows one; then the runner and the drives do not matter.
    bool native = false;
    NativeEngine engine;
    QString engineNotRunnable; // the engine's file where it is there but may not be run
    // Files of the engine's home folder (host paths) that it reads before the game folder's of that name.
    QStringList engineHomeFiles;
};

// Looks at the host: the runner chosen as a launch chooses it, where it is installed, whether that Wine
// has its 32-bit part, and whether the Wine prefix resolves the launch's drive letters as Skarnhold does;
// or, with a Linux engine chosen, that engine.
Host_Facts Probe_Host(const Main_Form& form);

// Every reason the match set up in the form would not start, would crash, or would differ from what was set
// up: the game folder, the maps, the bots, the teams, the chat file, the command line and the host. A pure
// function of the form, the game folder and the host; `cache` spares reading again what did not change.
QList<Finding> Check_Match(const Main_Form& form, Check_Cache& cache, const Host_Facts& host);

// The check of one window: runs after every composition and keeps the findings for the window to show.
class Match_Checker {
public:
    const QList<Finding>& run(const Main_Form& form);
    const QList<Finding>& findings() const { return findings_; }
    Check_Cache& cache() { return cache_; }

private:
    Check_Cache cache_;
    QList<Finding> findings_;
};
