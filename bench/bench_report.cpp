// Reading a 5 MB console log into levels and events, against a floor that only decodes the same bytes as
// text and splits them into lines (the least any reader of the log must do).

#include "BenchSupport.h"
#include "Match_Log.h"
#include "ReportLog.h"

#include <QString>
#include <QStringList>

int main() {
    const QByteArray log = consoleLog(5 * 1024 * 1024);
    qsizetype sink = 0;
    const auto measured = [&] {
        const Match_Log read = Read_Match_Log(log);
        sink += read.levels.size() + read.lines;
    };
    const auto floor = [&] { sink += QString::fromLatin1(log).split(QLatin1Char('\n')).size(); };
    const bool met = bench::report("report_read_5mb", bench::compare(bench::runs(15), measured, floor), 2.0);
    const Match_Log check = Read_Match_Log(log);
    if (check.levels.isEmpty() || check.levels.first().events.size() < 1000 || sink == 0) {
        std::fprintf(stderr, "bench_report: the log was not read\n");
        return 2;
    }
    return bench::exitStatus(met);
}
