/*
 * Carries the "Startup" section of the settings store to and from the form's controls. At
 * start-up, Read_Startup_Options lists the section once, and Startup_Options_From fills every
 * field named in Startup_Keys, using the table's default text for a missing key. The Restore_*
 * functions then set the controls from those texts, parsing numbers with toInt16.
 * Remember_Restored_Options snapshots the texts that result for the keys the store held. At
 * shut-down, Startup_Option_Texts reads the controls back into key/value pairs, and
 * Save_Startup_Options writes only what that snapshot says changed or was absent.
 */
#include "Persisted_Options.h"

#include "Main_Form.h"
#include "SettingsStore.h"

#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// The one section name that reading, the MatchReport probe and every write use.
const QString startup = QStringLiteral("Startup");

QString digit(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Both ends are included, so numbers(0, 3) gives "0", "1", "2", "3"; a from greater than to gives
// an empty list.
QStringList numbers(int from, int to) {
    QStringList list;
    for (int n = from; n <= to; ++n)
        list << QString::number(n);
    return list;
}

// "0" unchecks the box, any other text checks it.
void restoreCheck(CheckBox& box, const QString& text) {
    // An empty text is not "0", so it checks the box too.
    box.setChecked(text != QLatin1String("0"));
}

// Selects the option numbered by the stored text (default 0); another number selects nothing.
void selectNumbered(const QString& text, std::initializer_list<std::pair<int, OptionButton*>> options) {
    // Text that is not a 16-bit number parses to 0 and so selects the option numbered 0; a number
    // no option carries leaves the current selection as it was.
    const int value = toInt16(text, 0);
    for (const auto& [number, option] : options)
        if (number == value)
            option->setValue(true);
}

} // namespace

// Parses text that is a whole signed number in decimal digits, with optional spaces around it, and
// returns defaultValue for anything else. For example, "12abc", "1.5" and "" all fail the pattern.
// A value outside the 16-bit signed range also gives the default: "40000" fails the range check,
// and a digit string too long for int leaves ok false.
int toInt16(const QString& text, int defaultValue) {
    static const QRegularExpression whole(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    if (!whole.match(text).hasMatch())
        return defaultValue;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= -32768 && value <= 32767 ? value : defaultValue;
}

// Each entry gives the key, the text used when the store lacks it, and the Startup_Options field
// it fills; the table is built once on first call.
const std::vector<Startup_Key>& Startup_Keys() {
    // In the shut-down order.
    static const std::vector<Startup_Key> keys{
        {"Drive", "", &Startup_Options::Drive},
        {"Path", "", &Startup_Options::Path},
        {"BatchDrive", "", &Startup_Options::BatchDrive},
        {"BatchPath", "", &Startup_Options::BatchPath},
        {"BatchFileIndex", "-1", &Startup_Options::BatchFileIndex},
        {"LaunchType", "0", &Startup_Options::LaunchType},
        {"StyleOption", "0", &Startup_Options::StyleOption},
        {"MapOption", "0", &Startup_Options::MapOption},
        {"CycleMapNames", "0", &Startup_Options::CycleMapNames},
        {"Skill", "1", &Startup_Options::Skill},
        {"DMBotEntities", "1", &Startup_Options::DMBotEntities},
        {"TPBotEntities", "1", &Startup_Options::TPBotEntities},
        {"CTFBotEntities", "1", &Startup_Options::CTFBotEntities},
        {"TimeLimit", "0", &Startup_Options::TimeLimit},
        {"FragLimit", "0", &Startup_Options::FragLimit},
        {"Lag", "1", &Startup_Options::Lag},
        {"Chat", "1", &Startup_Options::Chat},
        {"VWep", "0", &Startup_Options::VWep},
        {"ClientCommands", "0", &Startup_Options::ClientCommands},
        {"ClientInfo", "1", &Startup_Options::ClientInfo},
        {"DynaLearn", "1", &Startup_Options::DynaLearn},
        {"FreeClients", "0", &Startup_Options::FreeClients},
        {"Spawn", "Random", &Startup_Options::Spawn},
        {"UseBot", "0", &Startup_Options::UseBot},
        {"PlayMode", "0", &Startup_Options::PlayMode},
        {"ServerName", "Skarnhold", &Startup_Options::ServerName},
        {"ServerHumans", "2", &Startup_Options::ServerHumans},
        {"ServerPort", "27910", &Startup_Options::ServerPort},
        {"ServerPublic", "0", &Startup_Options::ServerPublic},
        {"MatchReport", "0", &Startup_Options::MatchReport},
    };
    return keys;
}

// When a key occurs twice in pairs, the later value wins, because insert replaces. Stored_Keys
// still lists every key from pairs, in order, including keys this table does not know.
Startup_Options Startup_Options_From(const SettingPairs& pairs) {
    QHash<QString, QString> stored;
    for (const auto& [key, value] : pairs)
        stored.insert(key, value);
    Startup_Options o;
    for (const Startup_Key& k : Startup_Keys())
        o.*k.field = stored.value(QLatin1String(k.key), QLatin1String(k.defaultValue));
    for (const auto& [key, value] : pairs)
        o.Stored_Keys << key;
    return o;
}

Startup_Options Read_Startup_Options(const SettingsStore& store) {
    // One listing of the section rather than a read of the store per key.
    return Startup_Options_From(store.Read_Section(startup));
}

// Reports whether text holds CR, LF or NUL, the characters that would split or cut a stored line.
bool Holds_Line_Break(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; });
}

