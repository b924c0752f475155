// The map lists of a 5,000-map deathmatch catalogue: Refresh_Map_Lists (Map_List and ExistingMaps_List with
// the first map selected and the command line recomposed with the add-on in use, and CurMaps_List), every
// list then read in full as a window showing them would, against the least the job can cost: reading
// "Maps" and "CTFMaps" once each from the same store.

#include "BenchSupport.h"
#include "FormFixture.h"
#include "Map_Catalogue.h"
#include "Map_Lists.h"

#include <cstdio>

namespace {

constexpr int catalogueSize = 5000;

} // namespace

int main() {
    FormFixture fixture;
    makeGameFolder(fixture.drive);
    SettingsStore& store = fixture.store;
    Main_Form* form = fixture.form.get();

    Add_Preset_Maps(*form);
    for (int n = 0; n < catalogueSize - 47; ++n)
        store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("Custom Map %1").arg(n),
                           QStringLiteral("cmap%1").arg(n));
    form->Dir1.setPath(QStringLiteral("C:\\Quake2"));
    if (form->UseBot_List.count() == 0)
        form->UseBot_List.addItem(QStringLiteral("Eraser Bot"));
    form->UseBot_List.setListIndex(0);
    form->DM_Option.setValue(true);
    form->CycleLongNames_Option.setValue(true);

    qsizetype sink = 0;
    const auto measured = [&] {
        Refresh_Map_Lists(*form);
        sink += form->Map_List.count() + form->ExistingMaps_List.count() + form->CurMaps_List.count();
    };
    const auto floor = [&] {
        sink += store.Read_Section(QStringLiteral("Maps")).size() +
                store.Read_Section(QStringLiteral("CTFMaps")).size();
    };
    const bool met = bench::report("maps_lists_5000", bench::compare(bench::runs(31), measured, floor), 3.0);
    if (form->Map_List.count() != catalogueSize || form->ExistingMaps_List.count() != catalogueSize + 5 ||
        sink == 0) {
        std::fprintf(stderr, "bench_maps: the lists were not filled\n");
        return 2;
    }
    return bench::exitStatus(met);
}
