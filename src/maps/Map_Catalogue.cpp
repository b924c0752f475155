/*
 * Seeds, reads and resets the two map catalogues of the settings store, and fills CurMaps_List
 * from them. Add_Preset_Maps writes the built-in table into both sections, and ResetMaps_Com_Click
 * deletes both sections and seeds them again. A Catalogue_Reading caches each section on its first
 * read, and CurrentMaps_Refresh hands one to the list's deferred fill. Settle_Map_Lists runs
 * before every change of the store, so that lists not yet read keep the old contents.
 */
#include "Map_Catalogue.h"

#include "Dialogs.h"
#include "Main_Form.h"
#include "SettingsStore.h"

#include <QStringBuilder>
#include <array>

namespace {

// One preset row: the section it goes to, the key (the full name shown in the lists) and the value
// (the map code).
struct PresetMap {
    const char* section;
    const char* fullName;
    const char* code;
};

// In the order they are written; "Warehouse " with its trailing blank is a second key beside "Warehouse".
constexpr std::array<PresetMap, 52> presetMaps{{
    {"Maps", "The Edge", "q2dm1"},
    {"Maps", "Tokay's Towers", "q2dm2"},
    {"Maps", "The Frag Pipe", "q2dm3"},
    {"Maps", "Lost Hallways", "q2dm4"},
    {"Maps", "The Pits", "q2dm5"},
    {"Maps", "Lava Tomb", "q2dm6"},
    {"Maps", "The Slimy Place", "q2dm7"},
    {"Maps", "Warehouse", "q2dm8"},
    {"Maps", "Outer Base", "base1"},
    {"Maps", "Installation", "base2"},
    {"Maps", "Comm Center", "base3"},
    {"Maps", "Lost Station", "train"},
    {"Maps", "Ammo Depot", "bunk1"},
    {"Maps", "Supply Station", "ware1"},
    {"Maps", "Warehouse ", "ware2"},
    {"Maps", "Main Gate", "jail1"},
    {"Maps", "Detention Center", "jail2"},
    {"Maps", "Security Complex", "jail3"},
    {"Maps", "Torture Chambers", "jail4"},
    {"Maps", "Guard House", "jail5"},
    {"Maps", "Grid Control", "security"},
    {"Maps", "Mine Enterance", "mintro"},
    {"Maps", "Upper Mines", "mine1"},
    {"Maps", "Bore Hole", "mine2"},
    {"Maps", "Drilling Area", "mine3"},
    {"Maps", "Lower Mines", "mine4"},
    {"Maps", "Receiving Centre", "fact1"},
    {"Maps", "Processing Plant", "fact2"},
    {"Maps", "Sudden Death", "fact3"},
    {"Maps", "Power Plant", "power1"},
    {"Maps", "The Reactor", "power2"},
    {"Maps", "Cooling Facility", "cool1"},
    {"Maps", "Toxic Waste Dump", "waste1"},
    {"Maps", "Pumping Station 1", "waste2"},
    {"Maps", "Pumping Station 2", "waste3"},
    {"Maps", "Big Gun", "biggun"},
    {"Maps", "Outer Hangar", "hangar1"},
    {"Maps", "Inner Hangar", "hangar2"},
    {"Maps", "Reserach Lab", "lab"},
    {"Maps", "Launch Command", "command"},
    {"Maps", "Outlands", "strike"},
    {"Maps", "Comm Satelite", "space"},
    {"Maps", "Outer Courts", "city1"},
    {"Maps", "Lower Palace", "city2"},
    {"Maps", "Upper Palace", "city3"},
    {"Maps", "Inner Chamber", "boss1"},
    {"Maps", "Final Showdown", "boss2"},
    {"CTFMaps", "McKinley Revival", "q2ctf1"},
    {"CTFMaps", "Stronghold Opposition", "q2ctf2"},
    {"CTFMaps", "The Smelter", "q2ctf3"},
    {"CTFMaps", "Outlands", "q2ctf4"},
    {"CTFMaps", "Capture Showdown", "q2ctf5"},
}};

} // namespace

