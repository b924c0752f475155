#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

struct Main_Form;
struct Server_Setup;

// The bots the match brings: the bot number, the checked bots, or in teamplay the places of every team.
int Match_Bots(const Main_Form& form);

// The server's places: maxclients holds every bot, every human expected and one to spare; the add-on keeps
// bot_free_clients places free for humans, dropping its lowest-scoring bot when they run out.
struct Server_Slots {
    int maxClients = 0;
    int freeClients = 0;
};
Server_Slots Server_Slots_For(const Main_Form& form);

// The places told to the player: "4: 1 bot, 2 humans and one to spare; 2 kept free for humans".
QString Server_Slots_Text(const Main_Form& form);
// The bots and humans a server's places are for: "1 bot, 2 humans".
QString Slot_Holders_Text(int bots, int humans);

// Why `value`, the server setting `what` ("server name", "password"), would not reach the game as typed
// when written `set KEY "value"` into launcher.cfg and kept as a server setting; empty when it would.
QString Server_Value_Problem(const QString& what, const QString& value);

// The match line made a server's: the add-on's free places for the humans, the places and port (and the
// dedicated switch), which the engine reads only from its command line. "+set gamedir eraser" is left
// out, since the engine sets gamedir from game itself and the Windows game stops at more than 50 words.
// Fails, saying why, when a setting would not arrive whole.
Result<QString> Server_Command_Line(const Main_Form& form, const QString& matchLine);

// The lines launcher.cfg adds for a server: name, password and announcement, quoted so that blanks arrive,
// and the remote-console key that lets Stop Server end the game (none when `stopKey` is empty).
QStringList Server_Config_Lines(const Server_Setup& server, const QString& stopKey);

// A new remote-console key: 20 random letters and digits, which the console reads as one word.
QString New_Server_Stop_Key();

// The line that joins the server at `address` ("host:port") with the engine the player uses.
QString Join_Command_Line(const Main_Form& form, const QString& address);

// Starts the client on `address` through the launch plan, log and watch of a match; whatever keeps it
// from starting is told to the user.
void Join_Server(Main_Form& form, const QString& address);

// The line that friends type into the game's console to join: "connect 192.168.1.20:27910".
QString Connect_Line(const QString& hostAddress, int port);
