#pragma once

#include "Result.h"

#include <QHostAddress>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A server's address as players write it: "192.168.1.20", "192.168.1.20:27911", "host.example:27910".
struct Server_Address {
    QString host; // as written: a numeric address or a name
    quint16 port = 27910;
    QString text() const; // "host:port"
    bool operator==(const Server_Address&) const = default;
};

// Reads "host[:port]"; the port is 1 to 65535, 27910 when left out. Fails naming the text and what is wrong.
Result<Server_Address> Parse_Server_Address(const QString& text);

// Where the scan sends its "info 34": SKARNHOLD_SCAN_TARGETS ("127.0.0.1:27910,127.0.0.1:27911") when set,
// else the broadcast address on 27910 and the three ports above it. Fails naming a target that is no
// address.
Result<QList<Server_Address>> Scan_Targets(const QProcessEnvironment& env);

// The name of the variable that replaces the scan targets.
inline const char* const Scan_Targets_Variable = "SKARNHOLD_SCAN_TARGETS";

// The address book of servers the player added, kept in the settings section "Servers" (key: the
// address, value: empty), in the order added.
class SettingsStore;
QList<Server_Address> Read_Address_Book(const SettingsStore& store);
Status Add_To_Address_Book(SettingsStore& store, const Server_Address& address);
bool Remove_From_Address_Book(SettingsStore& store, const Server_Address& address);

// The host's own IPv4 addresses that friends on the same network can reach (no loopback, no link-local),
// as the "connect" line shows them.
QStringList Lan_Addresses();
