#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

class SettingsStore;
struct Main_Form;

// The command words for playing with friends, with what follows them:
//   servers [--players] [--json]
//   join ADDRESS [--wait]
//   host [--dedicated] [--port N] [--name TEXT] [--wait] [--force]
struct Net_Command {
    QString word; // "servers", "join" or "host"
    bool players = false;
    bool json = false;
    QString address;
    bool dedicated = false;
    int port = 0; // 0: the stored port
    QString name; // empty: the stored name
    bool nameGiven = false;
    bool wait = false;
    bool force = false; // host: start even when the match check finds problems
};

bool Is_Net_Command_Word(const QString& word);
// Reads the operands after the command word; fails with the message for standard error.
Result<Net_Command> Parse_Net_Command(const QString& word, const QStringList& operands);

// "servers": scans as the Find Games view does and prints one server a line, tab-separated: address, name,
// map, game, players/maximum, ping in ms (or "not answering"); --players adds a line per player after
// its server ("\tplayer\tFRAGS\tPING\tNAME"); --json prints one JSON document instead.
int Run_Servers_Command(const SettingsStore& store, const Net_Command& command, QTextStream& out,
                        QTextStream& err);

// Makes the saved setup a server for this run only (the stored setup is put back by Forget_Host_Overrides):
// a listen server, or dedicated, with the port and name given.
void Apply_Host_Command(Main_Form& form, const Net_Command& command);

// The lines a host prints once the server started: "Friends join with: connect ADDRESS:PORT" for each LAN
// address (the loopback address when the computer has none), and for a listen server the firewall note.
QStringList Host_Join_Lines(const Main_Form& form, const QStringList& lanAddresses);
