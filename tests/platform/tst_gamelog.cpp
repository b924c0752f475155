#include "GameLog.h"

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
};

void GameLogTest::specialFilesAreRefused() {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("2026-12-13_05-48-12.345.log"));
    QVERIFY(::mkfifo(QFile::encodeName(log).constData(), 0600) == 0);
    QCOMPARE(readGameLog(log).error(), QStringLiteral("it is not a regular file"));
    QCOMPARE(gameLogOutput(log), QString());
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
