#pragma once

#include "Finding.h"

#include <QList>
#include <functional>

struct Main_Form;
struct Host_Facts;

// Whether another program holds a UDP port.
using Port_Held = std::function<bool(int port)>;

// What would keep the match from being hosted as set up: too many places for the engine, a port another
// program holds, a name or password the game would not get whole, a dedicated server with an engine that
// has no program for one. Nothing while the match is played on this computer alone.
QList<Finding> Check_Hosting(const Main_Form& form, const Host_Facts& host, const Port_Held& portHeld);