QString Section_In_View(const Main_Form& form) {
    return form.ViewDMTP_Option.value() ? MapsSection : CTFMapsSection;
}

Status Add_Preset_Maps(Main_Form& form) {
    Status first;
    // Keeps the first failing status only: a later failure never overwrites it, and a later
    // success never clears it.
    auto keep = [&first](const Status& s) {
        if (first.ok() && !s.ok())
            first = s;
    };
    // Every row is attempted even after a failure, so one failed write does not stop the others
    // from being saved.
    for (const PresetMap& row : presetMaps)
        keep(form.store.Save_Setting(QString::fromLatin1(row.section), QString::fromLatin1(row.fullName),
                                     QString::fromLatin1(row.code)));
    // Only a complete seeding may stop the next start from seeding again.
    if (first.ok())
        keep(form.store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("PresetAdded"),
                                     QStringLiteral("1")));
    return first;
}

const SettingPairs& Catalogue_Reading::section(const QString& name) {
    // Any name other than MapsSection is cached in ctfMaps_.
    std::optional<SettingPairs>& pairs = name == MapsSection ? maps_ : ctfMaps_;
    // Read once per reading: later calls return the cached pairs even if the store changed since,
    // so lists filled from one reading agree.
    if (!pairs)
        pairs = store_.Read_Section(name);
    return *pairs;
}

void CurrentMaps_Refresh(Main_Form& form) {
    // A fresh reading, so a refresh on its own reads the store anew.
    CurrentMaps_Refresh(form, std::make_shared<Catalogue_Reading>(form.store));
}

void CurrentMaps_Refresh(Main_Form& form, const std::shared_ptr<Catalogue_Reading>& reading) {
    if (form.Map_Fills_Held)
        return;
    auto line = [](const QString& fullName, const QString& code) -> QString {
        // "q2dm1" and "The Edge" give "q2dm1     The Edge"; selectedEntry in Map_Editor matches
        // lines against exactly this form.
        return code % QLatin1String("     ") % fullName;
    };
    const QString section = Section_In_View(form);
    std::optional<QString> first;
    // The first entry is read now and passed along; the whole list is built only when the
    // generator runs.
    if (const auto pair = form.store.Read_First(section))
        first = line(pair->first, pair->second);
    // The section is captured by value, so this fill lists the section in view at this call, and
    // the shared pointer keeps the reading alive until the generator has run.
    form.CurMaps_List.setItemsLater(first, [reading, section, line] {
        const SettingPairs& pairs = reading->section(section);
        QStringList lines;
        lines.reserve(pairs.size());
        for (const auto& [fullName, code] : pairs)
            lines.append(line(fullName, code));
        return lines;
    });
}

void Settle_Map_Lists(Main_Form& form) {
    // CurMaps_List is not among them: every change of the catalogue fills it again right after.
    form.Map_List.settle();
    form.ExistingMaps_List.settle();
}

void ResetMaps_Com_Click(Main_Form& form) {
    if (!form.dialogs.question(
            QStringLiteral("Are you absolutely sure that you want to reset all map data to ") +
                QStringLiteral("their default values? This will affect Deathmatch/Teamplay "
                               "and CTF maps."),
            QStringLiteral("Reset all map data to defaults?"), MessageIcon::Warning, DefaultAnswer::No))
        return;
    // Settled before deleting, so lists not yet read show the old catalogue rather than an empty
    // one.
    Settle_Map_Lists(form);
    // A section that does not exist is simply nothing to delete.
    form.store.Delete_Section(MapsSection);
    form.store.Delete_Section(CTFMapsSection);
    // The sections stay deleted even when seeding fails; the first failure goes to the status
    // report with the store's path.
    form.reportWrite(form.store.path(), Add_Preset_Maps(form));
    CurrentMaps_Refresh(form);
}
