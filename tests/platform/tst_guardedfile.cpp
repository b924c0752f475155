/*
 * Tests readGuardedFile and GuardedFile::open against each kind of thing a name can stand for: a
 * FIFO, links to a FIFO, to a device and to a file, a folder, a missing name, a dangling link, a
 * link loop and a plain file. Both calls must report the same error text and return within a
 * second. Whole reads are checked against their byte cap, where one byte over fails and an empty
 * file succeeds empty. Positioned reads on an opened GuardedFile are checked to clip at the end
 * and to give an empty success for offsets outside the file.
 */
#include "GuardedFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Opening for reading never blocks and never reads past its cap, whatever stands at the name.
class GuardedFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyRegularFilesOpen_data();
    void onlyRegularFilesOpen();
    void wholeReadsAreCapped();
    void partsReadStopAtTheEnd();
};

namespace {

// Turns a path into the local 8-bit form that the POSIX calls mkfifo and symlink take.
QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Writes the bytes to a host file, failing the current test if the file cannot be opened or the
// write comes up short.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Each row pairs a kind of entry to build at pak0.pak with the exact error that both opening calls
// must report; an empty error means the open must succeed.
void GuardedFileTest::onlyRegularFilesOpen_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    // The FIFO and the links to a FIFO and to /dev/zero share one message, while a link to a plain
    // file opens, so links are followed before the type is checked; reading /dev/zero would never
    // reach an end.
    QTest::newRow("FIFO") << "fifo"
                          << "it is not a regular file";
    QTest::newRow("link to a FIFO") << "link to fifo"
                                    << "it is not a regular file";
    QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                       << "it is not a regular file";
    // From here the rows carry the C library's strerror text for EISDIR, ENOENT and ELOOP.
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    QTest::newRow("dangling link") << "dangling link"
                                   << "No such file or directory";
    QTest::newRow("link loop") << "link loop"
                               << "Too many levels of symbolic links";
    // An empty error marks the two rows that must open and read back the four bytes written.
    QTest::newRow("regular file") << "file"
                                  << "";
    QTest::newRow("link to a file") << "link to file"
                                    << "";
}

void GuardedFileTest::onlyRegularFilesOpen() {
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pak0.pak"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    const QString file = dir.filePath(QStringLiteral("file"));
    // The FIFO and the plain file are made for every row so the link rows have targets; only the
    // entry at path differs between rows.
    QVERIFY(::mkfifo(encoded(fifo).constData(), 0600) == 0);
    writeFile(file, "PACK");
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(encoded(path).constData(), 0600) == 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (kind == QLatin1String("file"))
        writeFile(path, "PACK");
    else if (kind == QLatin1String("link loop"))
        QVERIFY(::symlink("pak0.pak", encoded(path).constData()) == 0);
    else if (kind != QLatin1String("missing")) {
        // Every other kind is a link: to the FIFO, to the device, to the file, or, for the
        // dangling row, to a name in dir that is never created.
        const QByteArray target = kind == QLatin1String("link to fifo")        ? encoded(fifo)
                                  : kind == QLatin1String("link to /dev/zero") ? QByteArray("/dev/zero")
                                  : kind == QLatin1String("link to file")      ? encoded(file)
                                                                          : encoded(dir.filePath("gone"));
        QVERIFY(::symlink(target.constData(), encoded(path).constData()) == 0);
    }

    // Both calls are timed together, because opening a FIFO with no writer the usual way blocks; a
    // second or more means one of them waited.
    QElapsedTimer clock;
    clock.start();
    // A cap of 1024 is far above the four bytes written, so no row's result turns on the cap.
    const Result<QByteArray> whole = readGuardedFile(path, 1024);
    const Result<GuardedFile> opened = GuardedFile::open(path);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(whole.error(), error);
    QCOMPARE(opened.error(), error);
    QCOMPARE(whole.ok(), error.isEmpty());
    // Result converts to bool as its ok state; only the two rows that open have a value to
    // compare.
    if (whole)
        QCOMPARE(whole.value(), QByteArray("PACK"));
}

void GuardedFileTest::wholeReadsAreCapped() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.preset"));
    // 1025 bytes is one over a cap of 1024, so the first read fails while the same file with a cap
    // of 1025 passes: a size equal to the cap is allowed.
    writeFile(path, QByteArray(1025, 'x'));
    QCOMPARE(readGuardedFile(path, 1024).error(), QStringLiteral("it is larger than 1024 bytes"));
    QCOMPARE(readGuardedFile(path, 1025).value(), QByteArray(1025, 'x'));
    // An empty file is an empty read, not a failure.
    writeFile(path, QByteArray());
    const Result<QByteArray> empty = readGuardedFile(path, 1024);
    QVERIFY(empty.ok());
    QCOMPARE(empty.value(), QByteArray());
}

void GuardedFileTest::partsReadStopAtTheEnd() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quake2.exe"));
    // Twelve bytes, so offsets 10 and 11 hold the last two characters.
    writeFile(path, "MZ0123456789");
    const Result<GuardedFile> file = GuardedFile::open(path);
    QVERIFY2(file.ok(), qPrintable(file.error()));
    QCOMPARE(file.value().size(), 12);
    QCOMPARE(file.value().read(0, 2).value(), QByteArray("MZ"));
    // Asking for 64 bytes at offset 10 returns the 2 that remain, not an error.
    QCOMPARE(file.value().read(10, 64).value(), QByteArray("89"));
    // A length from a damaged header (2 GiB) past the end reads nothing and allocates nothing.
    QCOMPARE(file.value().read(12, Q_INT64_C(2) << 30).value(), QByteArray());
    // An offset of 2^40 and a negative offset both give an empty success rather than a failure.
    QCOMPARE(file.value().read(Q_INT64_C(1) << 40, 6).value(), QByteArray());
    QCOMPARE(file.value().read(-1, 6).value(), QByteArray());
}

QTEST_GUILESS_MAIN(GuardedFileTest)
#include "tst_guardedfile.moc"
