/*
 * Edits the bot roster behind the Bot Config tab. Each button first checks with rosterBelongsHere
 * that the roster shown came from the current game directory, then validates the input and asks
 * through Confirm_Unread_Lines_Dropped before unreadable lines are lost. It then changes
 * form.BotRoster in memory and writes it with Save_Eraser_Bots, putting back the previous entries
 * if the write fails. After adding or deleting, it reloads the file with Get_Eraser_Bots(form,
 * false) and rebuilds launcher.cfg. BotRoster always ends in one spare entry; a roster index is
 * also a BotCfg_List position.
 */
#include "Roster_Editor.h"

#include "Addon_Files.h"
#include "Bots_Cfg.h"
#include "Command_Line.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "Game_Console.h"
#include "Main_Form.h"
#include "Player_Models.h"

#include <algorithm>
#include <array>

namespace {

// A favourite-weapon code as kept in a bot's FaveWeapon field, paired with the text
// FaveWeapon_Combo shows for it.
struct Weapon {
    int code;
    const char* name;
};
// In the order FaveWeapon_Combo lists them; the add-on plays code 1 as the rocket launcher (code 7).
constexpr std::array<Weapon, 9> Weapons{{{2, "Shotgun"},
                                         {3, "Super Shotgun"},
                                         {4, "Machinegun"},
                                         {5, "Chaingun"},
                                         {6, "Grenade Launcher"},
                                         {7, "Rocket Launcher"},
                                         {8, "Railgun"},
                                         {9, "Hyper Blaster"},
                                         {0, "BFG10K"}}};

// The messages in nameProblem and the input prompt spell out 13 themselves, so changing this value
// means changing that text too.
constexpr int MaxNameLength = 13;

// Defaults for a newly added bot; every number lies within the ranges readSettings accepts, and
// FaveWeapon 3 is "Super Shotgun" in the table above.
BotRecord newBot(const QString& name) {
    BotRecord bot;
    bot.Name = name;
    bot.Model = QStringLiteral("male");
    bot.Skin = QStringLiteral("cipher");
    bot.Accuracy = 2;
    bot.Agressiveness = 2;
    bot.CombatSkills = 2;
    bot.FaveWeapon = 3;
    bot.QuadFreak = 0;
    bot.Camper = 0;
    bot.Ping = 100;
    return bot;
}

// Position `index` of BotCfg_List names a bot (never the spare entry behind the last one).
bool namesBot(const Main_Form& form, int index) {
    // The size is cast to int before subtracting, so an empty roster gives -1 and names nothing.
    // With three bots and the spare (size 4), only 0 to 2 pass; -1, meaning no selection, fails.
    return index >= 0 && index < int(form.BotRoster.size()) - 1;
}

// A roster loaded from one game folder is never written into another.
bool rosterBelongsHere(Main_Form& form, const QString& title) {
    // Paths are compared without letter case. An empty roster never counts as belonging here, even
    // when RosterDir matches.
    const QString dir = form.Dir1.path();
    if (!form.RosterDir.isEmpty() && !form.BotRoster.empty() &&
        QString::compare(form.RosterDir, dir, Qt::CaseInsensitive) == 0)
        return true;
    // The warning tells apart a roster never loaded (RosterDir empty) from one loaded from a
    // different folder.
    const QString text =
        form.RosterDir.isEmpty()
            ? QStringLiteral("No bot roster has been loaded for the game directory %1. Nothing was changed.")
                  .arg(dir)
            : QStringLiteral(
                  "The bots shown belong to the game directory %1, not to %2. Nothing was changed.")
                  .arg(form.RosterDir, dir);
    form.dialogs.message(text, title, MessageIcon::Warning);
    return false;
}

void reportSaveFailure(Main_Form& form, const Status& status) {
    form.dialogs.message(status.error(), QStringLiteral("File Error"), MessageIcon::Critical);
}

// Any Unicode white space counts, tabs included, since the parser splits fields on blanks and
// tabs.
bool holdsBlank(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// bots.cfg is Windows-1252 text; any other character would be written as "?".
bool fitsFile(const QString& text) {
    // Round trip through the file's encoding: a character the encoding cannot hold comes back
    // changed, so the comparison fails.
    return FileSystem::decode(FileSystem::encode(text)) == text;
}

// Why a new bot may not have this name, or "" when it may.
QString nameProblem(const Main_Form& form, const QString& name) {
    // Checks run in this order: length, quote/backslash/"[" characters, encoding, game-side
    // faults, then a clash with a listed name. The first failure is the one reported.
    const QString refused = QStringLiteral(" The bot was not added.");
    if (name.size() > MaxNameLength)
        return QStringLiteral("The name \"%1\" is longer than 13 characters.").arg(name) + refused;
    if (name.contains(QLatin1Char('"')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char('[')))
        return QStringLiteral(
                   "The name %1 holds a double quote, a backslash or \"[\", which bot names cannot hold.")
                   .arg(name) +
               refused;
    if (!fitsFile(name))
        return QStringLiteral("The name \"%1\" holds a character that bots.cfg cannot store.").arg(name) +
               refused;
    if (const auto fault = Bot_Name_Fault(name))
        return *fault + refused;
    for (const QString& existing : form.BotCfg_List.items())
        if (QString::compare(existing, name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("There is already a bot named \"%1\" (names do not depend on letter case).")
                       .arg(existing) +
                   refused;
    return QString();
}

// A whole number from 0 to `max` written in decimal digits.
std::optional<qint16> wholeNumber(const QString& text, int max) {
    // Only ASCII digits are taken after trimming, so signs, blanks inside and exponents fail. At
    // most five digits keeps toInt from overflowing. Example: " 07 " gives 7, "-1" fails, and
    // "1000" with max 999 fails.
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int value = digits.toInt();
    if (value > max)
        return std::nullopt;
    return qint16(value);
}

// Reads the Bot Settings controls over `bot`; the reason when a value cannot be stored.
QString readSettings(const Main_Form& form, BotRecord& bot) {
    // Each numeric field is written into `bot` as soon as it passes, so a later refusal can leave
    // `bot` partly changed. The caller passes a copy, so the roster itself stays untouched.
    const QString refused = QStringLiteral(" The settings were not saved.");
    const QString model = form.Model_Combo.text();
    const QString skin = form.Skin_Combo.text();
    // A slash in the model would move the split between model and skin when the file is read back.
    if (holdsBlank(model) || model.contains(QLatin1Char('"')) || model.contains(QLatin1Char('/')))
        return QStringLiteral("The Bot Model cannot hold a space, a double quote or a slash.") + refused;
    if (holdsBlank(skin) || skin.contains(QLatin1Char('"')))
        return QStringLiteral("The Bot Skin cannot hold a space or a double quote.") + refused;
    for (const auto& [text, field] : {std::pair{model, "Bot Model"}, std::pair{skin, "Bot Skin"}})
        if (!fitsFile(text))
            return QStringLiteral("The %1 holds a character that bots.cfg cannot store.")
                       .arg(QLatin1String(field)) +
                   refused;
    // Binds each combo box to the record field it fills, by reference, so one loop can check and
    // store all three.
    struct Digit {
        const ComboBox& box;
        const char* field;
        qint16& value;
    };
    for (const Digit& d : {Digit{form.Accuracy_Combo, "Firing Accuracy", bot.Accuracy},
                           Digit{form.Agressiveness_Combo, "Agressiveness", bot.Agressiveness},
                           Digit{form.CombatSkills_Combo, "Combat Skills", bot.CombatSkills}}) {
        // Any value from 0 to 9 is accepted, which is more than the "1" to "5" the boxes list.
        const auto value = wholeNumber(d.box.text(), 9);
        if (!value)
            return QStringLiteral("The %1 must be a whole number from 0 to 9.").arg(QLatin1String(d.field)) +
                   refused;
        d.value = *value;
    }
    const auto ping = wholeNumber(form.Ping_Text.text(), 999);
    if (!ping)
        return QStringLiteral("The Average Ping must be a whole number from 0 to 999.") + refused;
    bot.Model = model;
    bot.Skin = skin;
    // A name missing from the table, such as the empty box Apply_Eraser_Bots leaves for an unknown
    // code, keeps the code the bot already had.
    if (const auto code = Weapon_Code(form.FaveWeapon_Combo.text()))
        bot.FaveWeapon = qint16(*code);
    bot.QuadFreak = form.QuadFreak_Check.checked() ? 1 : 0;
    bot.Camper = form.Camper_Check.checked() ? 1 : 0;
    bot.Ping = *ping;
    return QString();
}

} // namespace

// The control-character message prints the code as four upper-case hex digits, so a tab shows as
// "U+0009".
std::optional<QString> Bot_Name_Fault(const QString& name) {
    if (QString::compare(name, QLatin1String("Eraser"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("The add-on ignores a bot named \"%1\" in bots.cfg: it has a bot of that name "
                              "of its own.")
            .arg(name);
    for (QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127)
            return QStringLiteral("The name \"%1\" holds U+%2, a control character, which bot names cannot "
                                  "hold.")
                .arg(name, QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
    // The name must reach the game through every line that names bots: "sv bots" and the team lines.
    for (const bool svBots : {true, false}) {
        QString fault;
        // A false result leaves in `fault` the text that cannot be carried. Both the "sv bots"
        // form and the team-line form must succeed for the name to pass.
        if (Launcher_Cfg_Name(name, svBots, &fault))
            continue;
        if (fault == QLatin1String("~"))
            return QStringLiteral("The name \"%1\" holds \"~\", which \"sv bots\" in launcher.cfg turns into "
                                  "a blank.")
                .arg(name);
        return QStringLiteral("The name \"%1\" holds %2, which launcher.cfg cannot carry to the game.")
            .arg(name, game::describeFault(fault));
    }
    return std::nullopt;
}

QString Weapon_Name(int code) {
    // The name of the weapon the add-on plays, which for code 1 is the rocket launcher.
    return game::favouriteWeaponName(code);
}

// Matching is exact, letter case included. Code 1 has no entry here, so no name maps back to it.
std::optional<int> Weapon_Code(const QString& name) {
    for (const Weapon& w : Weapons)
        if (name == QLatin1String(w.name))
            return w.code;
    return std::nullopt;
}

// Items are appended, never cleared, so a second call would list every entry twice.
void Populate_BotSetting_Combos(Main_Form& form) {
    QStringList names;
    for (const Weapon& w : Weapons)
        names.append(QString::fromLatin1(w.name));
    form.FaveWeapon_Combo.addItems(names);
    QStringList counts;
    for (int i = 1; i <= 5; ++i)
        counts.append(QString::number(i));
    form.Accuracy_Combo.addItems(counts);
    form.Agressiveness_Combo.addItems(counts);
    form.CombatSkills_Combo.addItems(counts);
}

// The spare entry at the end is allowed here, unlike in namesBot.
void Apply_Eraser_Bots(Main_Form& form, int Index) {
    if (Index < 0 || Index >= int(form.BotRoster.size()))
        return;
    const BotRecord bot = form.BotRoster[size_t(Index)];
    form.BotSettings_Frame.setCaption(bot.Name + QStringLiteral(" Settings"));
    form.Model_Combo.setText(bot.Model);
    // The model text must be set before the refill, which reads it. The skin must be set after,
    // since the refill empties Skin_Combo.
    Refill_Skin_Combo(form);
    form.Skin_Combo.setText(bot.Skin);
    form.Accuracy_Combo.setText(QString::number(bot.Accuracy));
    form.Agressiveness_Combo.setText(QString::number(bot.Agressiveness));
    form.CombatSkills_Combo.setText(QString::number(bot.CombatSkills));
    // A code outside the table empties the box, so that saving keeps the bot's own code rather than the
    // weapon of the bot shown before.
    form.FaveWeapon_Combo.setText(Weapon_Name(bot.FaveWeapon));
    form.QuadFreak_Check.setValue(bot.QuadFreak != 0 ? 1 : 0);
    form.Camper_Check.setValue(bot.Camper != 0 ? 1 : 0);
    form.Ping_Text.setText(QString::number(bot.Ping));
}

void BotCfg_List_Click(Main_Form& form) {
    Apply_Eraser_Bots(form, form.BotCfg_List.listIndex());
}

void AddNewBot_Com_Click(Main_Form& form) {
    const QString title = QStringLiteral("Add New Bot");
    if (!rosterBelongsHere(form, title))
        return;
    const QString name = form.dialogs.input(
        QStringLiteral(
            "Please enter a name for the new bot.\r\nSpaces are not allowed, and names must be no more "
            "than 13 characters long."),
        title, QString());
    // An empty answer is taken as a cancel, with no message.
    if (name.isEmpty())
        return;
    if (const QString problem = nameProblem(form, name); !problem.isEmpty()) {
        form.dialogs.message(problem, title, MessageIcon::Warning);
        return;
    }
    if (!Confirm_Unread_Lines_Dropped(form))
        return;
    form.dialogs.message(
        QStringLiteral("The bot \"%1\" has been added with default values. Edit these if you wish.")
            .arg(name),
        QStringLiteral("New Bot Added"), MessageIcon::Information);
    // The new bot goes into the spare entry, which the save writes as the last bot line.
    form.BotRoster.back() = newBot(name);
    // An addition of 0 also writes the last entry, which now holds the new bot.
    const Status saved = Save_Eraser_Bots(form, 0);
    if (!saved) {
        // Returns the spare entry to an empty record so that the roster keeps its shape.
        form.BotRoster.back() = BotRecord();
        reportSaveFailure(form, saved);
        return;
    }
    // The reload rebuilds BotRoster with a fresh spare entry behind the new bot.
    Get_Eraser_Bots(form, false);
    form.BotCfg_List.setListIndex(form.BotCfg_List.count() - 1);
    // The reload cleared every tick in the spawn and team lists; launcher.cfg must follow.
    Command_Line_Builder(form, form.UseBot_List.listIndex());
}

void DeleteBot_Com_Click(Main_Form& form) {
    const int a = form.BotCfg_List.listIndex();
    if (!namesBot(form, a) || !rosterBelongsHere(form, QStringLiteral("Delete Bot")))
        return;
    if (!form.dialogs.question(QStringLiteral("Are you sure you want to delete the bot named \"%1\"?")
                                   .arg(form.BotCfg_List.item(a)),
                               QStringLiteral("Confirm Bot Delete"), MessageIcon::Question,
                               DefaultAnswer::No))
        return;
    if (!Confirm_Unread_Lines_Dropped(form))
        return;
    const std::vector<BotRecord> before = form.BotRoster;
    // Example: three bots plus the spare (size 4), deleting index 1, leaves size 3. The -1 below
    // then writes entries 0 and 1 and leaves out the spare.
    form.BotRoster.erase(form.BotRoster.begin() + a);
    const Status saved = Save_Eraser_Bots(form, -1);
    if (!saved) {
        form.BotRoster = before;
        reportSaveFailure(form, saved);
        return;
    }
    Get_Eraser_Bots(form, false);
    // Selects the bot before the deleted one; deleting the first bot gives index -1.
    form.BotCfg_List.setListIndex(a - 1);
    Command_Line_Builder(form, form.UseBot_List.listIndex());
}

void SaveCfg_Com_Click(Main_Form& form) {
    const int b = form.BotCfg_List.listIndex();
    if (!namesBot(form, b) || !rosterBelongsHere(form, QStringLiteral("Save Settings")))
        return;
    BotRecord bot = form.BotRoster[size_t(b)];
    // The name is taken from the list entry, not from the stored record.
    bot.Name = form.BotCfg_List.item(b);
    if (const QString problem = readSettings(form, bot); !problem.isEmpty()) {
        form.dialogs.message(problem, QStringLiteral("Save Settings"), MessageIcon::Warning);
        return;
    }
    if (!Confirm_Unread_Lines_Dropped(form))
        return;
    // Kept so that a failed write leaves the roster as it was before the click.
    const BotRecord before = form.BotRoster[size_t(b)];
    form.BotRoster[size_t(b)] = bot;
    const Status saved = Save_Eraser_Bots(form, -1);
    if (!saved) {
        form.BotRoster[size_t(b)] = before;
        reportSaveFailure(form, saved);
        return;
    }
    // The file no longer holds the lines the load could not read.
    form.UnreadBotLines.clear();
}
