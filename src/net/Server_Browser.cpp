/*
 * Runs a non-blocking server scan over one UDP socket. scan resets everything and asks numeric
 * targets at once. It also starts host-name lookups, whose addresses are asked only if that scan
 * is still current. readPending hands each datagram to take, which parses it and merges it into
 * the matching entry, creating entries for servers that answer a broadcast. servers_, hosts_ and
 * statusSentAt_ are parallel lists that only entryFor grows, so one index names one server in all
 * three. A scan ends through finishIfDone once nothing more is awaited, or through the timer.
 */
#include "Server_Browser.h"

#include <QHostInfo>
#include <QNetworkDatagram>

QString Server_Entry::stateText(bool scanning) const {
    if (wrongVersion)
        return QStringLiteral("wrong version");
    if (!answered)
        return scanning ? QStringLiteral("asking...") : QStringLiteral("not answering");
    return {};
}

Server_Browser::Server_Browser(QObject* parent) : QObject(parent) {
    // Single-shot, so the timeout ends a scan once; scan starts it again.
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, &Server_Browser::finish);
    connect(&socket_, &QUdpSocket::readyRead, this, &Server_Browser::readPending);
}

int Server_Browser::entryFor(const QHostAddress& host, quint16 port, bool create) {
    for (int i = 0; i < servers_.size(); ++i)
        if (hosts_[i].isEqual(host, QHostAddress::TolerantConversion) && servers_[i].address.port == port)
            return i;
    if (!create)
        return -1;
    Server_Entry entry;
    entry.address = {host.toString(), port};
    servers_.append(entry);
    hosts_.append(host);
    // -1 means no status was asked of this entry, so take refuses a status from it.
    statusSentAt_.append(-1);
    return int(servers_.size() - 1);
}

void Server_Browser::ask(const QHostAddress& host, quint16 port, bool status) {
    socket_.writeDatagram(Oob_Packet("info 34"), host, port);
    // An info-only ask creates no entry; the server gets one when it answers.
    if (!status)
        return;
    const int index = entryFor(host, port, true);
    statusSentAt_[index] = clock_.elapsed();
    socket_.writeDatagram(Oob_Packet("status"), host, port);
}

Status Server_Browser::scan(const QList<Server_Address>& targets, int timeoutMs) {
    // Lookups still running from an earlier scan carry the old generation and are dropped when
    // they return.
    ++generation_;
    servers_.clear();
    hosts_.clear();
    statusSentAt_.clear();
    ignored_ = 0;
    ignoredByKind_.clear();
    broadcasting_ = false;
    pendingLookups_ = 0;
    // The socket stays bound between scans, on a port the system picks.
    if (socket_.state() != QAbstractSocket::BoundState &&
        !socket_.bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        return Status::failure(QStringLiteral("Cannot open a network socket to look for games: ") +
                               socket_.errorString());
    scanning_ = true;
    clock_.start();
    timeout_.start(timeoutMs);
    for (const Server_Address& target : targets) {
        const QHostAddress numeric(target.host);
        if (!numeric.isNull()) {
            const bool broadcast = numeric == QHostAddress(QHostAddress::Broadcast);
            // A broadcast keeps the scan open until the timeout, since there is no telling how
            // many servers will answer.
            broadcasting_ = broadcasting_ || broadcast;
            ask(numeric, target.port, !broadcast);
            continue;
        }
        // A name in the address book: looked up without waiting, shown as asked under its name meanwhile.
        ++pendingLookups_;
        const int generation = generation_;
        QHostInfo::lookupHost(target.host, this, [this, target, generation](const QHostInfo& info) {
            if (generation != generation_ || !scanning_)
                return;
            --pendingLookups_;
            // Only the first IPv4 address is asked; a name with none just counts as looked up.
            for (const QHostAddress& address : info.addresses()) {
                if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                    ask(address, target.port, true);
                    Q_EMIT changed();
                    return;
                }
            }
            finishIfDone();
        });
    }
    Q_EMIT changed();
    // When every target is already settled, as with an empty list, the scan finishes before scan
    // returns.
    finishIfDone();
    return Status::success();
}

