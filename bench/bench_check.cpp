// The match check of the large sample game (600 random bots on 300 models, a 100-map rotation, two pak files
// of 5,000 entries, 20 teams, a chat file the size of the add-on's own), warm (after a composition that
// changed the command line, with what the check before read still at hand) and cold (a new check, as after
// start), against the same reads
// done plainly in the same run: the warm floor stats the paths the check looks at and reads the add-on's
// text files; the cold floor also lists the same folders and reads the same pak directories once.

#include "BenchSupport.h"
#include "Bots_Cfg.h"
#include "ComposeRig.h"
#include "Match_Check.h"
#include "SampleGame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "bench_check: %s\n", what);
    std::exit(2);
}

struct PlainReads {
    QStringList stats;   // every path whose stamp the check compares
    QStringList folders; // the folders it lists
    QStringList paks;
    QStringList texts;
};

// The paths of the large sample: the game folder, the add-on's and the game's folders and files, the map
// folders, the players folders and every model folder.
PlainReads plainReads(const QString& game) {
    PlainReads r;
    const QString eraser = game + QStringLiteral("/eraser");
    const QString base = game + QStringLiteral("/baseq2");
    r.folders << game << eraser << base << base + QStringLiteral("/players")
              << eraser + QStringLiteral("/players");
    for (const QString& model :
         QDir(base + QStringLiteral("/players")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        r.folders << base + QStringLiteral("/players/") + model;
    r.paks << eraser + QStringLiteral("/pak0.pak") << eraser + QStringLiteral("/pak2.pak")
           << base + QStringLiteral("/pak0.pak") << base + QStringLiteral("/pak1.pak");
    r.texts << eraser + QStringLiteral("/bots.cfg") << eraser + QStringLiteral("/chat.txt")
            << eraser + QStringLiteral("/maps.txt");
    r.stats << r.folders << r.paks << r.texts << game + QStringLiteral("/quake2.exe");
    return r;
}

qint64 statAll(const QStringList& paths) {
    qint64 sum = 0;
    for (const QString& path : paths) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0)
            sum += info.st_size;
    }
    return sum;
}

qint64 readAll(const QStringList& paths) {
    qint64 sum = 0;
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sum += file.readAll().size();
    }
    return sum;
}

qint64 listAll(const QStringList& folders) {
    qint64 sum = 0;
    for (const QString& folder : folders)
        sum += QDir(folder)
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                              QDir::Unsorted)
                   .size();
    return sum;
}

// The header and the directory of each pak, read plainly.
qint64 readPakDirectories(const QStringList& paks) {
    qint64 sum = 0;
    for (const QString& path : paks) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray header = file.read(12);
        if (header.size() < 12)
            continue;
        const qint32 offset = qFromLittleEndian<qint32>(header.constData() + 4);
        const qint32 length = qFromLittleEndian<qint32>(header.constData() + 8);
        file.seek(offset);
        sum += file.read(length).size();
    }
    return sum;
}

} // namespace

int main() {
    ComposeRig rig;
    if (!writeSampleGame(rig.c.root, largeSampleGame()))
        fail("the sample game could not be written");
    Main_Form& f = rig.f;
    Get_Eraser_Bots(f);
    f.SMap_Option.setValue(true);
    rig.showMaps({QStringLiteral("q2dm1")}, 0);
    Compose_Command_Line(f);

    Host_Facts host;
    host.runner = QStringLiteral("wine");
    Check_Cache warmCache;
    const QList<Finding> findings = Check_Match(f, warmCache, host);
    if (!findings.isEmpty()) {
        for (const Finding& finding : findings)
            std::fprintf(stderr, "%s\n", qPrintable(Finding_Line(finding)));
        fail("the large sample game should give no finding");
    }
    const PlainReads reads = plainReads(rig.c.root + QStringLiteral("/Quake2"));
    qint64 sink = 0;

    const int readsBefore = warmCache.reads();
    // Each warm check follows a composition after typing: the frag limit alternates.
    const QString line = f.CommLine_Text.text();
    QString typed = line;
    typed.replace(QStringLiteral("+fraglimit 0"), QStringLiteral("+fraglimit 25"));
    if (typed == line)
        fail("the command line holds no frag limit");
    bool flip = false;
    const auto warm = [&] {
        f.CommLine_Text.setText((flip = !flip) ? typed : line);
        sink += Check_Match(f, warmCache, host).size();
    };
    const auto warmFloor = [&] { sink += statAll(reads.stats) + readAll(reads.texts); };
    const bench::Comparison warmTimes = bench::compare(bench::runs(41), warm, warmFloor);
    if (warmCache.reads() != readsBefore)
        fail("a warm check read files again");

    const auto cold = [&] {
        Check_Cache cache;
        sink += Check_Match(f, cache, host).size();
    };
    const auto coldFloor = [&] {
        sink += statAll(reads.stats) + readAll(reads.texts) + listAll(reads.folders) +
                readPakDirectories(reads.paks);
    };
    const bench::Comparison coldTimes = bench::compare(bench::runs(21), cold, coldFloor);

    bool met = bench::report("check_warm", warmTimes, 1.5);
    met = bench::report("check_cold", coldTimes, 2.0) && met;
    if (warmTimes.medianMs >= 5.0) {
        std::printf("check_warm  median %.2f ms, not under 5 ms  MISSED\n", warmTimes.medianMs);
        met = false;
    }
    if (coldTimes.medianMs >= 100.0) {
        std::printf("check_cold  median %.2f ms, not under 100 ms  MISSED\n", coldTimes.medianMs);
        met = false;
    }
    if (sink == 0)
        fail("nothing was read");
    return bench::exitStatus(met);
}
