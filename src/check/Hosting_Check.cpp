/*
 * Checks that the match could be hosted as set up: room in the engine's client table, a server
 * name and password the game keeps whole, a free UDP port and a dedicated-server program. Local
 * play returns no findings. Every finding but the dedicated-server warning is an error, added
 * through one local lambda, and an empty portHeld function skips the port test.
 */
#include "Hosting_Check.h"

#include "Hosting.h"
#include "Main_Form.h"
#include "Match_Check.h"

namespace {

// The engine's client table; a larger maxclients is cut down to it.
constexpr int MostClients = 256;

} // namespace

QList<Finding> Check_Hosting(const Main_Form& form, const Host_Facts& host, const Port_Held& portHeld) {
    QList<Finding> findings;
    const Server_Setup& server = form.Server;
    if (server.mode == Play_Mode::Local)
        return findings;
    const auto error = [&](FixPage page, const QString& message) {
        findings.append({Severity::Error, message, page});
    };
    const int bots = Match_Bots(form);
    const Server_Slots slots = Server_Slots_For(form);
    // maxClients is Server_Slots_For's count; 257 or more exceeds the table and is an error on
    // Game Style.
    if (slots.maxClients > MostClients)
        error(FixPage::GameStyle,
              QStringLiteral(
                  "The server would need %1 places (%2 and one to spare), and the game holds at most %3")
                  .arg(slots.maxClients)
                  .arg(Slot_Holders_Text(bots, server.humans))
                  .arg(MostClients));
    // The server name and password are tested in turn, and each non-empty answer becomes its own
    // error.
    for (const auto& [what, value] : {std::pair{QStringLiteral("server name"), server.name},
                                      std::pair{QStringLiteral("password"), server.password}})
        if (QString problem = Server_Value_Problem(what, value); !problem.isEmpty()) {
            problem.chop(1); // findings are told without a full stop
            error(FixPage::GameConfig, problem);
        }
    // While a game Skarnhold started still runs, the port is most likely that game's own server.
    if (portHeld && portHeld(server.port))
        error(FixPage::GameConfig,
              form.Games_Running > 0
                  ? QStringLiteral("UDP port %1 is held, by the game already started or by another program, "
                                   "so a new server cannot use it: stop that server or choose another port")
                        .arg(server.port)
                  : QStringLiteral("Another program holds UDP port %1, so the server cannot use it: end that "
                                   "program or choose another port")
                        .arg(server.port));
    // A native engine without a dedicated program draws only a warning, because the server may
    // still start with the set command.
    if (server.mode == Play_Mode::Dedicated && host.native && host.engine.noDedicatedProgram)
        findings.append({Severity::Warning,
                         QStringLiteral("Skarnhold knows no dedicated server program of %1, so it is started "
                                        "with +set dedicated 1, which not every engine honours")
                             .arg(host.engine.program),
                         FixPage::QuakeConfig});
    // Errors and warnings are returned in the order their checks ran.
    return findings;
}
