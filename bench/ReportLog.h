#pragma once

// A console log of a long evening of matches, as the game writes one: level banners, entries, obituaries of
// every kind, chat, item pick-ups and engine lines, to `bytes` in size.

#include <QByteArray>

inline QByteArray consoleLog(qsizetype bytes) {
    const char* const names[] = {"Player", "Bob", "Bob Jr", "Anna Lee", "Major", "Rat Bastard"};
    const char* const lines[] = {"%1 was railed by %2",
                                 "%1 ate %2's rocket",
                                 "%1 was melted by %2's hyperblaster",
                                 "%1: you are next, %2",
                                 "%1 cratered.",
                                 "Loading models/weapons/g_rail/tris.md2",
                                 "%1 was blown away by %2's super shotgun",
                                 "%1 picked up the Quad Damage near %2",
                                 "%1 died.",
                                 "ERROR: server frame overran"};
    QByteArray log;
    int n = 0;
    while (log.size() < bytes) {
        if (n % 4000 == 0) {
            log += "\n\n\x1d\x1e\x1e\x1e\x1f\n\n\x02The Edge\n";
            for (const char* name : names)
                log += QByteArray(name) + " entered the game\n";
        }
        QByteArray line = lines[n % 10];
        line.replace("%1", names[n % 6]).replace("%2", names[(n / 6 + 1 + n % 6) % 6]);
        log += line + "\r\n";
        ++n;
    }
    return log;
}
