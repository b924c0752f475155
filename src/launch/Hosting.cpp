/*
 * Prepares a networked match: the number of slots from the bots of the chosen game mode, checks
 * that the server name and password reach the game intact, and the server's command line, made by
 * rewriting the match's command line. It also writes the server's launcher.cfg settings, makes a
 * random stop key, and builds the command line that joins a running server. Join_Server chains
 * Join_Command_Line, Direct_Launch_Plan and Start_Launch, showing a dialog when planning fails.
 */
#include "Hosting.h"

#include "Command_Line.h"
#include "Dialogs.h"
#include "Engine.h"
#include "FileSystem.h"
#include "Game_Console.h"
#include "Launching.h"
#include "Main_Form.h"
#include "WindowsPath.h"
#include "WineProcessStarter.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Words the engines read from their command line at most, the program's name included: the Windows game
// drops the rest unseen, Yamagi Quake II stops at start.
constexpr int MostArguments = 50;
// A server setting holds at most 63 characters.
constexpr int LongestServerValue = 63;

// A text that is not a number, or that gives zero or less ("", "abc", "-3"), counts as no bots.
int digits(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// A setting as launcher.cfg sets it, quoted so that blanks arrive.
QString configLine(const QString& key, const QString& value) {
    return QStringLiteral("set %1 \"%2\"").arg(key, value);
}

} // namespace

// Team play is checked first, then capture the flag; otherwise the match is deathmatch. In team
// play, the checked teams plus the joined team when it is not among them, times the bots per team:
// two teams checked and a third joined with 4 per team gives 3 × 4 = 12.
int Match_Bots(const Main_Form& form) {
    const bool chosen = form.SpawnSpecific_Option.value();
    if (form.TP_Option.value()) {
        int teams = int(form.AddTeams_List.checkedItems().size());
        const QString joined = form.JoinTeam_List.item(form.JoinTeam_List.listIndex());
        if (!joined.isEmpty() && !form.AddTeams_List.checkedItems().contains(joined))
            ++teams;
        return teams * digits(form.TPBotNum_Combo.text());
    }
    if (form.CTF_Option.value())
        return chosen
                   ? int(form.RedTeam_List.checkedItems().size() + form.BlueTeam_List.checkedItems().size())
                   : 2 * digits(form.CTFBotNum_Combo.text());
    return chosen ? int(form.DMSpawn_List.checkedItems().size()) : digits(form.DMBotNum_Combo.text());
}

// Bots plus humans plus one spare: 5 bots and 2 humans give maxclients 8, with 2 left free for
// humans.
Server_Slots Server_Slots_For(const Main_Form& form) {
    const int humans = form.Server.humans;
    return {Match_Bots(form) + humans + 1, humans};
}

// Only exactly one takes the singular, so 0 gives "0 bots".
QString Slot_Holders_Text(int bots, int humans) {
    const auto count = [](int n, const QString& one, const QString& many) {
        return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
    };
    return count(bots, QStringLiteral("bot"), QStringLiteral("bots")) + QStringLiteral(", ") +
           count(humans, QStringLiteral("human"), QStringLiteral("humans"));
}

QString Server_Slots_Text(const Main_Form& form) {
    const Server_Slots slots = Server_Slots_For(form);
    return QStringLiteral("%1: %2 and one to spare; %3 kept free for humans")
        .arg(slots.maxClients)
        .arg(Slot_Holders_Text(Match_Bots(form), form.Server.humans))
        .arg(slots.freeClients);
}

// An empty result means the value passes. The checks run in order: the value must come back as the
// one set command with the value unchanged when its launcher.cfg line is read as the console
// would. After that ";" and "\" are refused, then characters outside 32 to 126, then more than 63
// characters. The first failure is the only one reported.
QString Server_Value_Problem(const QString& what, const QString& value) {
    const auto problem = [&](const QString& shown, const QString& why) {
        return QStringLiteral("The %1 \"%2\" cannot reach the game intact: it holds %3, %4.")
            .arg(what, value, shown, why);
    };
    // First as the console reads the line of launcher.cfg that carries it.
    const QString key = QStringLiteral("value");
    const game::ConsoleReading reading = game::readConsoleText(configLine(key, value));
    if (reading.commands != QList<game::ConsoleCommand>{{QStringLiteral("set"), key, value}}) {
        QString fault;
        game::consoleWord(value, &fault);
        return problem(game::describeFault(fault),
                       QStringLiteral("which the game's console would not read back "
                                      "as typed from launcher.cfg"));
    }
    // Then as the game keeps a server setting.
    for (const QChar c : value) {
        if (c == u';' || c == u'\\')
            return problem(QStringLiteral("\"%1\"").arg(c),
                           QStringLiteral("which the game refuses in a server setting"));
        if (c.unicode() < 32 || c.unicode() > 126)
            return problem(QStringLiteral("\"%1\"").arg(c),
                           QStringLiteral("which is no plain ASCII character the game shows as typed"));
    }
    if (value.size() > LongestServerValue)
        return QStringLiteral("The %1 \"%2\" cannot reach the game intact: it is %3 characters long and a "
                              "server setting holds at most %4.")
            .arg(what, value)
            .arg(value.size())
            .arg(LongestServerValue);
    return {};
}

