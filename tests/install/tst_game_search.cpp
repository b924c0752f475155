#include "FormFixture.h"
#include "Game_Search.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

// The search for the game on a scratch Wine prefix and Steam tree: what it finds and in which order, what it
// leaves alone, and where it stops.
class GameSearchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsGameFoldersAddonFirst();
    void findsNothingWhereNoGameLies();
    void readsAFolderReachedTwiceOnce();
    void stopsAtItsBounds();
};

namespace {

// Drives C: and D: of a prefix, and a home folder beside them reached through Z:, which maps the whole
// scratch tree as a prefix's Z: maps the host's root.
struct Prefix {
    QTemporaryDir dir;
    QString c = dir.filePath(QStringLiteral("drive_c"));
    QString d = dir.filePath(QStringLiteral("cdrom"));
    QString home = dir.filePath(QStringLiteral("home/me"));
    FileSystem fs{driveMap()};

    FileSystem::DriveMap driveMap() const {
        QDir().mkpath(c);
        QDir().mkpath(d);
        QDir().mkpath(home);
        FileSystem::DriveMap map;
        map.insert(QLatin1Char('C'), c);
        map.insert(QLatin1Char('D'), d);
        map.insert(QLatin1Char('Z'), dir.path());
        return map;
    }
    static void file(const QString& hostPath, const QByteArray& bytes = "MZ") {
        writeHostFile(hostPath, bytes);
    }
    static void game(const QString& hostDir, bool addon) {
        file(hostDir + QStringLiteral("/quake2.exe"));
        if (addon)
            file(hostDir + QStringLiteral("/eraser/bots.cfg"), "[bots]\r\n");
    }
    Game_Search_Result search(Game_Search_Bounds bounds = {}) const {
        return Find_Game_Folders(fs, home, bounds);
    }
    QString z(const QString& hostPath) const { return fs.windowsPath(hostPath); }
};

} // namespace

void GameSearchTest::findsGameFoldersAddonFirst() {
    Prefix p;
    p.game(p.c + QStringLiteral("/GOG Games/Quake II"), false);
    p.game(p.c + QStringLiteral("/Games/Quake2"), true);
    p.game(p.d + QStringLiteral("/Q2"), false);
    // Named like the add-on but empty: no add-on.
    p.game(p.c + QStringLiteral("/Quake2"), false);
    QDir().mkpath(p.c + QStringLiteral("/Quake2/eraser"));
    // Too deep to be looked for.
    p.game(p.c + QStringLiteral("/a/b/c/Quake2"), true);
    // The Steam library of the user and one listed in its libraryfolders.vdf.
    const QString steam = p.home + QStringLiteral("/.local/share/Steam");
    p.game(steam + QStringLiteral("/steamapps/common/Quake 2"), true);
    const QString library = p.dir.filePath(QStringLiteral("mnt/games/a/b/SteamLibrary"));
    p.file(steam + QStringLiteral("/steamapps/libraryfolders.vdf"),
           "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library.toUtf8() + "\"\n\t}\n}\n");
    p.game(library + QStringLiteral("/steamapps/common/Quake 2"), false);

    const Game_Search_Result found = p.search();
    QCOMPARE(found.folders, (QStringList{QStringLiteral("C:\\Games\\Quake2"),
                                         p.z(steam + QStringLiteral("/steamapps/common/Quake 2")),
                                         QStringLiteral("C:\\GOG Games\\Quake II"),
                                         QStringLiteral("C:\\Quake2"), QStringLiteral("D:\\Q2"),
                                         p.z(library + QStringLiteral("/steamapps/common/Quake 2"))}));
    QVERIFY(!found.stoppedAtBound);
}

void GameSearchTest::findsNothingWhereNoGameLies() {
    Prefix p;
    QDir().mkpath(p.c + QStringLiteral("/Program Files/Quake2"));
    p.file(p.c + QStringLiteral("/Games/quake2.txt"));
    const Game_Search_Result found = p.search();
    QCOMPARE(found.folders, QStringList());
    QVERIFY(!found.stoppedAtBound);
}

// A link back up the tree is read once, and a game reached by two ways is listed once.
void GameSearchTest::readsAFolderReachedTwiceOnce() {
    Prefix p;
    p.game(p.c + QStringLiteral("/Games/Quake2"), true);
    QVERIFY(QFile::link(p.c + QStringLiteral("/Games"), p.c + QStringLiteral("/Games/Quake2/loop")));
    QVERIFY(QFile::link(p.c + QStringLiteral("/Games/Quake2"), p.d + QStringLiteral("/Quake2")));
    const Game_Search_Result found = p.search();
    QCOMPARE(found.folders, QStringList{QStringLiteral("C:\\Games\\Quake2")});
    QVERIFY(!found.stoppedAtBound);
    QVERIFY2(found.foldersRead < 20, qPrintable(QString::number(found.foldersRead)));
}

void GameSearchTest::stopsAtItsBounds() {
    Prefix p;
    for (int a = 0; a < 100; ++a)
        for (int b = 0; b < 50; ++b)
            QDir().mkpath(p.c + QStringLiteral("/big/%1/%2").arg(a).arg(b));
    p.game(p.c + QStringLiteral("/big/99/49"), true);

    QElapsedTimer clock;
    clock.start();
    const Game_Search_Result byCount = p.search({2000, 60000});
    QVERIFY(byCount.stoppedAtBound);
    QCOMPARE(byCount.foldersRead, 2000);
    QCOMPARE(byCount.folders, QStringList());

    const Game_Search_Result byTime = p.search({1000000, 0});
    QVERIFY(byTime.stoppedAtBound);
    QCOMPARE(byTime.foldersRead, 0);

    // With the default bounds it ends soon whatever the tree.
    clock.restart();
    QVERIFY(p.search().stoppedAtBound);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(GameSearchTest)
#include "tst_game_search.moc"
