// The window's start as a user sees it: from the start of the process to the main window on screen with the
// command line composed, on a large game folder (a 5,000-map catalogue, a 600-bot roster, 300 models with 20
// images each, about 2,000 chat lines), against two floors on the offscreen platform, in rounds of random
// order in the same run: a Qt main window with eight empty tabs, and the fair floor, the same window with the
// same first page and content but nothing behind it. Also the peak memory of each.

#include "BenchSupport.h"
#include "SampleGame.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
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

struct Program {
    QString path;
    QStringList arguments;
};

std::vector<double> field(const std::vector<Shown>& runs, double Shown::*member) {
    std::vector<double> values;
    for (const Shown& s : runs)
        values.push_back(s.*member);
    return values;
}

// The time line and the memory line of the window against one floor; true when both targets are met.
bool reportAgainst(const char* timeName, const char* memoryName, const std::vector<Shown>& app,
                   const std::vector<Shown>& floor, double timeTarget, double extraMbTarget) {
    const bool timeMet = bench::report(
        timeName, {bench::median(field(app, &Shown::ms)), bench::median(field(floor, &Shown::ms))},
        timeTarget);
    const double appMb = bench::median(field(app, &Shown::peakMb));
    const double floorMb = bench::median(field(floor, &Shown::peakMb));
    const bool memoryMet = appMb - floorMb <= extraMbTarget;
    std::printf("%s  median %.1f MB  floor %.1f MB  extra %.1f MB  target <= %.1f MB%s\n", memoryName, appMb,
                floorMb, appMb - floorMb, extraMbTarget, memoryMet ? "" : "  MISSED");
    std::fflush(stdout);
    return timeMet && memoryMet;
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

    // The first start of the window also leaves its command line for the fair floor to show.
    const QString commandLineFile = dir.filePath(QStringLiteral("commandline.txt"));
    launch(QStringLiteral(WINDOW_APP), appArguments + QStringList{commandLineFile});
    const QStringList fairArguments{dir.filePath(QStringLiteral("Quake2")), commandLineFile};

    const std::vector<Program> programs{{QStringLiteral(WINDOW_APP), appArguments},
                                        {QStringLiteral(WINDOW_FLOOR), {}},
                                        {QStringLiteral(WINDOW_FAIR_FLOOR), fairArguments}};
    std::vector<std::vector<Shown>> shown(programs.size());
    // One untimed start of each, then rounds in an order drawn afresh for each round, so that drift falls
    // on all three alike.
    for (const Program& p : programs)
        launch(p.path, p.arguments);
    std::minstd_rand coin(20240601);
    std::vector<std::size_t> order{0, 1, 2};
    for (int i = 0; i < bench::runs(runs); ++i) {
        std::shuffle(order.begin(), order.end(), coin);
        for (std::size_t k : order)
            shown[k].push_back(launch(programs[k].path, programs[k].arguments));
    }
    // Against eight empty tabs, for information: the specified window cannot come close to that floor.
    const bool emptyMet = reportAgainst("window_shown", "window_peak_memory", shown[0], shown[1], 2.0, 30.0);
    // Against the same window with nothing behind it.
    const bool fairMet =
        reportAgainst("window_shown_fair", "window_peak_memory_fair", shown[0], shown[2], 1.3, 15.0);
    return bench::exitStatus(emptyMet && fairMet);
}
