#pragma once

#include "Oob_Protocol.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

// A game server as the scan meets it, on 127.0.0.1 only: answers "info 34" and "status" with the bytes
// given, and can add extra datagrams (cut, oversized, foreign) before its answers.
class StandinServer : public QObject {
public:
    explicit StandinServer(quint16 port = 0) {
        bound = socket.bind(QHostAddress(QHostAddress::LocalHost), port);
        port_ = socket.localPort();
        connect(&socket, &QUdpSocket::readyRead, this, [this] { answer(); });
    }
    quint16 port() const { return port_; }
    // The game quits: its port answers no more.
    void close() { socket.close(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    // The replies in the engine's formats.
    static QByteArray infoReply(const QByteArray& name, const QByteArray& map, int players, int max) {
        return Oob_Packet("info\n" + QByteArray(name).rightJustified(16, ' ') + ' ' +
                          QByteArray(map).rightJustified(8, ' ') + ' ' +
                          QByteArray::number(players).rightJustified(2, ' ') + '/' +
                          QByteArray::number(max).rightJustified(2, ' ') + '\n');
    }
    static QByteArray statusReply(const QByteArray& settings, const QList<QByteArray>& players) {
        QByteArray text = "print\n" + settings + '\n';
        for (const QByteArray& player : players)
            text += player + '\n';
        return Oob_Packet(text);
    }

    QByteArray info;         // empty: "info 34" goes unanswered, as with maxclients 1
    QByteArray status;       // empty: "status" goes unanswered
    QList<QByteArray> extra; // sent before each answer
    int delayMs = 0;
    std::function<void()> sentStatus;                // runs once a status reply is sent
    std::function<void(const QByteArray&)> received; // runs for every datagram, before it is answered
    int queries = 0;
    bool bound = false;

private:
    void answer() {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram query = socket.receiveDatagram();
            ++queries;
            const QByteArray text = query.data();
            if (received)
                received(text);
            if (socket.state() != QAbstractSocket::BoundState)
                return;
            QByteArray reply;
            if (text == Oob_Packet("info 34"))
                reply = info;
            else if (text == Oob_Packet("status"))
                reply = status;
            if (reply.isEmpty())
                continue;
            const QHostAddress to = query.senderAddress();
            const quint16 port = quint16(query.senderPort());
            auto send = [this, reply, to, port] {
                for (const QByteArray& datagram : extra)
                    socket.writeDatagram(datagram, to, port);
                socket.writeDatagram(reply, to, port);
                if (reply == status && sentStatus)
                    sentStatus();
            };
            if (delayMs > 0)
                QTimer::singleShot(delayMs, this, send);
            else
                send();
        }
    }
    QUdpSocket socket;
    quint16 port_ = 0;
};
