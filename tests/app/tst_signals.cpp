#include "Cli.h"
#include "FormFixture.h"
#include "Signals.h"

#include <QCoreApplication>
#include <QTest>
#include <csignal>
#include <unistd.h>

// The signals of a logout, Ctrl+C or a closed terminal: an ordinary event for the window, a stop after the
// step in progress for the headless modes.
class SignalsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signalBecomesAnEvent_data();
    void signalBecomesAnEvent();
    void headlessRunStopsWithTheSignalsCode();
};

void SignalsTest::signalBecomesAnEvent_data() {
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void SignalsTest::signalBecomesAnEvent() {
    QFETCH(int, number);
    QList<int> received;
    {
        SignalForwarder forwarder([&received](int n) { received << n; });
        QVERIFY(::kill(::getpid(), number) == 0); // handled at once: the process lives on
        QCOMPARE(received, QList<int>{});         // nothing runs inside the handler itself
        QTRY_COMPARE(received, QList<int>{number});
    }
}

void SignalsTest::headlessRunStopsWithTheSignalsCode() {
    TempDrive drive;
    makeGameFolder(drive);
    const QString store = drive.dir.filePath(QStringLiteral("s.sqlite"));
    {
        SettingsStore s(store);
        s.Save_Setting(QStringLiteral("Startup"), QStringLiteral("Version"), QStringLiteral("1.06"));
        s.Save_Setting(QStringLiteral("Startup"), QStringLiteral("Path"), QStringLiteral("C:\\Quake2"));
    }
    CliOptions options;
    options.mode = RunMode::Launch;
    options.settingsFile = store;
    options.drives = QStringLiteral("C:=") + drive.root;
    RecordingProcessStarter starter;
    QString outText, errText;
    QTextStream out(&outText), err(&errText);

    Note_Termination_Signals();
    QVERIFY(::kill(::getpid(), SIGTERM) == 0); // arrives while the run is on its way
    const int code = runHeadless(options, starter, out, err);
    Forget_Termination_Signals();
    QCOMPARE(code, 128 + SIGTERM);

    QCOMPARE(starter.starts.size(), 0); // nothing started after the signal
    QCOMPARE(errText, QString());
    // Shut-down still ran: the options the store did not hold were added.
    QCOMPARE(SettingsStore(store).Read_Setting(QStringLiteral("Startup"), QStringLiteral("Skill")),
             QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(SignalsTest)
#include "tst_signals.moc"
