#include "Map_Lists.h"

#include "Command_Line.h"
#include "Main_Form.h"
#include "Map_Catalogue.h"
#include "SettingsStore.h"

namespace {

QStringList names(const SettingPairs& pairs, bool fullNames) {
    QStringList out;
    out.reserve(pairs.size());
    for (const auto& [fullName, code] : pairs)
        out.append(fullNames ? fullName : code);
    return out;
}

std::optional<QString> firstName(const SettingsStore& store, const QString& section, bool fullName) {
    const auto pair = store.Read_First(section);
    if (!pair)
        return std::nullopt;
    return fullName ? pair->first : pair->second;
}

void fillMapLists(Main_Form& form, const std::shared_ptr<Catalogue_Reading>& reading) {
    // The lists read their catalogues when first looked at: a run that shows neither (a command-line run,
    // a window still on another page) reads only the first map, the one selected.
    const SettingsStore& store = form.store;
    const QString section = form.CTF_Option.value() ? CTFMapsSection : MapsSection;
    const bool mapLong = form.LMap_Option.value();
    form.Map_List.setItemsLater(firstName(store, section, mapLong), [reading, section, mapLong] {
        return names(reading->section(section), mapLong);
    });

    const bool cycleLong = form.CycleLongNames_Option.value();
    std::optional<QString> firstExisting = firstName(store, MapsSection, cycleLong);
    if (!firstExisting)
        firstExisting = firstName(store, CTFMapsSection, cycleLong);
    form.ExistingMaps_List.setItemsLater(firstExisting, [reading, cycleLong] {
        return names(reading->section(MapsSection), cycleLong) +
               names(reading->section(CTFMapsSection), cycleLong);
    });

    // Selecting from code runs the list's click handling, as the user's pick would, and that recomposes the
    // command line with the first map; composing again would only repeat the same work.
    form.Map_List.setListIndex(0);
    form.ExistingMaps_List.setListIndex(0);
    if (form.Map_List.listIndex() < 0)
        Command_Line_Builder(form, form.UseBot_List.listIndex());
}

} // namespace

void Populate_Map_List(Main_Form& form) {
    if (form.Map_Fills_Held)
        return;
    fillMapLists(form, std::make_shared<Catalogue_Reading>(form.store));
}

void Refresh_Map_Lists(Main_Form& form) {
    if (form.Map_Fills_Held)
        return;
    // Each catalogue is read once, for all three lists.
    const auto reading = std::make_shared<Catalogue_Reading>(form.store);
    CurrentMaps_Refresh(form, reading);
    fillMapLists(form, reading);
}
