/*
 * Stops a server on this computer by asking the game to quit and, if it has not quit in time,
 * ending its program, while watching the port for the result. stop sends the remote-console quit
 * and a first "status", then the timer calls poll. Each poll reads the replies, ends the program
 * once endProgramAfterMs has passed with it still running, gives up after giveUpAfterMs and
 * otherwise sends the next "status". stopped is emitted at a poll where no status was answered and
 * the program no longer runs.
 */
#include "Server_Stopper.h"

#include "Oob_Protocol.h"

#include <QNetworkDatagram>

namespace {

QByteArray quitPacket(const QString& key) {
    return Oob_Packet(QByteArray("rcon ") + key.toLatin1() + QByteArray(" quit"));
}

} // namespace

Server_Stopper::Server_Stopper(QObject* parent) : QObject(parent) {
    connect(&timer_, &QTimer::timeout, this, &Server_Stopper::poll);
    connect(&socket_, &QUdpSocket::readyRead, this, &Server_Stopper::readPending);
}

void Server_Stopper::askToQuit(quint16 port, const QString& key) {
    if (key.isEmpty())
        return;
    // A throwaway socket: the quit is sent and nothing waits for a reply.
    QUdpSocket socket;
    socket.writeDatagram(quitPacket(key), QHostAddress(QHostAddress::LocalHost), port);
}

void Server_Stopper::stop(quint16 port, const QString& key, std::function<bool()> running,
                          std::function<void()> endProgram, Stop_Timing timing) {
    port_ = port;
    running_ = std::move(running);
    endProgram_ = std::move(endProgram);
    timing_ = timing;
    programEnded_ = false;
    answered_ = false;
    if (socket_.state() != QAbstractSocket::BoundState)
        socket_.bind(QHostAddress(QHostAddress::LocalHost), 0);
    const QHostAddress host(QHostAddress::LocalHost);
    // Without a key the game cannot be asked; its program is ended at once.
    if (key.isEmpty()) {
        programEnded_ = true;
        endProgram_();
    } else {
        socket_.writeDatagram(quitPacket(key), host, port_);
    }
    // Sent in both cases, so the first poll already knows whether the server answers.
    socket_.writeDatagram(Oob_Packet("status"), host, port_);
    clock_.start();
    timer_.start(timing_.pollMs);
}

void Server_Stopper::readPending() {
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_.receiveDatagram();
        if (datagram.senderPort() != port_)
            continue;
        const Reply reply = Parse_Reply(datagram.data());
        // A status without settings does not count as the server answering.
        if (reply.kind == Reply_Kind::Status && !reply.status.settings.isEmpty())
            answered_ = true;
    }
}

void Server_Stopper::poll() {
    readPending();
    const bool answering = answered_;
    const bool running = running_();
    if (!answering && !running) {
        finish();
        Q_EMIT stopped();
        return;
    }
    const qint64 elapsed = clock_.elapsed();
    if (elapsed >= timing_.giveUpAfterMs) {
        finish();
        Q_EMIT stillRunning(
            answering ? QStringLiteral("The server on port %1 still answers, so the game still runs. Type "
                                       "\"quit\" into its console to end it.")
                            .arg(port_)
                      : QStringLiteral("The server on port %1 no longer answers, but the program that "
                                       "ran it has not ended.")
                            .arg(port_));
        return;
    }
    // With the default timing, polls come every 500 ms, the program is ended at the poll near 3000
    // ms and the stopper gives up near 10000 ms.
    if (running && !programEnded_ && elapsed >= timing_.endProgramAfterMs) {
        programEnded_ = true;
        endProgram_();
    }
    // Cleared before each query, so the next poll sees only answers to this one.
    answered_ = false;
    socket_.writeDatagram(Oob_Packet("status"), QHostAddress(QHostAddress::LocalHost), port_);
}

void Server_Stopper::finish() {
    timer_.stop();
    // The callbacks are dropped so nothing the caller gave is kept once stopping ends.
    running_ = {};
    endProgram_ = {};
}
