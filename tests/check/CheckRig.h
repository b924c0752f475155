#pragma once

#include "Bots_Cfg.h"
#include "ComposeRig.h"
#include "GameFiles.h"
#include "Match_Check.h"

// A complete game folder at C:\Quake2 that gives no finding: a 32-bit quake2.exe, the add-on with its game
// library, baseq2 with pak0.pak, the map to play loose and a rotation map only in the pak, one bot model on
// disk and one in the pak, and a chat file; the window set to deathmatch with random bots on map q2dm1.
struct CheckRig : ComposeRig {
    Check_Cache cache;
    Host_Facts host = [] {
        Host_Facts wine;
        wine.runner = QStringLiteral("wine");
        return wine;
    }();

    CheckRig() {
        c.write(QStringLiteral("C:\\Quake2\\quake2.exe"), makeProgram(0x14c));
        c.write(QStringLiteral("C:\\Quake2\\eraser\\gamex86.dll"), makeProgram(0x14c));
        c.write(QStringLiteral("C:\\Quake2\\eraser\\pak0.pak"), makePak({"maps/ctf1.bsp"}));
        c.write(QStringLiteral("C:\\Quake2\\eraser\\pak2.pak"), makePak({"players/male/w_bfg.md2"}));
        c.write(QStringLiteral("C:\\Quake2\\baseq2\\pak0.pak"),
                makePak({"maps/base1.bsp", "players/female/tris.md2", "players/female/athena.pcx"}));
        c.write(QStringLiteral("C:\\Quake2\\baseq2\\maps\\q2dm1.bsp"), "IBSP");
        c.write(QStringLiteral("C:\\Quake2\\baseq2\\players\\male\\tris.md2"), "IDP2");
        c.write(QStringLiteral("C:\\Quake2\\baseq2\\players\\male\\grunt.pcx"), "P");
        writeBots({"\"Ranger\"     \"male/grunt\"        1 2 3 4 0 0 20",
                   "\"Blade\"      \"female/athena\"     1 2 3 7 0 0 20"});
        writeChat(3);
        c.write(QStringLiteral("C:\\Quake2\\eraser\\maps.txt"), "q2dm1\r\nbase1\r\n");
        f.SMap_Option.setValue(true);
        showMaps({QStringLiteral("q2dm1")}, 0);
        compose();
    }

    // bots.cfg with these bot lines after "[bots]" (so the first bot is on line 2), loaded into the window.
    void writeBots(const QStringList& botLines, const QStringList& teamLines = {}) {
        QStringList lines{QStringLiteral("[bots]")};
        lines << botLines << QStringLiteral("[teams]") << teamLines << QStringLiteral("[view weapons]");
        c.write(QStringLiteral("C:\\Quake2\\eraser\\bots.cfg"),
                lines.join(QStringLiteral("\r\n")).toLatin1());
        Get_Eraser_Bots(f);
    }

    // chat.txt with one category, "Greetings", of `phrases` phrases on lines 3 on.
    void writeChat(int phrases) {
        QByteArray chat("# chat of the test\r\n-- Greetings\r\n");
        for (int i = 0; i < phrases; ++i)
            chat += "Hello number " + QByteArray::number(i + 1) + "\r\n";
        c.write(QStringLiteral("C:\\Quake2\\eraser\\chat.txt"), chat);
    }

    void compose() { Compose_Command_Line(f); }
    QList<Finding> check() { return Check_Match(f, cache, host); }
};
