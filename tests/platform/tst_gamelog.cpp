#include "GameLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Reading a game log for the viewer: never waiting on it, never all of a huge one.
class GameLogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void specialFilesAreRefused();
    void longLogShowsItsHeaderAndItsEnd();
    void filesKeptBesideALogGoWithIt();
};

void GameLogTest::specialFilesAreRefused() {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("2026-12-13_05-48-12.345.log"));
    QVERIFY(::mkfifo(QFile::encodeName(log).constData(), 0600) == 0);
    QCOMPARE(readGameLog(log).error(), QStringLiteral("it is not a regular file"));
    QCOMPARE(gameLogOutput(log), QString());
}

// A folder of GameLogsKept logs, each with the copy of the game's console log kept beside it, and copies
// whose logs went before (one older than every log, one newer than the oldest).
void GameLogTest::filesKeptBesideALogGoWithIt() {
    QTemporaryDir dir;
    const auto write = [&](const QString& name) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Command line: quake2.exe\n\nQuake 2 ended\n");
    };
    const auto nameOf = [](int day, const char* suffix) {
        return QStringLiteral("2026-11-%1_20-00-00.000.%2").arg(day, 2, 10, QLatin1Char('0')).arg(suffix);
    };
    for (int day = 2; day < 2 + GameLogsKept; ++day) {
        write(nameOf(day, "log"));
        write(nameOf(day, "qconsole.txt"));
    }
    write(nameOf(1, "qconsole.txt"));
    const QString newerOrphan = QStringLiteral("2026-11-05_21-00-00.000.qconsole.txt");
    write(newerOrphan);
    write(QStringLiteral("notes.txt"));

    const Result<QString> made =
        createGameLog(dir.path(), LaunchPlan{}, QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    QVERIFY2(made.ok(), qPrintable(made.error()));

    // The oldest log and its copy made room; a copy without its log stays while it is newer than the
    // oldest log left, as its log would have.
    QStringList expected{QStringLiteral("2026-12-13_10-00-00.000.log"), QStringLiteral("notes.txt"),
                         newerOrphan};
    for (int day = 3; day < 2 + GameLogsKept; ++day)
        expected << nameOf(day, "log") << nameOf(day, "qconsole.txt");
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

void GameLogTest::longLogShowsItsHeaderAndItsEnd() {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("2026-12-13_05-48-12.345.log"));
    const QByteArray header = "Command line: quake2.exe +map q2dm1\nFolder: /q2\n\n";
    const QByteArray line = "Loading map...\n";
    const QByteArray end = "Quake 2 ended with exit code 1 after 0:05\n";
    QFile file(log);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(header);
    const int lines = int(MaxGameLogBytesShown / line.size()) + 1000;
    for (int i = 0; i < lines; ++i)
        file.write(line);
    file.write(end);
    file.close();
    const qint64 size = file.size();

    const Result<QString> read = readGameLog(log);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    const QString& text = read.value();
    QVERIFY(text.startsWith(QString::fromUtf8(header) + QStringLiteral("[")));
    QVERIFY(text.endsWith(QString::fromUtf8(line + end)));
    const qint64 kept = MaxGameLogBytesShown - 64 * 1024;
    QVERIFY2(text.contains(QStringLiteral("[%1 bytes left out]\n").arg(size - header.size() - kept)),
             qPrintable(text.left(200)));
    QVERIFY(text.size() < MaxGameLogBytesShown + 100);
}

QTEST_GUILESS_MAIN(GameLogTest)
#include "tst_gamelog.moc"
