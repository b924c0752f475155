// bench/run over stand-in benchmarks: a met and a missed target are counted as they print them; a benchmark
// that fails or prints nothing is missed, never met.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the program named by BENCH_RUN over two shell-script benchmarks written into a temporary
// folder, and checks its exit code, its first line and its closing summary line for each data row.
class BenchRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsWhatTheBenchmarksReport_data();
    void countsWhatTheBenchmarksReport();
};

void BenchRunTest::countsWhatTheBenchmarksReport_data() {
    // Extra options such as "--quick" go ahead of the two benchmark paths on the command line.
    QTest::addColumn<QStringList>("arguments"); // before the benchmarks
    QTest::addColumn<QByteArray>("second");     // the body of the second benchmark; the first one is met
    QTest::addColumn<QString>("told");          // what bench/run says of the second one, "" for nothing
    QTest::addColumn<QString>("summary");
    // The exit code bench/run should end with: 0 when every benchmark is met, 1 in every row here
    // that has a missed one.
    QTest::addColumn<int>("code");
    // A result line for benchmark "b" whose ratio 3.00 is above its target of 2.00, already marked
    // MISSED by the benchmark itself.
    const QByteArray missedLine =
        "echo 'b  median 3.00 ms  floor 1.00 ms  ratio 3.00  target <= 2.00  MISSED'";
    // The benchmark prints its own MISSED line and exits 1; only the count and the exit code are
    // checked, so "told" stays empty.
    QTest::newRow("a missed target") << QStringList{} << missedLine + "\nexit 1" << QString()
                                     << "2 benchmarks, 1 met, 1 missed" << 1;
    QTest::newRow("a benchmark that fails")
        << QStringList{} << QByteArray("echo 'cannot write the sample' >&2\nexit 2")
        << "bench_b  printed no result (exit status 2)  MISSED"
        << "2 benchmarks, 1 met, 1 missed" << 1;
    QTest::newRow("a benchmark that prints nothing")
        << QStringList{} << QByteArray("exit 0") << "bench_b  printed no result (exit status 0)  MISSED"
        << "2 benchmarks, 1 met, 1 missed" << 1;
    // The script kills its own shell after printing, so its printed line is not trusted; 137 is
    // 128 plus signal 9, the way a shell reports a killed process.
    QTest::newRow("a benchmark that dies after its line")
        << QStringList{} << missedLine + "\nkill -9 $$"
        << "bench_b  did not run to its end (exit status 137)  MISSED"
        << "2 benchmarks, 1 met, 1 missed" << 1;
    // The script exits 3 unless SKARNHOLD_BENCH_QUICK is 1, so this row also checks that "--quick"
    // sets that variable; with it set, the MISSED line is counted as met.
    QTest::newRow("quick: a missed target of one run is not judged")
        << QStringList{"--quick"} << "[ \"$SKARNHOLD_BENCH_QUICK\" = 1 ] || exit 3\n" + missedLine
        << QString() << "2 benchmarks, 2 met, 0 missed" << 0;
    // Under "--quick" only the verdict of the printed line is waived: exit status 1 still makes
    // the benchmark missed.
    QTest::newRow("quick: a failing benchmark is still missed")
        << QStringList{"--quick"} << missedLine + "\nexit 1"
        << "bench_b  did not run to its end (exit status 1)  MISSED"
        << "2 benchmarks, 1 met, 1 missed" << 1;
}

void BenchRunTest::countsWhatTheBenchmarksReport() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, second);
    QFETCH(QString, told);
    QFETCH(QString, summary);
    QFETCH(int, code);
    QTemporaryDir dir;
    // Writes an executable "#!/bin/sh" script into the temporary folder and returns its path; a
    // failed open or write stops the whole test run through qFatal.
    const auto benchmark = [&](const QString& name, const QByteArray& body) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body + "\n") < 0)
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        // The owner's execute bit is needed so that bench/run can start the script directly.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    // Ratio 1.00 is within the target of 2.00, so the first benchmark is met in every row.
    const QString first = benchmark(QStringLiteral("bench_a"),
                                    "echo 'a  median 1.00 ms  floor 1.00 ms  ratio 1.00  target <= 2.00'");
    const QString secondPath = benchmark(QStringLiteral("bench_b"), second);

    QProcess run;
    run.start(QStringLiteral(BENCH_RUN), arguments + QStringList{first, secondPath});
    // Waits at most 30 seconds; a bench/run that hangs fails the row here and never reaches the
    // comparisons.
    QVERIFY(run.waitForFinished(30000));

    // SkipEmptyParts drops the empty piece after the final newline, so last() is the summary line
    // and not "".
    const QStringList lines =
        QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(run.exitCode(), code);
    QCOMPARE(lines.last(), summary);
    // bench/run passes on bench_a's result line verbatim, as the first line of its output.
    QCOMPARE(lines.first(), QStringLiteral("a  median 1.00 ms  floor 1.00 ms  ratio 1.00  target <= 2.00"));
    // An empty "told" means the row checks no line about the second benchmark; on a failure the
    // whole output is printed.
    if (!told.isEmpty())
        QVERIFY2(lines.contains(told), qPrintable(lines.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(BenchRunTest)
#include "tst_bench_run.moc"
