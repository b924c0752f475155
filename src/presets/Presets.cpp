/*
 * Keeps match presets in the settings store and moves them in and out of files. A preset lives in
 * two sections, "Preset: name" for the startup options and "Preset Flags: name" for the deathmatch
 * flags, written and removed together inside store transactions. The live setup uses the "Startup"
 * and "Deathmatch Flags" sections: Make_Saved_Setup overwrites them from a preset, and
 * Preset_From_Form reads them back. Preset_File_Text writes a small INI text, and
 * Parse_Preset_File reads it back, checking each option and flag and rejecting the whole file at
 * the first bad line. The same names also give desktop shortcuts and the remembered current
 * preset.
 */
#include "Presets.h"

#include "Deathmatch_Flags.h"
#include "GuardedFile.h"
#include "Main_Form.h"
#include "Persisted_Options.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

namespace {

const QString StartupSection = QStringLiteral("Startup");
const QString FlagsSection = QStringLiteral("Deathmatch Flags");
const QString HeaderSection = QStringLiteral("Skarnhold Preset");
// Parse_Preset_File rejects a file whose Format differs from this text.
const QString FileFormat = QStringLiteral("1");
// Preset_Names finds presets by this prefix, so the store's other sections are never listed.
const QString OptionsPrefix = QStringLiteral("Preset: ");
const QString FlagsPrefix = QStringLiteral("Preset Flags: ");
// Which preset the window shows as current; not a preset itself (no "Preset: " prefix).
const QString PresetsSection = QStringLiteral("Presets");
const QString CurrentKey = QStringLiteral("Current");
// QString::size counts UTF-16 units, so characters outside the basic plane use two units each
// against this limit.
constexpr int NameLimit = 60;

QString optionsSection(const QString& name) {
    return OptionsPrefix + name;
}
QString flagsSection(const QString& name) {
    return FlagsPrefix + name;
}

// Stops at the first key that fails, leaving the keys before it written. Every caller runs this
// inside a store transaction.
Status saveAll(SettingsStore& store, const QString& section, const SettingPairs& pairs) {
    for (const auto& [key, value] : pairs)
        if (Status saved = store.Save_Setting(section, key, value); !saved.ok())
            return saved;
    return Status::success();
}

Status writePreset(SettingsStore& store, const Preset& preset) {
    // Both sections are cleared first, so a key missing from the new preset does not linger from
    // an earlier save.
    store.Delete_Section(optionsSection(preset.name));
    store.Delete_Section(flagsSection(preset.name));
    if (Status saved = saveAll(store, optionsSection(preset.name), preset.options); !saved.ok())
        return saved;
    return saveAll(store, flagsSection(preset.name), preset.flags);
}

// One pair per startup key, in Startup_Keys order, so two presets with equal values compare equal
// whatever order their source had.
SettingPairs optionsFrom(const Startup_Options& o) {
    SettingPairs pairs;
    for (const Startup_Key& k : Startup_Keys())
        pairs.append({QLatin1String(k.key), o.*k.field});
    return pairs;
}

// A whole number from `least` to `most`, in plain digits (a sign only for a negative one).
bool wholeIn(const QString& value, int least, int most) {
    // At most six digits keeps toInt from overflowing before the range test. "05" passes, "+5" and
    // " 5" do not, and "100000" matches but fails a range up to 65535.
    static const QRegularExpression whole(QStringLiteral(R"(^-?\d{1,6}$)"));
    if (!whole.match(value).hasMatch())
        return false;
    const int n = value.toInt();
    return n >= least && n <= most;
}

QString oneOf(const QString& value, const QStringList& allowed) {
    if (allowed.contains(value))
        return {};
    return QStringLiteral("\"%1\" is not one of %2").arg(value, allowed.join(QStringLiteral(", ")));
}

QString inRange(const QString& value, int least, int most) {
    if (wholeIn(value, least, most))
        return {};
    return QStringLiteral("\"%1\" is not a whole number from %2 to %3")
        .arg(value, QString::number(least), QString::number(most));
}

// Up to three digits, as the limit and latency boxes take.
QString boxNumber(const QString& value) {
    // Leading zeros pass, so "007" is accepted; "1000" and "-1" are not.
    static const QRegularExpression digits(QStringLiteral(R"(^\d{1,3}$)"));
    if (digits.match(value).hasMatch())
        return {};
    return QStringLiteral("\"%1\" is not a number of one to three digits").arg(value);
}

QString driveText(const QString& value) {
    // Empty, a single letter, or a letter with a colon: "", "c" and "C:" pass, "cd:" does not.
    static const QRegularExpression drive(QStringLiteral(R"(^([A-Za-z]:?)?$)"));
    if (drive.match(value).hasMatch())
        return {};
    return QStringLiteral("\"%1\" is not a drive such as \"c:\"").arg(value);
}

// A Windows folder from its drive's root; no character Windows refuses in a name, so nothing in it can end
// a word of the game's command line or a command of the batch script.
QString folderText(const QString& value) {
    // Either empty, or a letter, a colon and a backslash followed by at most 240 characters. None
    // of those may be a control character or one of < > " | ? * % & ^. So "C:\" alone passes.
    static const QRegularExpression folder(QStringLiteral(R"(^([A-Za-z]:\\[^\x00-\x1f<>"|?*%&^]{0,240})?$)"));
    if (folder.match(value).hasMatch())
        return {};
    return QStringLiteral("\"%1\" is not a folder such as \"C:\\Quake2\"").arg(value);
}

