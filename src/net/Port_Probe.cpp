/*
 * Tells whether a UDP port is held by trying to bind it without sharing.
 */
#include "Port_Probe.h"

#include <QUdpSocket>

bool Udp_Port_Held(quint16 port, const QHostAddress& address) {
    QUdpSocket socket;
    if (socket.bind(address, port, QAbstractSocket::DontShareAddress))
        return false;
    return socket.error() == QAbstractSocket::AddressInUseError;
}
