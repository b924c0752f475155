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

void fillMapLists(Main_Form& form, const SettingPairs& maps, const SettingPairs& ctfMaps) {
    form.Map_List.clear();
    form.ExistingMaps_List.clear();

    form.Map_List.addItems(names(form.CTF_Option.value() ? ctfMaps : maps, form.LMap_Option.value()));
    const bool cycleLong = form.CycleLongNames_Option.value();
    form.ExistingMaps_List.addItems(names(maps, cycleLong) + names(ctfMaps, cycleLong));

    // Selecting from code runs the list's click handling, as the user's pick would, and that recomposes the
    // command line with the first map; composing again would only repeat the same work.
    form.Map_List.setListIndex(form.Map_List.count() > 0 ? 0 : -1);
    form.ExistingMaps_List.setListIndex(form.ExistingMaps_List.count() > 0 ? 0 : -1);
    if (form.Map_List.listIndex() < 0)
        Command_Line_Builder(form, form.UseBot_List.listIndex());
}

} // namespace

void Populate_Map_List(Main_Form& form) {
    if (form.Map_Fills_Held)
        return;
    // Each section is read once and serves both lists.
    fillMapLists(form, form.store.Read_Section(MapsSection), form.store.Read_Section(CTFMapsSection));
}

void Refresh_Map_Lists(Main_Form& form) {
    if (form.Map_Fills_Held)
        return;
    const SettingPairs maps = form.store.Read_Section(MapsSection);
    const SettingPairs ctfMaps = form.store.Read_Section(CTFMapsSection);
    Show_Catalogue(form, Section_In_View(form) == MapsSection ? maps : ctfMaps);
    fillMapLists(form, maps, ctfMaps);
}