// A server name as the game keeps one: up to 63 plain ASCII characters, none of " ; and \.
QString serverName(const QString& value) {
    // The class runs from space to tilde but skips " (between ! and #), ; (between : and <) and
    // backslash (between [ and ]). So "Base 1" passes, "a;b" does not, and empty passes.
    static const QRegularExpression name(QStringLiteral(R"(^[ !#-:<-\[\]-~]{0,63}$)"));
    if (name.match(value).hasMatch())
        return {};
    return QStringLiteral("\"%1\" is not a server name of up to 63 plain characters without \", ; or \\")
        .arg(value);
}

using Check = QString (*)(const QString&);

// A key absent from this table is unknown to Parse_Preset_File and passes Check_Option_Value
// unchecked.
const QHash<QString, Check>& optionChecks() {
    static const QHash<QString, Check> checks{
        {QStringLiteral("Drive"), driveText},
        {QStringLiteral("Path"), folderText},
        {QStringLiteral("BatchDrive"), driveText},
        {QStringLiteral("BatchPath"), folderText},
        {QStringLiteral("BatchFileIndex"), [](const QString& v) { return inRange(v, -1, 32767); }},
        {QStringLiteral("LaunchType"), [](const QString& v) { return inRange(v, 0, 1); }},
        {QStringLiteral("StyleOption"), [](const QString& v) { return inRange(v, 0, 2); }},
        {QStringLiteral("MapOption"), [](const QString& v) { return inRange(v, 0, 1); }},
        {QStringLiteral("CycleMapNames"), [](const QString& v) { return inRange(v, 0, 1); }},
        {QStringLiteral("Skill"),
         [](const QString& v) {
             return oneOf(v, {QStringLiteral("Auto"), QStringLiteral("0"), QStringLiteral("1"),
                              QStringLiteral("2"), QStringLiteral("3")});
         }},
        {QStringLiteral("DMBotEntities"), [](const QString& v) { return inRange(v, 0, 30); }},
        {QStringLiteral("TPBotEntities"), [](const QString& v) { return inRange(v, 0, 15); }},
        {QStringLiteral("CTFBotEntities"), [](const QString& v) { return inRange(v, 0, 15); }},
        {QStringLiteral("TimeLimit"), boxNumber},
        {QStringLiteral("FragLimit"), boxNumber},
        {QStringLiteral("Lag"), boxNumber},
        {QStringLiteral("Chat"), [](const QString& v) { return inRange(v, 0, 1); }},
        {QStringLiteral("VWep"), [](const QString& v) { return inRange(v, 0, 1); }},
        {QStringLiteral("ClientCommands"), [](const QString& v) { return inRange(v, 0, 1); }},
        {QStringLiteral("ClientInfo"), [](const QString& v) { return inRange(v, 0, 1); }},
        {QStringLiteral("DynaLearn"), [](const QString& v) { return inRange(v, 0, 1); }},
        {QStringLiteral("FreeClients"), [](const QString& v) { return inRange(v, 0, 31); }},
        {QStringLiteral("Spawn"),
         [](const QString& v) {
             return oneOf(v, {QStringLiteral("Random"), QStringLiteral("Specific")});
         }},
        {QStringLiteral("UseBot"), [](const QString& v) { return inRange(v, -1, 0); }},
        {QStringLiteral("PlayMode"), [](const QString& v) { return inRange(v, 0, 2); }},
        {QStringLiteral("ServerName"), serverName},
        {QStringLiteral("ServerHumans"), [](const QString& v) { return inRange(v, 1, 64); }},
        {QStringLiteral("ServerPort"), [](const QString& v) { return inRange(v, 1, 65535); }},
        {QStringLiteral("ServerPublic"), [](const QString& v) { return inRange(v, 0, 1); }},
        {QStringLiteral("MatchReport"), [](const QString& v) { return inRange(v, 0, 1); }},
    };
    return checks;
}

