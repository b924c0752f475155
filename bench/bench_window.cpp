// The window's start as a user sees it: from the start of the process to the main window on screen with the
// command line composed, on a large game folder (a 5,000-map catalogue, a 600-bot roster, 300 models with 20
// images each, about 2,000 chat lines), against a Qt main window with eight empty tabs; both on the
// offscreen platform, in pairs of random order in the same run. Also the peak memory of each.

#include "BenchSupport.h"
#include "SampleGame.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int runs = 11;
constexpr int catalogueMaps = 5000;

struct Shown {
    double ms = 0;     // from the start of the process to the window on screen
    double peakMb = 0; // peak resident size when it was shown
};

Shown launch(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    const double start = bench::nowMs(bench::Clock::Wall);
    process.start(program, arguments);
    double shownAt = 0;
    long peakKb = 0;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0 ||
        std::sscanf(process.readAllStandardOutput().constData(), "shown %lf %ld", &shownAt, &peakKb) != 2) {
        std::fprintf(stderr, "bench_window: %s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        std::exit(2);
    }
    return {shownAt - start, peakKb / 1024.0};
}

void seedStore(const QString& file) {
    SettingsStore store(file);
    const QString startup = QStringLiteral("Startup");
    store.Save_Setting(startup, QStringLiteral("Version"), QStringLiteral("1.06"));
    store.Save_Setting(startup, QStringLiteral("PresetAdded"), QStringLiteral("1"));
    store.Save_Setting(startup, QStringLiteral("Drive"), QStringLiteral("c:"));
    store.Save_Setting(startup, QStringLiteral("Path"), QStringLiteral("C:\\Quake2"));
    for (int m = 0; m < catalogueMaps; ++m)
        store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("Catalogue map %1").arg(m),
                           QStringLiteral("map%1").arg(m));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // --prepare <folder>: only writes the game folder and the store there, for looking at one start by hand.
    if (argc == 3 && QByteArrayView(argv[1]) == "--prepare") {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        if (!writeSampleGame(folder, largeSampleGame()))
            return 2;
        seedStore(folder + QStringLiteral("/settings.sqlite"));
        return 0;
    }
    QTemporaryDir dir;
    if (!dir.isValid() || !writeSampleGame(dir.path(), largeSampleGame()))
        return 2;
    const QString settings = dir.filePath(QStringLiteral("settings.sqlite"));
    seedStore(settings);
    const QStringList appArguments{QStringLiteral("C:=") + dir.path(), settings,
                                   dir.filePath(QStringLiteral("Quake2"))};

    std::vector<double> appMs, floorMs, appMb, floorMb;
    auto runApp = [&] {
        const Shown s = launch(QStringLiteral(WINDOW_APP), appArguments);
        appMs.push_back(s.ms);
        appMb.push_back(s.peakMb);
    };
    auto runFloor = [&] {
        const Shown s = launch(QStringLiteral(WINDOW_FLOOR), {});
        floorMs.push_back(s.ms);
        floorMb.push_back(s.peakMb);
    };
    runApp();
    runFloor();
    appMs.clear(), floorMs.clear(), appMb.clear(), floorMb.clear();
    std::minstd_rand coin(20240601);
    for (int i = 0; i < runs; ++i) {
        if (coin() % 2) {
            runApp();
            runFloor();
        } else {
            runFloor();
            runApp();
        }
    }
    const bool timeMet = bench::report("window_shown", {bench::median(appMs), bench::median(floorMs)}, 1.5);
    const double extraMb = bench::median(appMb) - bench::median(floorMb);
    const bool memoryMet = extraMb <= 30.0;
    std::printf("window_peak_memory  median %.1f MB  floor %.1f MB  extra %.1f MB  target <= 30.0 MB%s\n",
                bench::median(appMb), bench::median(floorMb), extraMb, memoryMet ? "" : "  MISSED");
    std::fflush(stdout);
    return timeMet && memoryMet ? 0 : 1;
}
