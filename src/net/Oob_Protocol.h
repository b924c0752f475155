#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The game's out-of-band datagrams: four bytes 0xFF, then text. The engine never sends more than 1400
// bytes in one; a larger datagram is no reply of a game server.
constexpr qsizetype Oob_Largest = 1400;
constexpr quint16 Default_Server_Port = 27910;

// An out-of-band datagram carrying `text` ("info 34", "status", "ping").
QByteArray Oob_Packet(QByteArrayView text);

// The answer to "info 34": the server's name, its map, how many play and how many may.
struct Server_Info {
    QString name;
    QString map;
    int players = 0;
    int maxPlayers = 0;
    bool operator==(const Server_Info&) const = default;
};

// One connected player of a "status" reply. The engine lists connected clients only, so the add-on's bots
// are never among them.
struct Server_Player {
    int frags = 0;
    int ping = 0;
    QString name;
    bool operator==(const Server_Player&) const = default;
};

// The answer to "status": the server's settings in the order sent, and its players.
struct Server_Status {
    QList<QPair<QString, QString>> settings;
    QList<Server_Player> players;
    QString value(const QString& key) const;
    bool operator==(const Server_Status&) const = default;
};

// What a datagram received by the scan is.
enum class Reply_Kind {
    Info,          // "info\n" and one server line
    Wrong_Version, // "info\n<name>: wrong version\n": a server of another protocol
    Status,        // "print\n", the settings line, and a line per player
    Foreign,       // not an out-of-band datagram, or one that is no answer to the scan
    Cut,           // a known answer that ends before it is whole
    Oversized,     // more than Oob_Largest bytes
};

struct Reply {
    Reply_Kind kind = Reply_Kind::Foreign;
    Server_Info info;     // Info; Wrong_Version fills the name only
    Server_Status status; // Status
};

// Reads one received datagram strictly: anything that is not exactly an answer in the engine's format is
// Foreign, Cut or Oversized, never half read.
Reply Parse_Reply(QByteArrayView datagram);

// The "status" text after "print\n": the settings line and the player lines. Nothing when it is not whole.
std::optional<Server_Status> Parse_Status_Text(QByteArrayView text);

// Whether the server runs the Eraser Bot add-on, by its "gamename" or "game" setting.
bool Is_Eraser_Server(const Server_Status& status);