// Returns an empty text when the value is acceptable, otherwise a sentence naming the key and the
// value. Every key is checked for line breaks first; only the listed number keys must be plain
// digits, and Skill may also be "Auto". Signs, spaces and decimals fail, so Lag "5 " gives
// "...must be a whole number in digits, not "5 "". An empty value passes, since all_of over no
// characters is true.
QString Option_Value_Problem(const QString& key, const QString& value) {
    if (Holds_Line_Break(value))
        return QStringLiteral("the value of \"%1\" holds a line break (CR or LF) or a NUL character")
            .arg(key);
    static const QStringList numbers{QStringLiteral("Skill"),         QStringLiteral("DMBotEntities"),
                                     QStringLiteral("TPBotEntities"), QStringLiteral("CTFBotEntities"),
                                     QStringLiteral("FreeClients"),   QStringLiteral("TimeLimit"),
                                     QStringLiteral("FragLimit"),     QStringLiteral("Lag")};
    if (!numbers.contains(key) || (key == QLatin1String("Skill") && value == QLatin1String("Auto")))
        return {};
    if (std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {};
    return QStringLiteral("the value of \"%1\" must be a whole number in digits%2, not \"%3\"")
        .arg(key, key == QLatin1String("Skill") ? QStringLiteral(" or \"Auto\"") : QString(), value);
}

// True when the text parses to 0 or does not parse at all (empty or "abc"); any other 16-bit
// number means the presets are already in.
bool Presets_Needed(const QString& presetAdded) {
    return toInt16(presetAdded, 0) == 0;
}

void Populate_BotSkill_Combo(Main_Form& form) {
    // The entries are "Auto" followed by "0" to "3".
    form.BotSkill_Combo.addItems(QStringList{QStringLiteral("Auto")} + numbers(0, 3));
}

void Populate_BotNum_Combos(Main_Form& form) {
    // Deathmatch offers 0 to 30 bots; teamplay and capture the flag offer 0 to 15 each.
    form.DMBotNum_Combo.addItems(numbers(0, 30));
    form.TPBotNum_Combo.addItems(numbers(0, 15));
    form.CTFBotNum_Combo.addItems(numbers(0, 15));
}

void Populate_FreeClients_Combo(Main_Form& form) {
    form.FreeClients_Combo.addItems(numbers(0, 31));
}

// Text that does not parse gives 0, so it also means the add-on.
void Restore_UseBot(Main_Form& form, const QString& text) {
    // The list holds at most one entry, so any number but -1 (no add-on in use) means the add-on.
    form.SavedUseBot = toInt16(text, 0) == -1 ? -1 : 0;
}

void Restore_Skill(Main_Form& form, const QString& text) {
    form.BotSkill_Combo.setText(text);
}

// A text that does not parse counts as 0. Choosing 1 selects the batch launch but leaves the batch
// controls' enabled state untouched. Any other number changes nothing.
void Restore_LaunchType(Main_Form& form, const QString& text) {
    switch (toInt16(text, 0)) {
    case 0:
        form.ExeLaunch_Option.setValue(true);
        for (Control* c : std::initializer_list<Control*>{&form.Batch_Drive, &form.Batch_Dir,
                                                          &form.Batch_File, &form.Batch_Text})
            c->setEnabled(false);
        break;
    case 1:
        form.BatchLaunch_Option.setValue(true);
        break;
    default:
        break;
    }
}

// Brings the options frame that matches the chosen style to the front. Style 2 falls back to
// deathmatch while the capture-the-flag option is disabled, and an unknown number returns before
// touching anything.
void Restore_Style(Main_Form& form, const QString& text) {
    OptionButton* style = nullptr;
    Frame* frame = nullptr;
    switch (toInt16(text, 0)) {
    case 0:
        style = &form.DM_Option, frame = &form.Deathmatch_Frame;
        break;
    case 1:
        style = &form.TP_Option, frame = &form.Teamplay_Frame;
        break;
    case 2:
        if (form.CTF_Option.enabled())
            style = &form.CTF_Option, frame = &form.CTF_Frame;
        else
            style = &form.DM_Option, frame = &form.Deathmatch_Frame;
        break;
    default:
        return;
    }
    style->setValue(true);
    frame->bringToFront();
}

// Only the exact texts "Random" and "Specific" act. "Random" disables the specific-bot lists;
// "Specific" disables the deathmatch and capture-the-flag bot counts but keeps the teamplay count
// enabled.
void Restore_Spawn(Main_Form& form, const QString& text) {
    if (text == QLatin1String("Random")) {
        form.SpawnRandom_Option.setValue(true);
        for (Control* c :
             std::initializer_list<Control*>{&form.DMSpawn_List, &form.DMSpawn_Label, &form.RedTeam_Label,
                                             &form.BlueTeam_Label, &form.RedTeam_List, &form.BlueTeam_List})
            c->setEnabled(false);
    } else if (text == QLatin1String("Specific")) {
        form.SpawnSpecific_Option.setValue(true);
        for (Control* c : std::initializer_list<Control*>{&form.DMBotNum_Label, &form.DMBotNum_Combo,
                                                          &form.CTFBotNum_Label, &form.CTFBotNum_Combo})
            c->setEnabled(false);
    }
}

// Reads CTF_Option, so the style must be restored before this. The time limit goes in as stored,
// while the frag limit is normalised: "abc" becomes "0" and " 7" becomes "7".
void Restore_Limits(Main_Form& form, const QString& timeLimit, const QString& fragLimit) {
    const bool ctf = form.CTF_Option.value();
    form.TimeLimit_Text.setText(ctf ? QStringLiteral("0") : timeLimit);
    form.FragLimit_Text.setText(ctf ? QStringLiteral("0") : QString::number(toInt16(fragLimit, 0)));
}

void Restore_VWep(Main_Form& form, const QString& text) {
    // Without the add-on's view-weapons pack the box stays unchecked, so the next shut-down stores "0".
    form.UseVWep_Check.setChecked(text != QLatin1String("0") && form.UseVWep_Check.enabled());
}

void Restore_DynaLearn(Main_Form& form, const QString& text) {
    restoreCheck(form.DynaLearn_Check, text);
}
void Restore_ClientInfo(Main_Form& form, const QString& text) {
    restoreCheck(form.ClientInfo_Check, text);
}
void Restore_Chat(Main_Form& form, const QString& text) {
    restoreCheck(form.BotChat_Check, text);
}
void Restore_MatchReport(Main_Form& form, const QString& text) {
    // Only "1" asks for the log: a store without the key, or with another text, leaves it off.
    form.MatchReport_Check.setChecked(text == QLatin1String("1"));
}

// For example, "1" checks the box, while "2" or "abc" leave it at 0.
void Restore_ClientCommands(Main_Form& form, const QString& text) {
    // A check box holds 0 or 1; another number is no value for it and falls back to the default.
    const int value = toInt16(text, 0);
    form.ClientCommands_Check.setValue(value == 1 ? 1 : 0);
}

// Set as stored, with no parsing, unlike the free-client count.
void Restore_Lag(Main_Form& form, const QString& text) {
    form.Lag_Text.setText(text);
}

void Restore_MapOption(Main_Form& form, const QString& text) {
    selectNumbered(text, {{0, &form.LMap_Option}, {1, &form.SMap_Option}});
}

// The numbering is reversed from MapOption: 1 means long names and 0 short, matching digit() in
// Startup_Option_Texts; unparseable text selects short names.
void Restore_CycleMapNames(Main_Form& form, const QString& text) {
    selectNumbered(text, {{1, &form.CycleLongNames_Option}, {0, &form.CycleShortNames_Option}});
}

// Only the teamplay count is parsed, with default 1 (so "abc" becomes "1"); the other two counts
// go in as stored.
void Restore_BotNum_Combos(Main_Form& form, const QString& dm, const QString& tp, const QString& ctf) {
    form.DMBotNum_Combo.setText(dm);
    form.TPBotNum_Combo.setText(QString::number(toInt16(tp, 1)));
    form.CTFBotNum_Combo.setText(ctf);
}

void Restore_FreeClients(Main_Form& form, const QString& text) {
    form.FreeClients_Combo.setText(QString::number(toInt16(text, 0)));
}

// A stored index of -1, any negative number or unparseable text selects the last file when there
// is one. For example, "-1" with three files selects index 2.
void Restore_BatchFileIndex(Main_Form& form, const QString& text) {
    const int index = toInt16(text, -1);
    if (index > -1) {
        form.Batch_File.setListIndex(index); // beyond the end selects nothing
        // With no file selected, no file's content may stay on show: a batch launch would go by it.
        if (form.Batch_File.listIndex() == -1)
            form.Batch_Text.setText(QString());
    } else if (form.Batch_File.count() > 0)
        form.Batch_File.setListIndex(form.Batch_File.count() - 1);
}

// The server password is read from its own section, not from the Startup options; announce is on
// for any text but "0".
void Restore_Server_Setup(Main_Form& form, const Startup_Options& saved) {
    form.Server.mode = Play_Mode_From(saved.PlayMode);
    form.Server.name = saved.ServerName;
    form.Server.humans = Server_Humans_From(saved.ServerHumans);
    form.Server.port = Server_Port_From(saved.ServerPort);
    form.Server.announce = saved.ServerPublic != QLatin1String("0");
    form.Server.password = form.store.Read_Setting(Server_Section, Server_Password_Key);
}

// The game folder is saved only while ExeFound_Label reads "Correct directory"; otherwise
// StartupDir and its first character stand in as path and drive. A style with neither deathmatch
// nor teamplay selected is stored as "2". The pairs follow the Startup_Keys order, but the limits
// and MatchReport may be left out.
SettingPairs Startup_Option_Texts(const Main_Form& form) {
    const bool gameFolderChecked = form.ExeFound_Label.caption() == QLatin1String("Correct directory");
    SettingPairs keys{
        {QStringLiteral("Drive"), gameFolderChecked ? form.Drive1.drive() : form.StartupDir.left(1)},
        {QStringLiteral("Path"), gameFolderChecked ? form.Dir1.path() : form.StartupDir},
        {QStringLiteral("BatchDrive"), form.Batch_Drive.drive()},
        {QStringLiteral("BatchPath"), form.Batch_Dir.path()},
        {QStringLiteral("BatchFileIndex"), QString::number(form.Batch_File.listIndex())},
        {QStringLiteral("LaunchType"),
         form.ExeLaunch_Option.value() ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("StyleOption"), form.DM_Option.value()   ? QStringLiteral("0")
                                        : form.TP_Option.value() ? QStringLiteral("1")
                                                                 : QStringLiteral("2")},
        {QStringLiteral("MapOption"), form.LMap_Option.value() ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("CycleMapNames"), digit(form.CycleLongNames_Option.value())},
        {QStringLiteral("Skill"), form.BotSkill_Combo.text()},
        {QStringLiteral("DMBotEntities"), form.DMBotNum_Combo.text()},
        {QStringLiteral("TPBotEntities"), form.TPBotNum_Combo.text()},
        {QStringLiteral("CTFBotEntities"), form.CTFBotNum_Combo.text()},
    };
    // The limits of capture the flag are forced to "0"; the store keeps those last used with limits.
    if (form.TimeLimit_Text.enabled())
        keys.append({QStringLiteral("TimeLimit"), form.TimeLimit_Text.text()});
    if (form.FragLimit_Text.enabled())
        keys.append({QStringLiteral("FragLimit"), form.FragLimit_Text.text()});
    // Check boxes are stored as the number of their value; UseBot stores the list index, which
    // Restore_UseBot reads back.
    keys += SettingPairs{
        {QStringLiteral("Lag"), form.Lag_Text.text()},
        {QStringLiteral("Chat"), QString::number(form.BotChat_Check.value())},
        {QStringLiteral("VWep"), QString::number(form.UseVWep_Check.value())},
        {QStringLiteral("ClientCommands"), QString::number(form.ClientCommands_Check.value())},
        {QStringLiteral("ClientInfo"), QString::number(form.ClientInfo_Check.value())},
        {QStringLiteral("DynaLearn"), QString::number(form.DynaLearn_Check.value())},
        {QStringLiteral("FreeClients"), form.FreeClients_Combo.text()},
        {QStringLiteral("Spawn"),
         form.SpawnRandom_Option.value() ? QStringLiteral("Random") : QStringLiteral("Specific")},
        {QStringLiteral("UseBot"), QString::number(form.UseBot_List.listIndex())},
        {QStringLiteral("PlayMode"), QString::number(int(form.Server.mode))},
        {QStringLiteral("ServerName"), form.Server.name},
        {QStringLiteral("ServerHumans"), QString::number(form.Server.humans)},
        {QStringLiteral("ServerPort"), QString::number(form.Server.port)},
        {QStringLiteral("ServerPublic"), digit(form.Server.announce)},
    };
    // Off and never stored, the key stays out, so a store from before keeps exactly the keys it had.
    if (form.MatchReport_Check.value() ||
        !form.store.Read_Setting(startup, QStringLiteral("MatchReport")).isEmpty())
        keys.append({QStringLiteral("MatchReport"), QString::number(form.MatchReport_Check.value())});
    return keys;
}

// Meant to run after start-up has restored the controls. Keys the store did not hold stay out of
// the snapshot, so Save_Startup_Options will add rather than overwrite them.
void Remember_Restored_Options(Main_Form& form, const QStringList& storedKeys) {
    QHash<QString, QString> restored;
    for (const auto& [key, value] : Startup_Option_Texts(form))
        if (storedKeys.contains(key))
            restored.insert(key, value);
    // Once this is set, shut-down writes only changed or missing keys instead of every key.
    form.Restored_Options = std::move(restored);
}

// Without a snapshot, every key is saved. A key absent from the snapshot goes through Add_Setting,
// a changed key through Save_Setting, and an unchanged key is not written at all. Every key is
// tried even after a write fails; first only takes a key's status while it still holds an ok one,
// so the result is the first failure.
Status Save_Startup_Options(Main_Form& form) {
    Status first;
    for (const auto& [key, value] : Startup_Option_Texts(form)) {
        Status saved;
        if (!form.Restored_Options)
            saved = form.store.Save_Setting(startup, key, value);
        else if (const auto restored = form.Restored_Options->constFind(key);
                 restored == form.Restored_Options->cend())
            saved = form.store.Add_Setting(startup, key, value);
        else if (*restored != value)
            saved = form.store.Save_Setting(startup, key, value);
        if (first.ok())
            first = saved;
    }
    return first;
}
