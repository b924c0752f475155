// Loading the bot roster: a 600-bot bots.cfg (with comments, tabs and a teams section) and a players folder
// of 300 models with 20 images each, read by Get_Eraser_Bots and the first bot shown, against the floor of
// reading the same file's lines and listing the same folders through the same file system seam.

#include "BenchSupport.h"
#include "Bots_Cfg.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "Main_Form.h"
#include "ProcessStarter.h"
#include "SettingsStore.h"
#include "Wire_Bots.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// These three counts are also what main checks the loaded form against before any timing, so
// changing one changes what the roster must show: 600 bots, 300 models and 10 skins in the combo.
constexpr int botCount = 600;
constexpr int modelCount = 300;
constexpr int skinsPerModel = 10; // each a skin image and its icon: 20 images

// A failed open or a short write ends the process with status 2, the status main also uses for a
// roster that did not load, so nothing is ever timed on a half-built folder.
void write(const QString& hostPath, const QByteArray& bytes) {
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "bench_bots: cannot write %s\n", qPrintable(hostPath));
        std::exit(2);
    }
}

// Pads the number to three digits, e.g. 7 gives "model007"; the bot lines build their skin paths
// with this same function, so every skin names a model folder made here.
QString model(int n) {
    return QStringLiteral("model%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Builds the host tree under root: 300 model folders of 20 small files each, then bots.cfg in CRLF
// lines with comments and blank lines around and inside the roster, a teams section and a
// view-weapons section.
void makeGame(const QString& root) {
    const QString players = root + QStringLiteral("/Quake2/baseq2/players/");
    for (int m = 0; m < modelCount; ++m) {
        const QString dir = players + model(m);
        QDir().mkpath(dir);
        for (int s = 0; s < skinsPerModel; ++s) {
            write(dir + QStringLiteral("/skin%1.pcx").arg(s), "PCX");
            write(dir + QStringLiteral("/skin%1_i.pcx").arg(s), "PCX");
        }
    }
    QDir().mkpath(root + QStringLiteral("/Quake2/eraser"));
    QByteArray cfg = "# Eraser bots\r\n#   name, model/skin, seven numbers\r\n\r\n[bots]\r\n\r\n";
    for (int b = 0; b < botCount; ++b) {
        // A comment line every 50 bots, 12 in all, so comments must be skipped inside the roster
        // and not only before it.
        if (b % 50 == 0)
            cfg += "# group " + QByteArray::number(b / 50) + "\r\n";
        const QByteArray name = "Bot" + QByteArray::number(b);
        // Bot b takes model b mod 300 and skin b mod 10: bot 305 gets "model005/skin5", and bots 0
        // and 300 both get "model000/skin0".
        const QByteArray skin =
            model(b % modelCount).toLatin1() + "/skin" + QByteArray::number(b % skinsPerModel);
        // The quoted name, a tab and three spaces, the quoted skin, then seven numbers split by
        // spaces and tabs; for bot 7 that is "Bot7", "model007/skin7", then 3 3 3 9 0 1 and 57.
        cfg += '"' + name + "\"\t   \"" + skin + "\"\t" + QByteArray::number(1 + b % 5) + " 3 3 " +
               QByteArray::number(2 + b % 8) + " 0 1\t" + QByteArray::number(50 + b % 400) + "\r\n";
    }
    // Twenty teams, team t naming Bot t and Bot t+20, so every named player is in the roster.
    cfg += "\r\n[teams]\r\n\r\n# name, abbreviation, skin, [players]\r\n";
    for (int t = 0; t < 20; ++t)
        cfg += "\"Team" + QByteArray::number(t) + "\"\t\"T" + QByteArray::number(t) +
               "\"\t\"male/kw_red\"\t[\"Bot" + QByteArray::number(t) + "\"\t\"Bot" +
               QByteArray::number(t + 20) + "\"]\r\n";
    cfg += "\r\n[view weapons]\r\n\"male\"\r\n\"female\"\r\n\"cyborg\"\r\n";
    write(root + QStringLiteral("/Quake2/eraser/bots.cfg"), cfg);
}

} // namespace

// The temporary folder is mapped as drive C, so the Windows-style paths below resolve inside it.
int main() {
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    makeGame(dir.path());
    FileSystem::DriveMap drives;
    drives.insert(QLatin1Char('C'), dir.path());
    FileSystem fs(drives, dir.path());
    SettingsStore store(dir.filePath(QStringLiteral("settings.sqlite")));
    RecordingDialogs dialogs;
    RecordingProcessStarter starter;
    Main_Form form(Services{store, fs, dialogs, starter});
    Wire_Bots(form);
    form.Dir1.setPath(QStringLiteral("C:\\Quake2"));

    // Adds up counts from both jobs so their results are used; the final sink test keeps it live.
    long long sink = 0;
    const auto measured = [&] {
        if (!Get_Eraser_Bots(form).ok())
            std::exit(2);
        // Selecting the first bot is part of the timed job, so filling Skin_Combo for model000 is
        // timed too.
        form.BotCfg_List.setListIndex(0);
        sink += form.BotCfg_List.count() + form.Skin_Combo.count();
    };
    const QString cfg = QStringLiteral("C:\\Quake2\\eraser\\bots.cfg");
    const QString players = QStringLiteral("C:\\Quake2\\baseq2\\players");
    const QString firstModel = players + QStringLiteral("\\model000");
    // Reads the roster's lines, lists the players folders and lists model000's images through the
    // same fs.
    const auto floor = [&] {
        sink += fs.readLines(cfg).value().size();
        sink += fs.list(players, QStringLiteral("*"), ListFilter::Directories).value().size();
        sink += fs.list(firstModel, QStringLiteral("*.pcx"), ListFilter::Files).value().size();
    };
    // One untimed call first, so the counts can be checked before timing; compare makes its own
    // untimed call as well.
    measured();
    // Any wrong count or any dialog raised exits with 2 before a line is reported.
    if (form.BotCfg_List.count() != botCount || form.Model_Combo.count() != modelCount ||
        form.Skin_Combo.count() != skinsPerModel || !dialogs.calls.isEmpty()) {
        std::fprintf(stderr, "bench_bots: the roster did not load as built (%d bots, %d models, %d skins)\n",
                     form.BotCfg_List.count(), form.Model_Combo.count(), form.Skin_Combo.count());
        return 2;
    }
    // 31 pairs, 1 in the quick mode; the roster must load within twice the floor.
    const bool met = bench::report("bots_load_600", bench::compare(bench::runs(31), measured, floor), 2.0);
    // The sink only sums counts, so it is never negative and this returns exitStatus; the test
    // keeps the sums in use.
    return sink >= 0 ? bench::exitStatus(met) : 1;
}
