#include "Command_Line.h"
#include "WindowsPath.h"

#include "Engine.h"
#include "FileSystem.h"
#include "Game_Console.h"
#include "Hosting.h"
#include "Launching.h"
#include "Main_Form.h"
#include "Persisted_Options.h"
#include "SettingsStore.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

const QString flagsSection = QStringLiteral("Deathmatch Flags");

// The value of a text written as a decimal number ("05", "-2", "1.5", " 3 ", "1e2"); nothing otherwise.
std::optional<double> decimalValue(const QString& text) {
    // Plain digits, as the store holds every flag value, need no pattern.
    if (!text.isEmpty() && text.size() <= 9 &&
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return double(text.toInt());
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    const double value = text.trimmed().toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// A decimal text rounded to a whole number, a half to the even one ("2.5" gives 2); nothing when the text
// is not a number or its value does not fit 32 bits.
std::optional<std::int32_t> wholeValue(const QString& text) {
    const auto value = decimalValue(text);
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

// Decimal text of a number, without a fraction when it is whole ("6", "3", "0.5"); whole numbers are written
// in digits however large they are.
QString numberText(double value) {
    if (value == std::trunc(value))
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool splitsWord(QChar c) {
    return c.unicode() <= 32 || c.unicode() > 126;
}

// A name left out of launcher.cfg, with what stops it: `"Bob"s" (")`.
QString leftOutEntry(const QString& name, const QString& fault) {
    return QStringLiteral("\"%1\" (%2)").arg(name, game::describeFault(fault));
}

// A name as launcher.cfg carries it to the add-on: bare when the console reads it intact, else quoted. After
// "sv bots" a blank may also be written as "~", which the add-on turns back into a blank, and so a "~" of
// the name itself would not arrive. Nothing, with `fault` set, when no form arrives intact.
std::optional<QString> nameWord(const QString& name, bool tildeBlanks, QString& fault) {
    if (tildeBlanks && name.contains(u'~')) {
        fault = QStringLiteral("~");
        return std::nullopt;
    }
    if (tildeBlanks && name.contains(u' ') && !name.contains(u'\t')) {
        QString tilde = name;
        tilde.replace(u' ', u'~');
        if (!game::bareWordFault(tilde))
            return tilde;
    }
    return game::consoleWord(name, &fault);
}

// A launcher.cfg line: the command words, then the names, each written as nameWord() gives it; with the
// words the game must get from it added to `expected`. Names that cannot be written go to `leftOut`. ""
// when no name can be written.
QString cfgLine(const QStringList& command, const QStringList& names, bool tildeBlanks, QStringList& leftOut,
                QList<QStringList>& expected) {
    QStringList written = command;
    QStringList meant = command;
    for (const QString& name : names) {
        QString fault;
        if (const auto word = nameWord(name, tildeBlanks, fault)) {
            written.append(*word);
            meant.append(name);
        } else {
            leftOut.append(leftOutEntry(name, fault));
        }
    }
    if (written.size() == command.size())
        return QString();
    expected.append(meant);
    return written.join(QLatin1Char(' '));
}

QString botsLine(const QString& command, const ListBox& list, bool tildeBlanks, QStringList& leftOut,
                 QList<QStringList>& expected) {
    return cfgLine(command.split(u' '), list.checkedItems(), tildeBlanks, leftOut, expected);
}

// What the status line says about names left out of launcher.cfg; "" when none was.
QString leftOutNotice(const QStringList& bots, const QStringList& teams) {
    QStringList parts;
    if (!bots.isEmpty())
        parts.append(QStringLiteral("bots %1").arg(bots.join(QStringLiteral(", "))));
    if (!teams.isEmpty())
        parts.append(QStringLiteral("teams %1").arg(teams.join(QStringLiteral(", "))));
    if (parts.isEmpty())
        return QString();
    return QStringLiteral("Left out of launcher.cfg, since the game would not read these names intact: %1.")
        .arg(parts.join(QStringLiteral("; ")));
}

// launcher.cfg read back as the game's console runs it, from the bytes written, against the commands meant;
// "" when they agree, else why the file may not be written.
QString cfgRoundTrip(const QStringList& cfg, const QList<QStringList>& expected) {
    const QString written = FileSystem::decode(FileSystem::encode(cfg.join(QLatin1Char('\n'))));
    QList<QStringList> commands = game::readConsoleText(written).commands;
    for (QStringList& command : commands)
        if (command.size() > 2 && command[0] == QLatin1String("sv") && command[1] == QLatin1String("bots"))
            for (qsizetype i = 2; i < command.size(); ++i)
                command[i].replace(u'~', u' ');
    for (qsizetype i = 0; i < std::max(commands.size(), expected.size()); ++i) {
        if (i < commands.size() && i < expected.size() && commands[i] == expected[i])
            continue;
        const QString meant = i < expected.size() ? expected[i].join(QLatin1Char(' ')) : QString();
        return QStringLiteral(
                   "launcher.cfg would not give the game \"%1\" as set up: a name holds a character "
                   "the file cannot store")
            .arg(meant);
    }
    return QString();
}

QString timeLimitText(const QString& text) {
    const auto value = text.isEmpty() ? std::nullopt : wholeValue(text);
    return QString::number(value.value_or(0));
}

// The sum of every value of the flags section, as the game's 32-bit dmflags; values that are not numbers
// add nothing.
std::int32_t flagsValue(const SettingsStore& store) {
    std::uint32_t sum = 0;
    for (const auto& [key, value] : store.Read_Section(flagsSection))
        if (const auto flag = wholeValue(value))
            sum += static_cast<std::uint32_t>(*flag);
    return static_cast<std::int32_t>(sum);
}

QString mapCode(Main_Form& form) {
    const QString entry = form.Map_List.item(form.Map_List.listIndex());
    if (form.SMap_Option.value() || entry.isEmpty())
        return entry;
    return Map_Name_Translator(form, entry);
}

// Sets the command line box so that its change handling (the Launch button) runs also when the text is the
// same as before: the button may have been disabled meanwhile by the batch file selection.
void showCommandLine(Main_Form& form, const QString& line) {
    if (form.CommLine_Text.text() == line) {
        if (form.CommLine_Text.Change)
            form.CommLine_Text.Change();
    } else {
        form.CommLine_Text.setText(line);
    }
}

Status writeLauncherCfg(Main_Form& form, const QStringList& lines) {
    const QString path = gameFilePath(form.Dir1.path(), QStringLiteral("eraser\\launcher.cfg"));
    // The seam's message names the path and the reason ("Cannot write C:\Quake2\eraser\launcher.cfg: ...").
    const Status status = form.fs.writeLines(path, lines);
    form.reportWrite(path, status);
    return status;
}

QString lineBreakIn(const QString& what) {
    return what + QStringLiteral(" holds a line break (CR or LF) or a NUL character");
}

// Why the composed line and launcher.cfg may not be written; empty when they may. Every value comes from the
// store or the user's typing, and goes into files that the game's console and cmd run line by line.
QString refusal(const Main_Form& form, const QList<QPair<QString, QString>>& numbers, const QString& line,
                const QStringList& cfg) {
    for (const auto& [key, value] : numbers)
        if (const QString problem = Option_Value_Problem(key, value); !problem.isEmpty())
            return problem;
    const QString entry = form.Map_List.item(form.Map_List.listIndex());
    if (Holds_Line_Break(entry) || Holds_Line_Break(line.section(QStringLiteral(" +map "), 1)))
        return lineBreakIn(QStringLiteral("the map code of \"%1\"").arg(entry));
    if (Holds_Line_Break(form.Dir1.path()) || Holds_Line_Break(form.Drive1.drive()))
        return lineBreakIn(QStringLiteral("the game folder"));
    if (Native_Engine_Chosen(form) && Holds_Line_Break(form.EnginePath))
        return lineBreakIn(QStringLiteral("the engine path"));
    if (Holds_Line_Break(line) || std::any_of(cfg.cbegin(), cfg.cend(), Holds_Line_Break))
        return lineBreakIn(QStringLiteral("a bot or team name"));
    return {};
}

// The text written after the program, read back as the engine reads it, against the pieces meant; "" when
// every piece arrives as written, else why the line may not be used. Values come from the store as well as
// the window, so any of them may hold what the engine would read as another command.
QString lineRoundTrip(const QList<game::LinePiece>& pieces, const QString& written) {
    const auto fault = game::enginePieceFault(pieces, written);
    if (!fault)
        return QString();
    const QString what = fault->piece < 0 ? QStringLiteral("the command line")
                         : pieces[fault->piece].plus == QLatin1String("+set")
                             ? QStringLiteral("+set ") + pieces[fault->piece].words.value(0)
                             : pieces[fault->piece].plus;
    return QStringLiteral("the game would not read %1 as written: \"%2\" holds %3")
        .arg(what, fault->value, game::describeFault(fault->fault));
}

// Composes nothing: the box says why, no file is written, and Launch refuses with the same reason.
Status refuse(Main_Form& form, const QString& reason) {
    form.Composition_Refused = reason;
    form.BatchScriptCurrent = false;
    form.BatchScriptError = reason;
    showCommandLine(form, QStringLiteral("Not composed: ") + reason);
    return Status::failure(reason);
}

} // namespace

Status Command_Line_Builder(Main_Form& form, int useBotIndex) {
    if (form.Compositions_Held)
        return Status::success();
    if (useBotIndex == -1) {
        form.Composition_Refused.clear();
        showCommandLine(form, QString());
    } else if (useBotIndex == 0)
        return Eraser_Command_Line(form);
    return Status::success();
}

Status Compose_Command_Line(Main_Form& form) {
    return Command_Line_Builder(form, form.UseBot_List.listIndex());
}

std::optional<QString> Console_Word_Fault(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u';' || c == u'$' || c == u'"' || splitsWord(c))
            return QString(c);
        if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'/')
            return QStringLiteral("//");
    }
    return std::nullopt;
}

