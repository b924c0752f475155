#include "Command_Line.h"
#include "WindowsPath.h"

#include "Engine.h"
#include "FileSystem.h"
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

// "sv bots Alpha Bravo" for the checked entries, or "" when none is checked. A name the game would not
// get intact is left out and added to `leftOut`.
QString botsLine(const QString& command, const ListBox& list, bool blanksAsTilde, QStringList& leftOut) {
    QStringList words;
    for (const QString& name : list.checkedItems()) {
        if (const auto word = Spawn_Word(name, blanksAsTilde))
            words.append(*word);
        else
            leftOut.append(name);
    }
    return words.isEmpty() ? QString() : command + QLatin1Char(' ') + words.join(QLatin1Char(' '));
}

QString quotedList(const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    return quoted.join(QStringLiteral(", "));
}

// What the status line says about names left out of launcher.cfg; "" when none was.
QString leftOutNotice(const QStringList& bots, const QStringList& teams) {
    QStringList parts;
    if (!bots.isEmpty())
        parts.append(QStringLiteral("bots %1").arg(quotedList(bots)));
    if (!teams.isEmpty())
        parts.append(QStringLiteral("teams %1").arg(quotedList(teams)));
    if (parts.isEmpty())
        return QString();
    return QStringLiteral("Left out of launcher.cfg, since the game would not read these names intact: %1.")
        .arg(parts.join(QStringLiteral("; ")));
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
    if (Holds_Line_Break(line) || std::any_of(cfg.cbegin(), cfg.cend(), Holds_Line_Break))
        return lineBreakIn(QStringLiteral("a bot or team name"));
    return {};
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

    // Bots are named only while specific bots are chosen; with no spawn mode selected the bot number counts.
    const bool chosenBots = form.SpawnSpecific_Option.value();
    QString botNumber;
    QString playersPerTeam;
    QStringList leftOutBots;
    QStringList leftOutTeams;
    // With no style selected, deathmatch is composed.
    if (form.TP_Option.value()) {
        if (form.JoinTeam_List.listIndex() >= 0)
            cfg << QStringLiteral("join ") + form.JoinTeam_List.item(form.JoinTeam_List.listIndex());
        // "addteam" is read once a frame and launcher.cfg runs in one go, so only "sv teams" adds them all.
        QStringList teams;
        for (const QString& team : form.AddTeams_List.checkedItems()) {
            if (Console_Word_Fault(team))
                leftOutTeams.append(team);
            else
                teams.append(team);
        }
        if (!teams.isEmpty())
            cfg << QStringLiteral("sv teams ") + teams.join(QLatin1Char(' '));
        playersPerTeam = QStringLiteral(" +set players_per_team ") + form.TPBotNum_Combo.text();
    } else if (form.CTF_Option.value()) {
        if (chosenBots) {
            cfg << botsLine(QStringLiteral("sv redbots"), form.RedTeam_List, false, leftOutBots)
                << botsLine(QStringLiteral("sv bluebots"), form.BlueTeam_List, false, leftOutBots);
        } else if (const auto perTeam = decimalValue(form.CTFBotNum_Combo.text())) {
            botNumber = QStringLiteral(" +set bot_num ") + numberText(2 * *perTeam);
        }
    } else if (chosenBots) {
        cfg << botsLine(QStringLiteral("sv bots"), form.DMSpawn_List, true, leftOutBots);
    } else {
        botNumber = QStringLiteral(" +set bot_num ") + form.DMBotNum_Combo.text();
    }

    const QString skill = form.BotSkill_Combo.text() == QLatin1String("Auto")
                              ? QStringLiteral("+set bot_auto_skill 1")
                              : QStringLiteral("+skill ") + form.BotSkill_Combo.text();
    const QString fragLimit =
        form.FragLimit_Text.text().isEmpty() ? QStringLiteral("0") : form.FragLimit_Text.text();
    // A native engine is a host program: it is named by its host path and reads the game folder's host path.
    const bool native = Native_Engine_Chosen(form);
    const QString executable = native                           ? Engine_Executable(Native_Engine(form))
                               : !form.ExeLaunch_Option.value() ? QStringLiteral("quake2.exe")
                               : gameDir.size() == 3            ? gameDir + QStringLiteral("quake2.exe")
                                                                : gameDir + QStringLiteral("\\quake2.exe");
    const QString basedirPath = native ? form.fs.hostPath(gameDir) : gameDir;
    const auto digit = [](const CheckBox& box) { return QString::number(box.value()); };

    // Both launch routes start the game in its own folder, where the engine's default basedir "." is the
    // same folder: a folder the engine would split or empty is better left to that default.
    const QString basedir =
        Basedir_Fits_Command_Line(basedirPath) ? QStringLiteral(" +set basedir ") + basedirPath : QString();
    QString line =
        executable + basedir + QStringLiteral(" +set gamedir eraser +set game eraser ") + skill +
        QStringLiteral(" +teamplay ") + (form.TP_Option.value() ? QLatin1Char('1') : QLatin1Char('0')) +
        QStringLiteral(" +map ") + mapCode(form) + QStringLiteral(" +set bot_show_connect_info ") +
        digit(form.ClientInfo_Check) + QStringLiteral(" +set bot_allow_client_commands ") +
        digit(form.ClientCommands_Check) + botNumber + QStringLiteral(" +dmflags ") +
        QString::number(flagsValue(form.store)) + QStringLiteral(" +set view_weapons ") +
        digit(form.UseVWep_Check) + QStringLiteral(" +timelimit ") +
        timeLimitText(form.TimeLimit_Text.text()) + QStringLiteral(" +fraglimit ") + fragLimit +
        playersPerTeam + QStringLiteral(" +set bot_free_clients ") + form.FreeClients_Combo.text() +
        QStringLiteral(" +set bot_chat ") + digit(form.BotChat_Check) +
        QStringLiteral(" +set bot_calc_nodes ") + digit(form.DynaLearn_Check);

    form.LaunchNotice_Label.setCaption(leftOutNotice(leftOutBots, leftOutTeams));
    QList<QPair<QString, QString>> numbers{{QStringLiteral("Skill"), form.BotSkill_Combo.text()},
                                           {QStringLiteral("FragLimit"), form.FragLimit_Text.text()},
                                           {QStringLiteral("Lag"), form.Lag_Text.text()},
                                           {QStringLiteral("FreeClients"), form.FreeClients_Combo.text()}};
    if (!botNumber.isEmpty() && !form.CTF_Option.value())
        numbers.append({QStringLiteral("DMBotEntities"), form.DMBotNum_Combo.text()});
    if (!playersPerTeam.isEmpty())
        numbers.append({QStringLiteral("TPBotEntities"), form.TPBotNum_Combo.text()});
    const QString refused = refusal(form, numbers, line, cfg);
    if (!refused.isEmpty())
        return refuse(form, refused);
    // A match hosted for friends: the server's pieces join the line and launcher.cfg.
    if (form.Server.mode != Play_Mode::Local) {
        const Result<QString> server = Server_Command_Line(form, line);
        if (!server)
            return refuse(form, server.error());
        line = server.value();
        cfg += Server_Config_Lines(form.Server);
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
