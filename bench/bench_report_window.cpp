// The match report on screen after a game ends with a 5 MB console log: from the game's end (the launch's
// end hook) to the report window exposed with the log read into its report, on the offscreen platform.
// The copy of the log and the history's record are written meanwhile off the window's thread; after each
// run, outside the time, the bench waits for them and checks both are on disk. The target is absolute:
// 100 ms.

#include "BenchSupport.h"
#include "FormFixture.h"
#include "MatchReportWindow.h"
#include "ReportLog.h"
#include "WindowShown.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
    QApplication app(argc, argv);

    FormFixture fixture;
    makeGameFolder(fixture.drive);
    fixture.f().Dir1.setPath(QStringLiteral("C:\\Quake2"));
    fixture.drive.write(QStringLiteral("C:\\Quake2\\eraser\\config.cfg"), "set name \"Player\"\r\n");
    const QByteArray log = consoleLog(5 * 1024 * 1024);
    const qint64 logBytes = log.size();
    fixture.drive.write(QStringLiteral("C:\\Quake2\\eraser\\qconsole.log"), log);
    const QString runLog = home.filePath(QStringLiteral("run.log"));
    writeHostFile(runLog, "Command line: C:\\Quake2\\quake2.exe +map q2dm1 +set logfile 2\n\n");

    QWidget window;
    QMenu help;
    MatchReports reports(fixture.f(), &window, &help, [] { return QStringLiteral("Bench"); });
    std::vector<double> times;
    for (int i = 0; i < bench::runs(11); ++i) {
        const Main_Form::GameRun run{QDateTime::currentDateTime().addSecs(-60), runLog};
        const double start = bench::nowMs(bench::Clock::Wall);
        fixture.f().Game_Finished(run);
        if (!reports.reportWindow() || !waitUntilShown(reports.reportWindow())) {
            std::fprintf(stderr, "bench_report_window: no report window\n");
            return 2;
        }
        times.push_back(bench::nowMs(bench::Clock::Wall) - start);
        reports.waitForStores();
        const qsizetype kept =
            QDir(home.filePath(QStringLiteral("data/Skarnhold/matches"))).entryList(QDir::Files).size();
        if (kept != i + 1 ||
            QFileInfo(home.filePath(QStringLiteral("run.qconsole.txt"))).size() != logBytes) {
            std::fprintf(stderr, "bench_report_window: the copy or the record was not written\n");
            return 2;
        }
        reports.reportWindow()->hide();
        QCoreApplication::processEvents();
    }
    const double ms = bench::median(times);
    const bool met = ms <= 100.0;
    std::printf("report_window_5mb  median %.2f ms  target <= 100.00 ms%s\n", ms, met ? "" : "  MISSED");
    return bench::exitStatus(met);
}