bool isFlagCaption(const QString& key) {
    // A key is a flag caption only when it equals the form's caption for one of the indexes 0 to
    // 18.
    for (int i = 0; i < 19; ++i)
        if (Main_Form::flagCaption(i) == key)
            return true;
    return false;
}

} // namespace

QString Check_Preset_Name(const QString& name) {
    // Reasons start in lower case so a caller can set them into a sentence. The empty test trims
    // first, so "   " is reported as empty rather than as starting with a blank.
    if (name.trimmed().isEmpty())
        return QStringLiteral("a preset name cannot be empty");
    if (name != name.trimmed())
        return QStringLiteral("a preset name cannot start or end with a blank");
    if (name.size() > NameLimit)
        return QStringLiteral("a preset name can have at most %1 characters").arg(NameLimit);
    // Other_Control includes tab, line feed and carriage return.
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("a preset name cannot hold control characters");
    return {};
}

QStringList Preset_Names(const SettingsStore& store) {
    QStringList names;
    for (const QString& section : store.sections())
        // Only names the window would save: a section put in the store by hand may name anything.
        if (section.startsWith(OptionsPrefix) &&
            Check_Preset_Name(section.mid(OptionsPrefix.size())).isEmpty())
            names << section.mid(OptionsPrefix.size());
    // Ignores case and uses exact comparison only to break ties: "beta", "alpha", "Beta" sorts as
    // "alpha", "Beta", "beta".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

std::optional<Preset> Read_Preset(const SettingsStore& store, const QString& name) {
    // An invalid name is never read, so a hand-made section with such a name stays hidden here as
    // it does in Preset_Names.
    if (!Check_Preset_Name(name).isEmpty())
        return std::nullopt;
    SettingPairs stored = store.Read_Section(optionsSection(name));
    // An empty options section means no preset, even when a flags section exists for the name.
    if (stored.isEmpty())
        return std::nullopt;
    // A preset saved by another version may lack a key; it then stands for that key's default.
    return Preset{name, optionsFrom(Startup_Options_From(stored)), store.Read_Section(flagsSection(name))};
}

Status Save_Preset(SettingsStore& store, const Preset& preset) {
    return store.Transaction([&] { return writePreset(store, preset); });
}

Result<bool> Save_New_Preset(SettingsStore& store, const Preset& preset) {
    bool taken = false;
    // Tested under the transaction's write lock, so two copies adding one name cannot both succeed.
    const Status saved = store.Transaction([&] {
        // taken is set inside the callback and read after it. A taken name makes the callback
        // succeed without writing anything.
        taken = Read_Preset(store, preset.name).has_value();
        return taken ? Status::success() : writePreset(store, preset);
    });
    if (!saved.ok())
        return Result<bool>::failure(saved.error());
    // true means written, false means the name was taken and nothing changed, and a failure
    // carries the store's error.
    return !taken;
}

bool Delete_Preset(SettingsStore& store, const QString& name) {
    bool existed = false;
    store.Transaction([&] {
        // existed follows the options section only. A lone flags section is still removed, but the
        // result is false.
        existed = store.Delete_Section(optionsSection(name));
        store.Delete_Section(flagsSection(name));
        return Status::success();
    });
    return existed;
}

Status Rename_Preset(SettingsStore& store, const QString& from, const QString& to) {
    return store.Transaction([&] {
        std::optional<Preset> preset = Read_Preset(store, from);
        if (!preset)
            return Status::failure(QStringLiteral("There is no preset \"%1\".").arg(from));
        // Renaming to the same name skips the clash test, so the preset is simply rewritten under
        // it.
        if (from != to && Read_Preset(store, to))
            return Status::failure(QStringLiteral("A preset \"%1\" already exists.").arg(to));
        // Deleting before writing still works when from equals to, because writePreset then writes
        // the preset back under that name.
        store.Delete_Section(optionsSection(from));
        store.Delete_Section(flagsSection(from));
        preset->name = to;
        return writePreset(store, *preset);
    });
}

Preset Preset_From_Saved_Setup(const SettingsStore& store, const QString& name) {
    // Options are normalised to every startup key. Flags are taken as the store holds them.
    return Preset{name, optionsFrom(Read_Startup_Options(store)), store.Read_Section(FlagsSection)};
}

Preset Preset_From_Form(const Main_Form& form, const QString& name) {
    QHash<QString, QString> shown;
    // Startup_Option_Texts gives the values the form shows. Keys it lacks fall back to the stored
    // Startup value, then to the key's default.
    for (const auto& [key, value] : Startup_Option_Texts(form))
        shown.insert(key, value);
    // Flags come from the store's Deathmatch Flags section, not from the form.
    Preset preset{name, {}, form.store.Read_Section(FlagsSection)};
    for (const Startup_Key& k : Startup_Keys()) {
        const QString key = QLatin1String(k.key);
        // Shut-down leaves out only the limits of capture the flag, which the store keeps meanwhile.
        const QString value =
            shown.contains(key) ? shown.value(key)
                                : form.store.Read_Setting(StartupSection, key, QLatin1String(k.defaultValue));
        preset.options.append({key, value});
    }
    return preset;
}

Status Make_Saved_Setup(SettingsStore& store, const Preset& preset) {
    return store.Transaction([&] {
        // Options are written over the Startup section key by key without clearing it. The flags
        // section is cleared first, so a flag the preset lacks is no longer stored.
        if (Status saved = saveAll(store, StartupSection, preset.options); !saved.ok())
            return saved;
        store.Delete_Section(FlagsSection);
        return saveAll(store, FlagsSection, preset.flags);
    });
}

QString Check_Option_Value(const QString& key, const QString& value) {
    // A key with no check gives an empty reason, so any value passes.
    const Check check = optionChecks().value(key);
    return check ? check(value) : QString();
}

QByteArray Preset_File_Text(const Preset& preset) {
    // Example: a preset "Duel" gives a header with Format=1 and Name=Duel, then [Startup] with one
    // KEY=VALUE per option in order, then [Deathmatch Flags] with its flags.
    QString text = QStringLiteral("# Skarnhold match preset\n[%1]\nFormat=%2\nName=%3\n\n[%4]\n")
                       .arg(HeaderSection, FileFormat, preset.name, StartupSection);
    for (const auto& [key, value] : preset.options)
        text += key + QLatin1Char('=') + value + QLatin1Char('\n');
    text += QStringLiteral("\n[%1]\n").arg(FlagsSection);
    for (const auto& [key, value] : preset.flags)
        text += key + QLatin1Char('=') + value + QLatin1Char('\n');
    return text.toUtf8();
}

Result<Preset_File> Parse_Preset_File(const QByteArray& bytes, const QString& fileName) {
    using FileResult = Result<Preset_File>;
    QString text = QString::fromUtf8(bytes);
    // A UTF-8 byte order mark is dropped so that the first line can still be a section header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Splitting at line feeds and trimming each line accepts both "\n" and "\r\n" endings.
    const QStringList lines = text.split(QLatin1Char('\n'));
    Preset_File file;
    QString section;
    bool sectionKnown = false;
    QString format;
    QHash<QString, int> seen; // "section\nkey" -> line
    QHash<QString, QString> options;
    const auto at = [&fileName](int line) {
        return QStringLiteral("%1:%2: ").arg(fileName, QString::number(line));
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Blanks inside the brackets are trimmed, so "[ Startup ]" names the Startup section.
            section = line.mid(1, line.size() - 2).trimmed();
            sectionKnown = section == HeaderSection || section == StartupSection || section == FlagsSection;
            // An unknown section gives one warning for its header. Its lines are then skipped
            // without a warning each.
            if (!sectionKnown)
                file.warnings << at(number) + QStringLiteral("unknown section \"[%1]\" skipped").arg(section);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return FileResult::failure(at(number) + QStringLiteral("expected KEY=VALUE or [SECTION]"));
        // Any key line before the first header rejects the file; an unknown section still counts
        // as a header here.
        if (section.isEmpty())
            return FileResult::failure(at(number) +
                                       QStringLiteral("a [%1] line must come first").arg(HeaderSection));
        if (!sectionKnown)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // A line feed cannot occur in a key after the split, so it keeps section and key apart.
        // The same key in two sections is allowed; twice in one is an error.
        const QString seenKey = section + QLatin1Char('\n') + key;
        if (seen.contains(seenKey))
            return FileResult::failure(at(number) + QStringLiteral("\"%1\" is given twice (first on line %2)")
                                                        .arg(key, QString::number(seen[seenKey])));
        seen.insert(seenKey, number);
        const auto unknownKey = [&] {
            file.warnings << at(number) +
                                 QStringLiteral("unknown key \"%1\" in [%2] skipped").arg(key, section);
        };
        if (section == HeaderSection) {
            if (key == QLatin1String("Format")) {
                // Any value other than FileFormat ends the parse at once.
                if (value != FileFormat)
                    return FileResult::failure(
                        at(number) + QStringLiteral("format \"%1\" is not one this version reads (%2)")
                                         .arg(value, FileFormat));
                format = value;
            } else if (key == QLatin1String("Name")) {
                // The name in a file gets the same check as a name typed in the window.
                if (const QString why = Check_Preset_Name(value); !why.isEmpty())
                    return FileResult::failure(at(number) + why);
                file.preset.name = value;
            } else {
                unknownKey();
            }
        } else if (section == StartupSection) {
            if (!optionChecks().contains(key)) {
                unknownKey();
                continue;
            }
            if (const QString why = Check_Option_Value(key, value); !why.isEmpty())
                return FileResult::failure(at(number) + key + QStringLiteral(": ") + why);
            // The hash loses line order; optionsFrom later puts the options back in key order.
            options.insert(key, value);
        } else {
            if (!isFlagCaption(key)) {
                unknownKey();
                continue;
            }
            // The value must equal what Find_Flag_Value gives for the caption. A file can only say
            // which flags are set, not change their values.
            const QString expected = QString::number(Find_Flag_Value(key));
            if (value != expected)
                return FileResult::failure(
                    at(number) +
                    QStringLiteral("%1: \"%2\" is not the flag's value %3").arg(key, value, expected));
            file.preset.flags.append({key, value});
        }
    }
    if (format.isEmpty())
        return FileResult::failure(at(1) +
                                   QStringLiteral("not a Skarnhold preset: no [%1] section with Format=%2")
                                       .arg(HeaderSection, FileFormat));
    SettingPairs pairs;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        pairs.append({it.key(), it.value()});
    // Startup_Options_From fills any key the file left out, as it does for a preset read from the
    // store.
    file.preset.options = optionsFrom(Startup_Options_From(pairs));
    return file;
}

namespace {

// Replaces `path` whole, or leaves it as it was.
Status writeWhole(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves any old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return Status::success();
}

} // namespace

Status Write_Preset_File(const QString& path, const Preset& preset) {
    return writeWhole(path, Preset_File_Text(preset));
}

Result<Preset_File> Read_Preset_File(const QString& path) {
    // A preset file is a few hundred bytes; the cap keeps a device or a huge file from filling memory.
    constexpr qint64 MaxPresetFileBytes = 1024 * 1024;
    const Result<QByteArray> bytes = readGuardedFile(path, MaxPresetFileBytes);
    if (!bytes)
        return Result<Preset_File>::failure(QStringLiteral("Cannot read %1: %2").arg(path, bytes.error()));
    return Parse_Preset_File(bytes.value(), path);
}

namespace {

// A desktop entry's Exec argument: quoted, with the characters special inside quotes escaped.
QString execArgument(const QString& argument) {
    QString quoted;
    for (const QChar c : argument) {
        // Each ", `, $ and backslash gets a backslash before it, and the whole is wrapped in
        // double quotes. So /my games/q becomes "/my games/q" with its blank kept inside one
        // argument.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A desktop entry's string value, escaped as the desktop-entry rules say: a line break or a tab written as
// is would end the value or start another key. '%' in Exec is a field code unless doubled.
QString entryValue(const QString& value) {
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

QByteArray Preset_Desktop_Entry(const QString& presetName, const QString& program,
                                const QStringList& arguments) {
    // Every word is quoted, even one without blanks, so the Exec line never depends on which
    // characters would need quoting.
    QStringList words{execArgument(program)};
    for (const QString& a : arguments)
        words << execArgument(a);
    // entryValue then doubles the backslashes execArgument added, giving the two levels of
    // escaping an Exec value carries: one backslash in an argument ends as four. % is doubled
    // last, since neither earlier step touches it.
    const QString exec =
        entryValue(words.join(QLatin1Char(' '))).replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The name is escaped once and used both as the entry's Name and inside its Comment.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=Start Quake 2 with the Eraser Bot on the Skarnhold preset \"%1\"\n"
                          "Exec=%2\n"
                          "Terminal=false\n"
                          "Categories=Game;\n")
        .arg(entryValue(presetName), exec)
        .toUtf8();
}

Status Write_Preset_Shortcut(const QString& path, const QString& presetName, const QString& program,
                             const QStringList& arguments) {
    const Status written = writeWhole(path, Preset_Desktop_Entry(presetName, program, arguments));
    // Execute bits for owner, group and others are added to the existing permissions, and only
    // after a whole file was written.
    if (written.ok())
        QFile::setPermissions(path,
                              QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return written;
}

QString Preset_Desktop_File_Name(const QString& presetName) {
    QString slug;
    // Example: "Team DM #2!" gives "team-dm-2", each run of other characters giving one dash. A
    // name with no ASCII letter or digit gives "skarnhold-preset.desktop".
    for (const QChar c : presetName.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            slug += c;
        else if (!slug.endsWith(QLatin1Char('-')))
            slug += QLatin1Char('-');
    }
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    while (slug.startsWith(QLatin1Char('-')))
        slug.remove(0, 1);
    if (slug.isEmpty())
        slug = QStringLiteral("preset");
    return QStringLiteral("skarnhold-%1.desktop").arg(slug);
}

Status Remember_Preset(SettingsStore& store, const QString& name) {
    // An empty name removes the key, so Remembered_Preset then finds none.
    if (name.isEmpty()) {
        store.Delete_Key(PresetsSection, CurrentKey);
        return Status::success();
    }
    return store.Save_Setting(PresetsSection, CurrentKey, name);
}

QString Remembered_Preset(const SettingsStore& store) {
    const QString name = store.Read_Setting(PresetsSection, CurrentKey);
    // A remembered name whose preset is gone or invalid gives empty, so the panel starts with no
    // current preset.
    return !name.isEmpty() && Read_Preset(store, name) ? name : QString();
}
