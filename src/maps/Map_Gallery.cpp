/*
 * Files found maps into the store's two catalogue sections and works the main form's map lists as
 * if the user clicked them. Every public entry point calls Settle_Map_Lists before reading a
 * section. Entry points that write call Refresh_Map_Lists afterwards, so the lists show the new
 * entries. Play and rotation look a map's code up first and catalogue it only when it is missing.
 */
#include "Map_Gallery.h"

#include "Command_Line.h"
#include "Main_Form.h"
#include "Map_Catalogue.h"
#include "Map_Cycle.h"
#include "Map_Lists.h"

namespace {

// Codes match without regard to case. The result serves both as a yes/no for presence and as the
// row to click.
std::optional<int> indexOfCode(const SettingPairs& pairs, const QString& code) {
    for (int i = 0; i < pairs.size(); ++i)
        if (pairs[i].second.compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

// A name of `pairs` that no other code has: the long name, or the long name with the code.
QString freeName(const SettingPairs& pairs, const Found_Map& map) {
    const QString name = Catalogue_Name_For(map);
    // For example, if "The Edge" is already taken and the new map's code is "edge2", the name
    // becomes "The Edge (edge2)". A map with no long name is named by its code, and appending the
    // code again would only repeat it, so it gets " (2)" instead.
    for (const auto& [existing, code] : pairs)
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return name == map.code ? name + QStringLiteral(" (2)")
                                    : QStringLiteral("%1 (%2)").arg(name, map.code);
    return name;
}

// Stores `map` at the end of `section`; its index there.
Result<int> catalogue(Main_Form& form, const QString& section, const Found_Map& map) {
    // The fault check comes before anything is written, so a refused map leaves the store
    // untouched.
    if (Map_Code_Fault(map.code))
        return Result<int>::failure(
            QStringLiteral("The map code \"%1\" holds a character the add-on misreads in maps.txt.")
                .arg(map.code));
    Settle_Map_Lists(form);
    const SettingPairs pairs = form.store.Read_Section(section);
    const Status saved = form.store.Save_Setting(section, freeName(pairs, map), map.code);
    form.reportWrite(form.store.path(), saved);
    if (!saved.ok())
        return Result<int>::failure(saved.error());
    Refresh_Map_Lists(form);
    // The section is read again to find the row the new entry landed in. The result is -1 if the
    // entry cannot be found there.
    return indexOfCode(form.store.Read_Section(section), map.code).value_or(-1);
}

} // namespace

QString Catalogue_Section_For(const Found_Map& map) {
    return map.facts.ctf() ? CTFMapsSection : MapsSection;
}

QString Catalogue_Name_For(const Found_Map& map) {
    const QString name = One_Line(map.facts.longName);
    return name.isEmpty() ? map.code : name;
}

QString Map_To_Play(Main_Form& form) {
    // The item text goes through Map_Name_Translator unless SMap_Option is set.
    const QString entry = form.Map_List.item(form.Map_List.listIndex());
    if (form.SMap_Option.value() || entry.isEmpty())
        return entry;
    return Map_Name_Translator(form, entry);
}

Added_Maps Add_Found_Maps(Main_Form& form, const QList<Found_Map>& maps) {
    Added_Maps result;
    Settle_Map_Lists(form);
    SettingPairs dm = form.store.Read_Section(MapsSection);
    SettingPairs ctf = form.store.Read_Section(CTFMapsSection);
    for (const Found_Map& map : maps) {
        // A code held in either section counts as known, even if its name differs. A known faulty
        // code is counted as known, not refused.
        if (indexOfCode(dm, map.code) || indexOfCode(ctf, map.code)) {
            ++result.known;
            continue;
        }
        if (Map_Code_Fault(map.code)) {
            result.refused << map.code;
            continue;
        }
        const bool isCtf = Catalogue_Section_For(map) == CTFMapsSection;
        SettingPairs& pairs = isCtf ? ctf : dm;
        const QString name = freeName(pairs, map);
        const Status saved = form.store.Save_Setting(Catalogue_Section_For(map), name, map.code);
        // Only the first failure is kept; later maps are still tried. A failed map is neither
        // appended nor counted.
        if (!saved.ok()) {
            if (result.status.ok())
                result.status = saved;
            continue;
        }
        pairs.append({name, map.code});
        ++result.added;
    }
    form.reportWrite(form.store.path(), result.status);
    if (result.added > 0)
        Refresh_Map_Lists(form);
    return result;
}

Status Play_Found_Map(Main_Form& form, const Found_Map& map) {
    // The section follows the chosen game style, not the map's own, so with CTF_Option off a flag
    // map is filed under Maps.
    const QString section = form.CTF_Option.value() ? CTFMapsSection : MapsSection;
    Settle_Map_Lists(form);
    std::optional<int> index = indexOfCode(form.store.Read_Section(section), map.code);
    if (!index) {
        const Result<int> added = catalogue(form, section, map);
        if (!added)
            return added.status();
        index = added.value();
    }
    form.Map_List.click(*index);
    return Status::success();
}

Status Add_Found_Map_To_Rotation(Main_Form& form, const Found_Map& map) {
    Settle_Map_Lists(form);
    const SettingPairs dm = form.store.Read_Section(MapsSection);
    std::optional<int> index = indexOfCode(dm, map.code);
    if (!index) {
        if (const auto inCtf = indexOfCode(form.store.Read_Section(CTFMapsSection), map.code)) {
            // ExistingMaps_List lists Maps and then CTFMaps, so a CTF row is offset by the size of
            // Maps. For example, 10 DM entries plus CTF index 2 gives row 12.
            index = int(dm.size()) + *inCtf;
        } else {
            const QString section = Catalogue_Section_For(map);
            const Result<int> added = catalogue(form, section, map);
            if (!added)
                return added.status();
            // `dm` was read before the add. Adding to CTFMaps leaves its size unchanged, so the
            // offset still holds.
            index = section == MapsSection ? added.value() : int(dm.size()) + added.value();
        }
    }
    form.ExistingMaps_List.click(*index);
    return AddToEnd_Com_Click(form);
}
