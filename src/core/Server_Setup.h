#pragma once

#include <QString>

// How the match is played: on this computer alone, hosted for friends with the player in it (a listen
// server), or as a dedicated server with no local player. Stored as "PlayMode" 0, 1 or 2.
enum class Play_Mode { Local = 0, Listen = 1, Dedicated = 2 };

// The server's settings, stored with the other options ("ServerName", "ServerHumans", "ServerPort",
// "ServerPublic"); the password stays in the per-user store only (section "Server"), never in a preset
// or preset file that may be shared.
struct Server_Setup {
    Play_Mode mode = Play_Mode::Local;
    QString name = QStringLiteral("Skarnhold");
    int humans = 2; // human players expected, the host included when playing
    int port = 27910;
    QString password;
    bool announce = false; // "Announce on the Internet": public 1
    bool operator==(const Server_Setup&) const = default;
};

// The stored texts read back; a text that is no valid value gives the default.
Play_Mode Play_Mode_From(const QString& text);
int Server_Humans_From(const QString& text);
int Server_Port_From(const QString& text);

inline const QString Server_Section = QStringLiteral("Server");
inline const QString Server_Password_Key = QStringLiteral("Password");
