#pragma once

#include "Oob_Protocol.h"
#include "Result.h"
#include "Server_Address.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

// One server the scan knows of: a target it asked by address, or one that answered a broadcast.
struct Server_Entry {
    Server_Address address; // the address that answers (numeric once known)
    QString name;           // the info reply's name, else the status's "hostname"
    QString map;
    QString game; // "gamename", else "game"; empty for the game's own
    int players = -1;
    int maxPlayers = -1;
    int ping = -1; // milliseconds from our "status" to its reply; -1 until it answers
    bool answered = false;
    bool wrongVersion = false;
    bool eraser = false;
    Server_Status status;
    // What the list's state column says: "not answering" after the timeout, "wrong version", or empty.
    QString stateText(bool scanning) const;
};

// Finds servers with the game's out-of-band queries, without ever blocking: every answer arrives through
// the event loop. A target is asked "info 34" and "status"; a broadcast target only "info 34", and each
// server that answers it is then asked "status". A server silent for the timeout is "not answering".
class Server_Browser : public QObject {
    Q_OBJECT
public:
    explicit Server_Browser(QObject* parent = nullptr);

    // Starts a scan of `targets` (the scan targets and the address book), forgetting the last one's
    // servers. Fails when no socket can be opened.
    Status scan(const QList<Server_Address>& targets, int timeoutMs = 1500);
    bool scanning() const { return scanning_; }
    const QList<Server_Entry>& servers() const { return servers_; }
    // The datagrams of this scan that were no answer (foreign, cut or oversized), ignored.
    int ignored() const { return ignored_; }
    const QMap<Reply_Kind, int>& ignoredByKind() const { return ignoredByKind_; }

Q_SIGNALS:
    void changed();  // a server appeared or answered
    void finished(); // every server answered, or the timeout passed

private:
    void readPending();
    void take(const QHostAddress& from, quint16 port, const QByteArray& datagram);
    void ask(const QHostAddress& host, quint16 port, bool status);
    void finishIfDone();
    void finish();
    int entryFor(const QHostAddress& host, quint16 port, bool create);

    QUdpSocket socket_;
    QTimer timeout_;
    QElapsedTimer clock_;
    QList<Server_Entry> servers_;
    QList<QHostAddress> hosts_;  // the numeric address of each entry
    QList<qint64> statusSentAt_; // per entry, ms on clock_
    int pendingLookups_ = 0;
    bool broadcasting_ = false;
    bool scanning_ = false;
    int generation_ = 0;
    int ignored_ = 0;
    QMap<Reply_Kind, int> ignoredByKind_;
};