std::optional<QString> Spawn_Word(const QString& name, bool blanksAsTilde) {
    if (name.isEmpty())
        return std::nullopt;
    QString word = name;
    if (blanksAsTilde) {
        // A "~" of the name itself would reach the game as a blank.
        if (name.contains(u'~'))
            return std::nullopt;
        word.replace(u' ', u'~');
    }
    if (Console_Word_Fault(word))
        return std::nullopt;
    return word;
}

std::optional<QString> Launcher_Cfg_Name(const QString& name, bool blanksAsTilde, QString* fault) {
    QString why;
    const auto word = nameWord(name, blanksAsTilde, why);
    if (fault)
        *fault = why;
    return word;
}

bool Basedir_Fits_Command_Line(const QString& gameDir) {
    return gameDir.size() < 128 && std::none_of(gameDir.cbegin(), gameDir.cend(), splitsWord);
}

QString Map_Name_Translator(Main_Form& form, const QString& fullName) {
    const QString ctfCode = form.store.Read_Setting(QStringLiteral("CTFMaps"), fullName);
    if (!ctfCode.isEmpty())
        return ctfCode;
    return form.store.Read_Setting(QStringLiteral("Maps"), fullName);
}

Status Eraser_Command_Line(Main_Form& form) {
    form.Composition_Refused.clear();
    const QString gameDir = form.Dir1.path();
    QStringList cfg{QStringLiteral("cmd lag ") + form.Lag_Text.text()};
    // An empty lag leaves "cmd lag" without its word, as the Lag box allows.
    QList<QStringList> expected{
        QStringList{QStringLiteral("cmd"), QStringLiteral("lag"), form.Lag_Text.text()}};
    if (form.Lag_Text.text().isEmpty())
        expected.first().removeLast();

    // Bots are named only while specific bots are chosen; with no spawn mode selected the bot number counts.
    const bool chosenBots = form.SpawnSpecific_Option.value();
    QString botNumber;
    QString playersPerTeam;
    QStringList leftOutBots;
    QStringList leftOutTeams;
    // With no style selected, deathmatch is composed.
    if (form.TP_Option.value()) {
        // The add-on takes the team of "join" from one word, so a team name with a blank is quoted.
        if (form.JoinTeam_List.listIndex() >= 0) {
            const QString join =
                cfgLine({QStringLiteral("join")}, {form.JoinTeam_List.item(form.JoinTeam_List.listIndex())},
                        false, leftOutTeams, expected);
            if (!join.isEmpty())
                cfg << join;
        }
        // "addteam" is read once a frame and launcher.cfg runs in one go, so only "sv teams" adds them all.
        const QString teams = cfgLine({QStringLiteral("sv"), QStringLiteral("teams")},
                                      form.AddTeams_List.checkedItems(), false, leftOutTeams, expected);
        if (!teams.isEmpty())
            cfg << teams;
        playersPerTeam = form.TPBotNum_Combo.text();
    } else if (form.CTF_Option.value()) {
        if (chosenBots) {
            cfg << botsLine(QStringLiteral("sv redbots"), form.RedTeam_List, false, leftOutBots, expected)
                << botsLine(QStringLiteral("sv bluebots"), form.BlueTeam_List, false, leftOutBots, expected);
        } else if (const auto perTeam = decimalValue(form.CTFBotNum_Combo.text())) {
            botNumber = numberText(2 * *perTeam);
        }
    } else if (chosenBots) {
        cfg << botsLine(QStringLiteral("sv bots"), form.DMSpawn_List, true, leftOutBots, expected);
    } else {
        botNumber = form.DMBotNum_Combo.text();
    }

    // A native engine is a host program: it is named by its host path, quoted as a shell needs it so that
    // the line can be copied into one, and reads the game folder's host path.
    const bool native = Native_Engine_Chosen(form);
    const QString executable = native ? Shell_Word(Engine_Executable(Native_Engine(form)))
                               : !form.ExeLaunch_Option.value() ? QStringLiteral("quake2.exe")
                               : gameDir.size() == 3            ? gameDir + QStringLiteral("quake2.exe")
                                                                : gameDir + QStringLiteral("\\quake2.exe");
    const QString basedirPath = native ? form.fs.hostPath(gameDir) : gameDir;
    const auto digit = [](const CheckBox& box) { return QString::number(box.value()); };
    const auto set = [](const char* name, const QString& value) {
        return game::LinePiece{QStringLiteral("+set"), {QLatin1String(name), value}};
    };
    const auto plus = [](const char* command, const QString& value) {
        return game::LinePiece{QLatin1String(command), {value}};
    };

    QList<game::LinePiece> pieces;
    // Both launch routes start the game in its own folder, where the engine's default basedir "." is the
    // same folder: a folder the engine would not read as written is better left to that default. A native
    // engine takes the folder in its own way, whole.
    const QString nativeFolder = native ? Engine_Folder_Arguments(Engine_Kind(form), basedirPath) : QString();
    if (!native) {
        const game::LinePiece basedir = set("basedir", basedirPath);
        if (!game::enginePieceFault({basedir}))
            pieces << basedir;
    }
    pieces << set("gamedir", QStringLiteral("eraser")) << set("game", QStringLiteral("eraser"))
           << (form.BotSkill_Combo.text() == QLatin1String("Auto")
                   ? set("bot_auto_skill", QStringLiteral("1"))
                   : plus("+skill", form.BotSkill_Combo.text()))
           << plus("+teamplay", form.TP_Option.value() ? QStringLiteral("1") : QStringLiteral("0"))
           << plus("+map", mapCode(form)) << set("bot_show_connect_info", digit(form.ClientInfo_Check))
           << set("bot_allow_client_commands", digit(form.ClientCommands_Check));
    if (!botNumber.isNull())
        pieces << set("bot_num", botNumber);
    pieces << plus("+dmflags", QString::number(flagsValue(form.store)))
           << set("view_weapons", digit(form.UseVWep_Check))
           << plus("+timelimit", timeLimitText(form.TimeLimit_Text.text()))
           << plus("+fraglimit",
                   form.FragLimit_Text.text().isEmpty() ? QStringLiteral("0") : form.FragLimit_Text.text());
    if (!playersPerTeam.isNull())
        pieces << set("players_per_team", playersPerTeam);
    pieces << set("bot_free_clients", form.FreeClients_Combo.text())
           << set("bot_chat", digit(form.BotChat_Check))
           << set("bot_calc_nodes", digit(form.DynaLearn_Check));
    // The game's console log, which the match report reads; the engine runs every +set before the level.
    if (form.MatchReport_Check.value())
        pieces << set("logfile", QStringLiteral("2"));
    const QString arguments = game::joinPieces(pieces);
    QString line = executable + nativeFolder + QLatin1Char(' ') + arguments;

    form.LaunchNotice_Label.setCaption(leftOutNotice(leftOutBots, leftOutTeams));
    QList<QPair<QString, QString>> numbers{{QStringLiteral("Skill"), form.BotSkill_Combo.text()},
                                           {QStringLiteral("FragLimit"), form.FragLimit_Text.text()},
                                           {QStringLiteral("Lag"), form.Lag_Text.text()},
                                           {QStringLiteral("FreeClients"), form.FreeClients_Combo.text()}};
    if (!botNumber.isNull() && !form.CTF_Option.value())
        numbers.append({QStringLiteral("DMBotEntities"), form.DMBotNum_Combo.text()});
    if (!playersPerTeam.isNull())
        numbers.append({QStringLiteral("TPBotEntities"), form.TPBotNum_Combo.text()});
    QString refused = refusal(form, numbers, line, cfg);
    if (refused.isEmpty())
        refused = lineRoundTrip(pieces, arguments);
    if (refused.isEmpty())
        refused = cfgRoundTrip(cfg, expected);
    if (!refused.isEmpty())
        return refuse(form, refused);
    // A match hosted for friends: the server's pieces join the line and launcher.cfg.
    if (form.Server.mode != Play_Mode::Local) {
        const Result<QString> server = Server_Command_Line(form, line);
        if (!server)
            return refuse(form, server.error());
        line = server.value();
        if (form.Server_Stop_Key.isEmpty())
            form.Server_Stop_Key = New_Server_Stop_Key();
        cfg += Server_Config_Lines(form.Server, form.Server_Stop_Key);
    }

    Status status = writeLauncherCfg(form, cfg);
    showCommandLine(form, line);
    // The batch script is a Windows script: a native engine is never started through it.
    if (form.BatchLaunch_Option.value() && !native) {
        const Status batch = Create_Batch_File(form);
        if (status.ok())
            status = batch;
    }
    return status;
}
