/*
 * Parses and runs the network command words servers, join and host. Parse_Net_Command turns the
 * operands into a Net_Command. Run_Servers_Command runs a Server_Browser scan to its end in a
 * local event loop and prints the result. For host, Apply_Host_Command writes the given values
 * into the form's server settings, and Host_Join_Lines tells friends how to reach it.
 */
#include "Net_Cli.h"

#include "Main_Form.h"
#include "Server_Address.h"
#include "Server_Browser.h"
#include "SettingsStore.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

namespace {

// Counts below zero become JSON null, matching count(), which prints them as "?".
QJsonObject serverJson(const Server_Entry& server) {
    QJsonArray players;
    for (const Server_Player& player : server.status.players)
        players.append(QJsonObject{{QStringLiteral("name"), player.name},
                                   {QStringLiteral("frags"), player.frags},
                                   {QStringLiteral("ping"), player.ping}});
    const auto number = [](int n) { return n < 0 ? QJsonValue() : QJsonValue(n); };
    return QJsonObject{{QStringLiteral("address"), server.address.text()},
                       {QStringLiteral("name"), server.name},
                       {QStringLiteral("map"), server.map},
                       {QStringLiteral("game"), server.game},
                       {QStringLiteral("eraser"), server.eraser},
                       {QStringLiteral("players"), number(server.players)},
                       {QStringLiteral("maxPlayers"), number(server.maxPlayers)},
                       {QStringLiteral("ping"), number(server.ping)},
                       {QStringLiteral("answering"), server.answered},
                       {QStringLiteral("state"), server.stateText(false)},
                       {QStringLiteral("playerList"), players}};
}

// For example, players -1 and maxPlayers 16 print as "?/16".
QString count(int n) {
    return n < 0 ? QStringLiteral("?") : QString::number(n);
}

} // namespace

bool Is_Net_Command_Word(const QString& word) {
    return word == QLatin1String("servers") || word == QLatin1String("join") || word == QLatin1String("host");
}

// Each option is accepted only after the word it belongs to; anywhere else it falls to the last
// branch and fails as unexpected. A repeated --port or --name keeps the last value.
Result<Net_Command> Parse_Net_Command(const QString& word, const QStringList& operands) {
    Net_Command command;
    command.word = word;
    const auto bad = [&](const QString& why) {
        return Result<Net_Command>::failure(word + QStringLiteral(": ") + why);
    };
    for (int i = 0; i < operands.size(); ++i) {
        const QString& arg = operands[i];
        // Takes the next operand as the option's value and skips past it; a missing or empty next
        // operand counts as no value.
        const auto value = [&](QString& into) {
            if (i + 1 >= operands.size() || operands[i + 1].isEmpty())
                return false;
            into = operands[++i];
            return true;
        };
        if (word == QLatin1String("servers") && arg == QLatin1String("--players")) {
            command.players = true;
        } else if (word == QLatin1String("servers") && arg == QLatin1String("--json")) {
            command.json = true;
        } else if (word != QLatin1String("servers") && arg == QLatin1String("--wait")) {
            command.wait = true;
        } else if (word == QLatin1String("host") && arg == QLatin1String("--force")) {
            command.force = true;
        } else if (word == QLatin1String("host") && arg == QLatin1String("--dedicated")) {
            command.dedicated = true;
        } else if (word == QLatin1String("host") && arg == QLatin1String("--port")) {
            QString text;
            bool ok = false;
            // With no value, ok stays false, so one message covers a missing, non-numeric or
            // out-of-range port: "--port 70000" fails, "--port 5000" passes.
            const int port = value(text) ? text.toInt(&ok) : 0;
            if (!ok || port < 1 || port > 65535)
                return bad(QStringLiteral("--port needs a number from 1 to 65535"));
            command.port = port;
        } else if (word == QLatin1String("host") && arg == QLatin1String("--name")) {
            if (!value(command.name))
                return bad(QStringLiteral("--name needs a value"));
            command.nameGiven = true;
        } else if (word == QLatin1String("join") && !arg.startsWith(u'-') && command.address.isEmpty()) {
            const auto address = Parse_Server_Address(arg);
            if (!address)
                return bad(address.error());
            command.address = address.value().text();
        } else {
            return bad(QStringLiteral("unexpected argument \"%1\"").arg(arg));
        }
    }
    if (word == QLatin1String("join") && command.address.isEmpty())
        return bad(QStringLiteral("the server's ADDRESS is missing"));
    return command;
}

