#pragma once

#include "Result.h"
#include "SettingsStore.h"

#include <QString>
#include <QStringList>
#include <optional>

struct Main_Form;

// A match preset: a named copy of the setup start-up restores, that is the "Startup" options (without the
// version marks) and the "Deathmatch Flags" entries. The map catalogue, the add-on's files and the
// window's geometry are no part of it.
struct Preset {
    QString name;
    SettingPairs options; // every key of Startup_Keys(), in its order
    SettingPairs flags;   // the "Deathmatch Flags" section as stored
    bool operator==(const Preset&) const = default;
};

// Empty when `name` can name a preset; otherwise why not.
QString Check_Preset_Name(const QString& name);

// The presets of the store, sorted by name (letter case aside). Every call reads the store, so a preset
// another running copy saved shows at the next call.
QStringList Preset_Names(const SettingsStore& store);
std::optional<Preset> Read_Preset(const SettingsStore& store, const QString& name);
// Creates or replaces the preset, in one transaction.
Status Save_Preset(SettingsStore& store, const Preset& preset);
// Saves a preset under a name no preset has yet: false, with nothing written, when the name is taken.
Result<bool> Save_New_Preset(SettingsStore& store, const Preset& preset);
// False when there was no such preset.
bool Delete_Preset(SettingsStore& store, const QString& name);
// Fails when `from` does not exist or `to` already does.
Status Rename_Preset(SettingsStore& store, const QString& from, const QString& to);

// The setup the next start would restore: the "Startup" options with their defaults, and the flags.
Preset Preset_From_Saved_Setup(const SettingsStore& store, const QString& name);
// The setup the window shows, as shut-down would store it; the limits that capture the flag keeps aside
// come from the store.
Preset Preset_From_Form(const Main_Form& form, const QString& name);
// Makes `preset` the saved setup: its options into "Startup" and its flags as the whole "Deathmatch Flags"
// section, in one transaction. The next start-up, or a restore, then puts it into the window.
Status Make_Saved_Setup(SettingsStore& store, const Preset& preset);

// The preset the saved setup was last made from, so that the next start shows it as the current one: the
// name, or empty for none. Remembered_Preset gives it only while that preset exists.
Status Remember_Preset(SettingsStore& store, const QString& name);
QString Remembered_Preset(const SettingsStore& store);

// Empty when `value` is one the window offers for the "Startup" key `key`; otherwise why not. Unknown keys
// are not checked here.
QString Check_Option_Value(const QString& key, const QString& value);

// The preset file: UTF-8 text in INI form.
//   [Skarnhold Preset]   Format=1, Name=...
//   [Startup]            KEY=VALUE for each option
//   [Deathmatch Flags]   CAPTION=VALUE for each flag set
// Blank lines and lines starting with '#' or ';' are skipped; blanks around keys and values are ignored.
QByteArray Preset_File_Text(const Preset& preset);

struct Preset_File {
    Preset preset;
    QStringList warnings; // "FILE:LINE: ..." for each unknown section or key, which was skipped
};
// Reads a preset file's text. Every value is checked; the first error ("FILE:LINE: ...") fails the whole
// file. Options the file leaves out take their defaults. `fileName` only names the file in messages.
Result<Preset_File> Parse_Preset_File(const QByteArray& text, const QString& fileName);

// Writes the preset file at the host path `path`, replacing any file there whole.
Status Write_Preset_File(const QString& path, const Preset& preset);
// Reads and checks the preset file at the host path `path`.
Result<Preset_File> Read_Preset_File(const QString& path);

// The text of a desktop entry that starts `program` with `arguments` (each quoted as desktop entries need).
QByteArray Preset_Desktop_Entry(const QString& presetName, const QString& program,
                                const QStringList& arguments);
// Writes that desktop entry at the host path `path`, marked as a program (desktops start only those).
Status Write_Preset_Shortcut(const QString& path, const QString& presetName, const QString& program,
                             const QStringList& arguments);
// A file name for the preset's desktop entry: letters, digits and '-' only.
QString Preset_Desktop_File_Name(const QString& presetName);
