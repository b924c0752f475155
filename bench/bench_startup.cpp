// Start-up as a script or a desktop shortcut sees it: `skarnhold --print-command-line` on a large game
// folder (a 5,000-map catalogue, a 600-bot roster, 300 models with 20 images each, a 2,000-line chat file),
// wall time of the whole process against `skarnhold --version` in the same run. Also the store work of
// start-up and shut-down alone: the same store and options with a game folder that holds nothing to read.

#include "BenchSupport.h"
#include "Create_Main_Form.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "Main_Form.h"
#include "ProcessStarter.h"
#include "SettingsStore.h"
#include "Startup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// Sizes of the large folder. The 5,000 catalogue entries go into the store's "Maps" section and
// the rest become files. The 600 bots cycle over the 300 models, so each model is named by two
// bots.
constexpr int mapCount = 5000;
constexpr int botCount = 600;
constexpr int modelCount = 300;
constexpr int imagesPerModel = 20;
constexpr int chatLines = 2000;
constexpr int runs = 15;

// Creates the parent folder from the text before the last '/', so hostPath must use forward
// slashes. A failed open or a short write ends the bench with status 2, so no timing ever runs on
// a partial folder.
void write(const QString& hostPath, const QByteArray& bytes) {
    QDir().mkpath(hostPath.left(hostPath.lastIndexOf(u'/')));
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "bench_startup: cannot write %s\n", qPrintable(hostPath));
        std::exit(2);
    }
}

QByteArray number(int n) {
    return QByteArray::number(n);
}

// Files hold only short marker bytes, because what start-up pays for here is their number. For the
// images, i / 2 gives skin0 to skin9 and an odd i adds "_i": i = 7 writes skin3_i.pcx. So every
// skin has a plain image and an "_i" image.
void makeGameFolder(const QString& game) {
    write(game + QStringLiteral("/quake2.exe"), "MZ");
    write(game + QStringLiteral("/eraser/pak0.pak"), "PACK");
    write(game + QStringLiteral("/eraser/pak2.pak"), "PACK");
    for (int m = 0; m < modelCount; ++m)
        for (int i = 0; i < imagesPerModel; ++i)
            write(game + QStringLiteral("/baseq2/players/model%1/skin%2%3.pcx")
                             .arg(m)
                             .arg(i / 2)
                             .arg(i % 2 ? QStringLiteral("_i") : QString()),
                  "PCX");

    // Each bot line is built from b. For b = 301 it reads "Bot301", "model1/skin1", then 2 3 3 5 0
    // 1, then 51.
    QByteArray bots = "# bots\r\n[bots]\r\n";
    for (int b = 0; b < botCount; ++b)
        bots += "\"Bot" + number(b) + "\"\t\"model" + number(b % modelCount) + "/skin" + number(b % 10) +
                "\"\t" + number(1 + b % 5) + " 3 3 " + number(1 + b % 9) + " 0 1\t" + number(50 + b % 300) +
                "\r\n";
    // A one-team section and a view-weapons section follow, so the roster file holds all three
    // bracketed sections.
    bots += "[teams]\r\n\"Red\"\t\"R\"\t\"male/ctf_r\"\t[\"Bot1\"]\r\n[view weapons]\r\n\"male\"\r\n";
    write(game + QStringLiteral("/eraser/bots.cfg"), bots);

    // Every 200th line, starting at 0, is a category header, so the 2,000 lines make 10 categories
    // of 199 phrases each.
    QByteArray chat;
    for (int line = 0; line < chatLines; ++line)
        chat += line % 200 == 0 ? "-- Category " + number(line / 200) + "\r\n"
                                : "Phrase number " + number(line) + " of the bots\r\n";
    write(game + QStringLiteral("/eraser/chat.txt"), chat);

    // The rotation names map0 to map39, and each of these is a value in the catalogue that
    // seedStore writes.
    QByteArray rotation;
    for (int m = 0; m < 40; ++m)
        rotation += "map" + number(m) + "\r\n";
    write(game + QStringLiteral("/eraser/maps.txt"), rotation);
}

// An open error ends the bench before any save. Path is Windows-style, and it reaches the host
// folder only through the C: drive mapping given to the program.
void seedStore(const QString& file, const QString& gameDir) {
    SettingsStore store(file);
    if (!store.openError().isEmpty()) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(store.openError()));
        std::exit(2);
    }
    const QString startup = QStringLiteral("Startup");
    for (const auto& [key, value] : {std::pair{"Version", "1.06"}, std::pair{"PresetAdded", "1"},
                                     std::pair{"Drive", "c:"}, std::pair{"TimeLimit", "20"}})
        store.Save_Setting(startup, QLatin1String(key), QLatin1String(value));
    store.Save_Setting(startup, QStringLiteral("Path"), gameDir);
    for (int m = 0; m < mapCount; ++m)
        store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("Catalogue map %1").arg(m),
                           QStringLiteral("map%1").arg(m));
    for (int m = 0; m < 50; ++m)
        store.Save_Setting(QStringLiteral("CTFMaps"), QStringLiteral("Flag map %1").arg(m),
                           QStringLiteral("ctf%1").arg(m));
    store.Save_Setting(QStringLiteral("Deathmatch Flags"), QStringLiteral("Weapons Stay"),
                       QStringLiteral("4"));
}

