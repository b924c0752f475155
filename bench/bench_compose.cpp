// One recomposition of the command line and launcher.cfg (deathmatch with random bots, the 19 flags stored,
// long map names with a 5,000-map catalogue) against the least the job can cost, measured in the same run:
// the atomic write of the same launcher.cfg, one Read_Section of the flags and one Read_Setting.

#include "BenchSupport.h"
#include "ComposeRig.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int catalogueSize = 5000;

void fail(const char* what) {
    std::fprintf(stderr, "bench_compose: %s\n", what);
    std::exit(2);
}

} // namespace

int main() {
    // The game folder opened with the add-on in use, deathmatch, random bots and a direct launch.
    ComposeRig rig;
    FileSystem& fs = rig.fs;
    SettingsStore& store = rig.store;
    Main_Form& f = rig.f;

    // The catalogue, with the map to play last, under a full name of the longest length the editor allows.
    const QString mapName = QStringLiteral("The Longest Map Name Here");
    for (int n = 0; n < catalogueSize - 1; ++n)
        store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("Custom Deathmatch Map %1").arg(n),
                           QStringLiteral("cdm%1").arg(n));
    store.Save_Setting(QStringLiteral("Maps"), mapName, QStringLiteral("longest1"));

    f.LMap_Option.setValue(true);
    for (int i = 0; i < f.Flag_Check.size(); ++i)
        f.Flag_Check[i].setChecked(true);
    f.BotSkill_Combo.setText(QStringLiteral("2"));
    f.DMBotNum_Combo.setText(QStringLiteral("12"));
    f.FreeClients_Combo.setText(QStringLiteral("4"));
    f.TimeLimit_Text.setText(QStringLiteral("20"));
    f.FragLimit_Text.setText(QStringLiteral("50"));
    f.Lag_Text.setText(QStringLiteral("100"));
    QStringList fullNames;
    for (const auto& [fullName, code] : store.Read_Section(QStringLiteral("Maps")))
        fullNames.append(fullName);
    rig.showMaps(fullNames, int(fullNames.size()) - 1);

    const QString cfgPath = QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg");
    const QStringList cfgLines{QStringLiteral("cmd lag 100")};
    qsizetype sink = 0;
    bool allWritten = true;
    const auto measured = [&] {
        allWritten = Eraser_Command_Line(f).ok() && allWritten;
        sink += f.CommLine_Text.text().size();
    };
    const auto floor = [&] {
        allWritten = fs.writeLines(cfgPath, cfgLines).ok() && allWritten;
        sink += store.Read_Section(QStringLiteral("Deathmatch Flags")).size();
        sink += store.Read_Setting(QStringLiteral("Maps"), mapName).size();
    };
    const bool met =
        bench::report("compose_dm_19flags_5000maps", bench::compare(bench::runs(201), measured, floor), 2.0);

    Eraser_Command_Line(f);
    if (!allWritten || sink == 0 || !f.CommLine_Text.text().contains(QStringLiteral(" +map longest1 ")) ||
        !f.CommLine_Text.text().contains(QStringLiteral(" +dmflags 983039 ")))
        fail("the composition did not produce the expected command line");
    return bench::exitStatus(met);
}