// The name is checked before the password, and the first problem ends the call. The gamedir
// rewrite matches only that exact spaced sequence. The regex resets every bot_free_clients value,
// even an empty one, to the free slot count but adds none when the line has none. The word limit
// is checked on the finished line, after maxclients and port are appended.
Result<QString> Server_Command_Line(const Main_Form& form, const QString& matchLine) {
    const Server_Setup& server = form.Server;
    for (const auto& [what, value] : {std::pair{QStringLiteral("server name"), server.name},
                                      std::pair{QStringLiteral("password"), server.password}})
        if (const QString problem = Server_Value_Problem(what, value); !problem.isEmpty())
            return Result<QString>::failure(problem);
    const Server_Slots slots = Server_Slots_For(form);
    QString line = matchLine;
    line.replace(QStringLiteral(" +set gamedir eraser +set game eraser "),
                 QStringLiteral(" +set game eraser "));
    static const QRegularExpression freeClients(QStringLiteral(R"( \+set bot_free_clients \S*)"));
    line.replace(freeClients, QStringLiteral(" +set bot_free_clients %1").arg(slots.freeClients));
    if (server.mode == Play_Mode::Dedicated)
        line += QStringLiteral(" +set dedicated 1");
    line += QStringLiteral(" +set maxclients %1 +set port %2").arg(slots.maxClients).arg(server.port);
    // Q2PRO reads its arguments as the system hands them over, with no such limit.
    const qsizetype words = Game_Arguments(line).size();
    if (words > MostArguments && Engine_Kind(form) != EngineKind::Q2pro)
        return Result<QString>::failure(
            QStringLiteral("The server's command line would have %1 words; the game reads at most %2.")
                .arg(words)
                .arg(MostArguments));
    return line;
}

// The name and password are quoted so that blanks survive. The public flag is a bare 1 or 0. No
// rcon_password line is written when the stop key is empty.
QStringList Server_Config_Lines(const Server_Setup& server, const QString& stopKey) {
    QStringList lines{configLine(QStringLiteral("hostname"), server.name),
                      configLine(QStringLiteral("password"), server.password),
                      QStringLiteral("set public ") +
                          (server.announce ? QLatin1Char('1') : QLatin1Char('0'))};
    if (!stopKey.isEmpty())
        lines << configLine(QStringLiteral("rcon_password"), stopKey);
    return lines;
}

// Twenty characters, each drawn from the 62 letters and digits by the system generator.
QString New_Server_Stop_Key() {
    static const QLatin1StringView alphabet("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString key;
    for (int i = 0; i < 20; ++i)
        key += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(alphabet.size()))]);
    return key;
}

// Always the engine's client program, never its dedicated one. The Windows game is named by its
// game-folder path and gets basedir only when that folder fits the engine's command line. The
// address goes at the end as given.
QString Join_Command_Line(const Main_Form& form, const QString& address) {
    const QString gameDir = form.Dir1.path();
    const bool native = Native_Engine_Chosen(form);
    const QString executable = native ? Engine_Executable(Native_Engine(form, false))
                                      : gameFilePath(gameDir, QStringLiteral("quake2.exe"));
    const QString basedirPath = native ? form.fs.hostPath(gameDir) : gameDir;
    const QString basedir = native ? Engine_Folder_Arguments(Engine_Kind(form), basedirPath)
                            : Basedir_Fits_Command_Line(basedirPath)
                                ? QStringLiteral(" +set basedir ") + basedirPath
                                : QString();
    return executable + basedir + QStringLiteral(" +set game eraser +connect ") + address;
}

// When planning fails, the critical dialog is shown and nothing is started.
void Join_Server(Main_Form& form, const QString& address) {
    const Result<LaunchPlan> planned = Direct_Launch_Plan(form, Join_Command_Line(form, address), false);
    if (!planned) {
        form.dialogs.message(planned.error(), QStringLiteral("Join Error"), MessageIcon::Critical);
        return;
    }
    Start_Launch(form, planned.value());
}

// The port follows a colon, so port 27910 ends the line with ":27910".
QString Connect_Line(const QString& hostAddress, int port) {
    return QStringLiteral("connect %1:%2").arg(hostAddress).arg(port);
}