// Exits with 2 when the scan targets cannot be read from the environment and with 1 when the scan
// cannot start; otherwise it exits with 0, even if no server answered.
int Run_Servers_Command(const SettingsStore& store, const Net_Command& command, QTextStream& out,
                        QTextStream& err) {
    const auto targets = Scan_Targets(QProcessEnvironment::systemEnvironment());
    if (!targets) {
        err << "skarnhold: " << targets.error() << Qt::endl;
        return 2;
    }
    Server_Browser browser;
    QEventLoop loop;
    QObject::connect(&browser, &Server_Browser::finished, &loop, &QEventLoop::quit);
    // Scans the environment's targets plus the addresses in the store's address book.
    const Status started = browser.scan(targets.value() + Read_Address_Book(store));
    if (!started.ok()) {
        err << "skarnhold: " << started.error() << Qt::endl;
        return 1;
    }
    // If the scan is already over, its quit came before exec and has no effect, so starting the
    // loop then would wait forever.
    if (browser.scanning())
        loop.exec();
    if (command.json) {
        QJsonArray servers;
        for (const Server_Entry& server : browser.servers())
            servers.append(serverJson(server));
        out << QJsonDocument(QJsonObject{{QStringLiteral("servers"), servers},
                                         {QStringLiteral("ignoredDatagrams"), browser.ignored()}})
                   .toJson(QJsonDocument::Indented)
            << Qt::flush;
        return 0;
    }
    for (const Server_Entry& server : browser.servers()) {
        const QString state = server.stateText(false);
        // A server that answered shows its ping in the last column; one that did not shows its
        // state text there.
        out << server.address.text() << '\t' << server.name << '\t' << server.map << '\t' << server.game
            << '\t' << count(server.players) << '/' << count(server.maxPlayers) << '\t'
            << (server.answered ? QString::number(server.ping) : state) << '\n';
        if (command.players)
            for (const Server_Player& player : server.status.players)
                out << "\tplayer\t" << player.frags << '\t' << player.ping << '\t' << player.name << '\n';
    }
    out.flush();
    // The count of ignored datagrams goes to err after the list, so out carries only server and
    // player lines.
    if (browser.ignored() > 0)
        err << "skarnhold: ignored " << browser.ignored()
            << " datagrams that were no answer (foreign, cut short or too large)" << Qt::endl;
    return 0;
}

// Only the mode is always set; port 0 and nameGiven false leave the stored port and name as they
// are.
void Apply_Host_Command(Main_Form& form, const Net_Command& command) {
    form.Server.mode = command.dedicated ? Play_Mode::Dedicated : Play_Mode::Listen;
    if (command.port > 0)
        form.Server.port = command.port;
    if (command.nameGiven)
        form.Server.name = command.name;
}

QStringList Host_Join_Lines(const Main_Form& form, const QStringList& lanAddresses) {
    QStringList lines;
    // With no LAN address, the loopback address is used, so there is always at least one join
    // line.
    const QStringList addresses =
        lanAddresses.isEmpty() ? QStringList{QStringLiteral("127.0.0.1")} : lanAddresses;
    for (const QString& address : addresses)
        lines << QStringLiteral("Friends join with: connect %1:%2").arg(address).arg(form.Server.port);
    if (form.Server.mode == Play_Mode::Listen)
        lines << QStringLiteral("This computer's firewall must let UDP on port %1 through.")
                     .arg(form.Server.port);
    return lines;
}
