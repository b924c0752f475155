#pragma once

#include <QHostAddress>

// Whether another program holds the UDP `port` at `address`: a bind there without sharing fails. The
// server binds every address, so that is what the match check tries.
bool Udp_Port_Held(quint16 port, const QHostAddress& address = QHostAddress(QHostAddress::AnyIPv4));
