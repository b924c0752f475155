// Finding games: a scan of 64 stand-in servers on 127.0.0.1 lists them all within 50 ms of the slowest
// reply, and reading 10,000 status replies costs at most twice splitting them at "\" and line ends.

#include "BenchSupport.h"
#include "Oob_Protocol.h"
#include "Server_Browser.h"
#include "StandinServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Server i's reply: backslash-separated settings and three player lines, two of them carrying i,
// so each of the 10,000 replies differs.
QByteArray statusReply(int i) {
    return StandinServer::statusReply(
        "\\cheats\\0\\deathmatch\\1\\dmflags\\16\\fraglimit\\0\\gamename\\eraser\\hostname\\Server " +
            QByteArray::number(i) +
            "\\mapname\\q2dm1\\maxclients\\16\\maxspectators\\4\\needpass\\0\\protocol\\34\\timelimit\\20",
        {"12 40 \"Kit\"", "3 110 \"Two Words\"", "-1 999 \"Player " + QByteArray::number(i) + "\""});
}

// The floor of reading a reply: its pieces between backslashes and line ends, each kept.
qsizetype splitOnly(const QByteArray& reply) {
    // Cuts at every backslash and newline, keeping empty pieces, and returns how many there are.
    QList<QByteArray> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < reply.size(); ++i)
        if (reply[i] == '\\' || reply[i] == '\n') {
            pieces.append(reply.mid(start, i - start));
            start = i + 1;
        }
    pieces.append(reply.mid(start));
    return pieces.size();
}

bool benchScan() {
    constexpr int Servers = 64;
    QElapsedTimer clock;
    std::vector<std::unique_ptr<StandinServer>> servers;
    QList<Server_Address> targets;
    double lastReplyMs = 0;
    for (int i = 0; i < Servers; ++i) {
        auto server = std::make_unique<StandinServer>();
        // Each server keeps the latest time since clock.start at which a status reply went out;
        // the largest is the scan's floor.
        server->sentStatus = [&] { lastReplyMs = std::max(lastReplyMs, double(clock.nsecsElapsed()) / 1e6); };
        server->info = StandinServer::infoReply("Server " + QByteArray::number(i), "q2dm1", 3, 16);
        server->status = statusReply(i);
        targets.append({QStringLiteral("127.0.0.1"), server->port()});
        servers.push_back(std::move(server));
    }
    std::vector<double> listed, slowest;
    bool allListed = true;
    // 15 scans, each with a new browser, lastReplyMs reset and the clock restarted just before
    // scanning.
    for (int run = 0; run < 15; ++run) {
        Server_Browser browser;
        QEventLoop loop;
        double finishedMs = 0;
        QObject::connect(&browser, &Server_Browser::finished, &loop, [&] {
            finishedMs = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        });
        lastReplyMs = 0;
        clock.start();
        // A scan that cannot start makes the whole benchmark fail at once.
        if (!browser.scan(targets, 1500).ok())
            return false;
        // If finished never arrives, this ends the loop after 5 seconds and finishedMs stays 0 for
        // that scan.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        int answered = 0;
        for (const Server_Entry& entry : browser.servers())
            answered += entry.answered ? 1 : 0;
        allListed = allListed && answered == Servers;
        listed.push_back(finishedMs);
        slowest.push_back(lastReplyMs);
    }
    // The median finish time stands in for medianMs and the median slowest reply for floorMs; with
    // the slowest reply at 10 ms the target is (10 + 50) / 10 = 6.0, met by finishing within 60
    // ms.
    const bench::Comparison c{bench::median(listed), bench::median(slowest)};
    // Listed within 50 ms of the slowest reply, told as the ratio the line reports.
    const double target = (c.floorMs + 50.0) / c.floorMs;
    if (!allListed)
        std::printf("scan of 64 servers: not every server was listed\n");
    return bench::report("scan of 64 servers (listed vs slowest reply)", c, target) && allListed;
}

bool benchParse() {
    QList<QByteArray> replies;
    for (int i = 0; i < 10000; ++i)
        replies.append(statusReply(i));
    // Volatile, so the parse results are not discarded.
    volatile qsizetype sink = 0;
    const bench::Comparison c = bench::compare(
        15,
        [&] {
            for (const QByteArray& reply : replies)
                sink = sink + Parse_Reply(reply).status.settings.size();
        },
        [&] {
            for (const QByteArray& reply : replies)
                sink = sink + splitOnly(reply);
        });
    return bench::report("read 10,000 status replies", c, 2.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool scan = benchScan();
    const bool parse = benchParse();
    // Unlike the other benchmarks this does not consult the quick mode: a missed target always
    // exits 1.
    return scan && parse ? 0 : 1;
}