// Runs the program; its standard output, or exits when it fails.
QByteArray runProgram(const QStringList& arguments) {
    // A run ends the bench with status 2, printing the program's standard error, if it has not
    // finished within 60 seconds, does not exit normally, or exits non-zero. Only clean runs
    // return their output, so failed runs never enter the timings.
    QProcess process;
    process.start(QStringLiteral(SKARNHOLD_BINARY), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "bench_startup: skarnhold %s failed: %s\n", qPrintable(arguments.join(u' ')),
                     process.readAllStandardError().constData());
        std::exit(2);
    }
    return process.readAllStandardOutput();
}

} // namespace

int main(int argc, char** argv) {
    // `bench_startup --make-folder DIR` only builds the large folder and its store in DIR, for profiling.
    if (argc == 3 && QByteArray(argv[1]) == "--make-folder") {
        const QString target = QString::fromLocal8Bit(argv[2]);
        makeGameFolder(target + QStringLiteral("/Quake2"));
        seedStore(target + QStringLiteral("/settings.sqlite"), QStringLiteral("C:\\Quake2"));
        return 0;
    }
    // The folder, both stores and the game files live in a temporary folder that is removed when
    // dir goes out of scope.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    makeGameFolder(dir.filePath(QStringLiteral("Quake2")));
    // The empty folder gives the store-work timing a working folder that exists but holds nothing
    // to read.
    QDir().mkpath(dir.filePath(QStringLiteral("Empty")));
    const QString storeFile = dir.filePath(QStringLiteral("settings.sqlite"));
    seedStore(storeFile, QStringLiteral("C:\\Quake2"));

    // --drives maps C: to the temporary folder, so the stored C:\Quake2 resolves to the folder
    // built above.
    const QStringList printArguments{QStringLiteral("--drives"), QStringLiteral("C:=") + dir.path(),
                                     QStringLiteral("--settings"), storeFile,
                                     QStringLiteral("--print-command-line")};
    // One untimed run checks that a command line starting with the game's executable is printed
    // before any run is timed.
    if (!runProgram(printArguments).startsWith("C:\\Quake2\\quake2.exe ")) {
        std::fprintf(stderr, "bench_startup: no command line was composed\n");
        return 2;
    }
    // Sums output sizes so that each timed run has a used result. The exit status also requires it
    // to be positive.
    long long sink = 0;
    // The first lambda is the measured print run and the second is --version. Both use wall time
    // because the work happens in child processes.
    const bench::Comparison process = bench::compare(
        bench::runs(runs), [&] { sink += runProgram(printArguments).size(); },
        [&] { sink += runProgram({QStringLiteral("--version")}).size(); }, bench::Clock::Wall);
    const bool processMet = bench::report("startup_print_command_line", process, 1.5);

    // The store work alone: the same catalogue and options, a game folder with nothing to read.
    const QString emptyStore = dir.filePath(QStringLiteral("empty.sqlite"));
    // A second store has the same catalogue and options but Path C:\Empty, which maps to the empty
    // folder, so Form_Load finds no game files.
    seedStore(emptyStore, QStringLiteral("C:\\Empty"));
    FileSystem::DriveMap drives;
    drives.insert(QLatin1Char('C'), dir.path());
    // The store is opened once, outside the timed rounds, so its open is not in this figure. Each
    // round builds a fresh file system, dialogs, starter and form.
    SettingsStore store(emptyStore);
    const auto storeWork = bench::timeRuns(bench::runs(runs), [&] {
        FileSystem fs(drives, dir.filePath(QStringLiteral("Empty")));
        RecordingDialogs dialogs;
        RecordingProcessStarter starter;
        auto form = Create_Main_Form(Services{store, fs, dialogs, starter});
        Form_Load(*form);
        Form_Unload(*form);
        sink += form->Map_List.count();
    });
    const double storeMs = bench::median(storeWork);
    // An absolute target: the median of load plus unload must be at most 5 ms.
    const bool storeMet = storeMs <= 5.0;
    std::printf("startup_store_work  median %.2f ms  target <= 5.00 ms%s\n", storeMs,
                storeMet ? "" : "  MISSED");
    std::fflush(stdout);
    // The status is 1 if nothing was ever counted into sink. Otherwise it comes from both targets.
    return sink > 0 ? bench::exitStatus(processMet && storeMet) : 1;
}