void Server_Browser::readPending() {
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_.receiveDatagram(Oob_Largest + 1);
        // Datagrams arriving outside a scan are still read, so they do not pile up, but they are
        // dropped.
        if (!scanning_)
            continue;
        // Read one byte past the largest the engine sends, so a larger datagram shows as oversized.
        take(datagram.senderAddress(), quint16(datagram.senderPort()), datagram.data());
    }
    finishIfDone();
}

void Server_Browser::take(const QHostAddress& from, quint16 port, const QByteArray& datagram) {
    const Reply reply = Parse_Reply(datagram);
    switch (reply.kind) {
    case Reply_Kind::Foreign:
    case Reply_Kind::Cut:
    case Reply_Kind::Oversized:
        ++ignored_;
        ++ignoredByKind_[reply.kind];
        return;
    case Reply_Kind::Info:
    case Reply_Kind::Wrong_Version: {
        const int existing = entryFor(from, port, false);
        const int index = existing >= 0 ? existing : entryFor(from, port, true);
        Server_Entry& entry = servers_[index];
        entry.name = reply.info.name;
        if (reply.kind == Reply_Kind::Wrong_Version) {
            entry.wrongVersion = true;
        } else {
            // A status reply sets the map and the player count too, so an info reply arriving
            // after it leaves them alone; players stays -1 only until either is known.
            if (entry.map.isEmpty())
                entry.map = reply.info.map;
            if (entry.players < 0)
                entry.players = reply.info.players;
            entry.maxPlayers = reply.info.maxPlayers;
        }
        // A server found by the broadcast is asked for its status now.
        if (existing < 0 && reply.kind == Reply_Kind::Info)
            ask(from, port, true);
        Q_EMIT changed();
        return;
    }
    case Reply_Kind::Status: {
        const int index = entryFor(from, port, false);
        // A status nobody asked for is no answer to this scan.
        if (index < 0 || statusSentAt_[index] < 0) {
            ++ignored_;
            ++ignoredByKind_[Reply_Kind::Foreign];
            return;
        }
        Server_Entry& entry = servers_[index];
        entry.answered = true;
        // A status sent at 120 ms on clock_ and answered at 165 ms gives a ping of 45.
        entry.ping = int(clock_.elapsed() - statusSentAt_[index]);
        entry.status = reply.status;
        const Server_Status& s = reply.status;
        if (!s.value(QStringLiteral("hostname")).isEmpty())
            entry.name = s.value(QStringLiteral("hostname"));
        if (!s.value(QStringLiteral("mapname")).isEmpty())
            entry.map = s.value(QStringLiteral("mapname"));
        entry.game = !s.value(QStringLiteral("gamename")).isEmpty() ? s.value(QStringLiteral("gamename"))
                                                                    : s.value(QStringLiteral("game"));
        entry.eraser = Is_Eraser_Server(s);
        entry.players = int(s.players.size());
        bool ok = false;
        // A missing or non-numeric "maxclients" keeps the info reply's maximum.
        const int max = s.value(QStringLiteral("maxclients")).toInt(&ok);
        if (ok)
            entry.maxPlayers = max;
        Q_EMIT changed();
        return;
    }
    }
}

void Server_Browser::finishIfDone() {
    if (!scanning_ || broadcasting_ || pendingLookups_ > 0)
        return;
    for (const Server_Entry& entry : servers_)
        if (!entry.answered && !entry.wrongVersion)
            return;
    finish();
}

void Server_Browser::finish() {
    // Both the timer and finishIfDone lead here, so a second call does nothing.
    if (!scanning_)
        return;
    scanning_ = false;
    timeout_.stop();
    Q_EMIT changed();
    Q_EMIT finished();
}
