#include "FormFixture.h"
#include "GameFiles.h"
#include "ProgramRig.h"
#include "StoreFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

// The built program where runs go wrong: special files where its files should be, signals, a damaged
// store, a store it may not write, names that would end a desktop entry's line, and many copies at once.
class RobustRunsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fifoIsAnsweredAtOnce_data();
    void fifoIsAnsweredAtOnce();
    void oversizedPresetFilesAreRefused_data();
    void oversizedPresetFilesAreRefused();
    void signalEndsAWaitAtOnceAndLeavesTheGame_data();
    void signalEndsAWaitAtOnceAndLeavesTheGame();
    void signalEndsARunStuckOnALockedStore();
    void damagedStoreEndsEveryRun();
    void storeInAReadOnlyFolderIsReadNotWritten();
    void desktopEntryRunsOnlySkarnhold();
    void controlCharactersInNamesAreRefused_data();
    void controlCharactersInNamesAreRefused();
    void presetNamesFromTheStoreAreChecked();
    void userTextKeepsItsPercentSigns_data();
    void userTextKeepsItsPercentSigns();
    void brokenPakLinksAreNamed_data();
    void brokenPakLinksAreNamed();
    void concurrentImportsOfOneNameAddItOnce();
    void concurrentLaunchesKeepEveryLogWhole();
    void runningGamesLogIsNeverPruned();
};

namespace {

// A drive C: with a game folder ready for a match, and a store beside it; `run` passes both.
struct Rig : ProgramRig {
    QString logs = drive.dir.filePath(QStringLiteral("state/Skarnhold/logs"));

    Rig() {
        workingDir = drive.host(QStringLiteral("C:\\Quake2"));
        timeoutMs = 20000;
        makeGameFolder(drive);
        drive.write(QStringLiteral("C:\\Quake2\\quake2.exe"), makeProgram(0x14c));
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\gamex86.dll"), makeProgram(0x14c));
        drive.write(QStringLiteral("C:\\Quake2\\baseq2\\pak0.pak"), makePak({"maps/q2dm1.bsp"}));
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\pak0.pak"), makePak({"maps/q2ctf1.bsp"}));
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\pak2.pak"), makePak({}));
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\bots.cfg"), "[bots]\r\n");
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\chat.txt"), "-- Greetings\r\nHi\r\n");
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\maps.txt"), "q2dm1\r\n");
        useRunner("exit 0");
    }

    void set(const QString& section, const QString& key, const QString& value) const {
        const Run r = run({QStringLiteral("settings"), QStringLiteral("set"), section, key, value});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    // The game, as a shell script the launch runs in place of Wine.
    void useRunner(const QByteArray& body) {
        const QString runner = drive.dir.filePath(QStringLiteral("runner.sh"));
        writeHostFile(runner, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(runner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("SKARNHOLD_RUNNER"), runner);
    }

    QString pathOf(const QString& where) const {
        return where.startsWith(QLatin1String("C:")) ? drive.host(where) : drive.dir.filePath(where);
    }

    QStringList logNames() const {
        return QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    }
};

void makeFifo(const QString& path) {
    QFile::remove(path);
    QVERIFY2(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0, qPrintable(path));
}

bool alive(pid_t pid) {
    return ::kill(pid, 0) == 0;
}

} // namespace

// Each place the program reads a file, with a FIFO there: the run answers as quickly as with a file that
// holds nothing the program wants, and names the file.
void RobustRunsTest::fifoIsAnsweredAtOnce_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fifo");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("told");
    const QString notRegular = QStringLiteral(" cannot be read: it is not a regular file");
    QTest::newRow("check: baseq2 pak") << QStringList{"check"} << "C:\\Quake2\\baseq2\\pak0.pak" << 1
                                       << "error: C:\\Quake2\\baseq2\\pak0.pak" + notRegular + "\n";
    QTest::newRow("check: eraser pak") << QStringList{"check"} << "C:\\Quake2\\eraser\\pak0.pak" << 1
                                       << "error: C:\\Quake2\\eraser\\pak0.pak" + notRegular + "\n";
    QTest::newRow("launch: eraser pak") << QStringList{"--launch"} << "C:\\Quake2\\eraser\\pak2.pak" << 1
                                        << "error: C:\\Quake2\\eraser\\pak2.pak" + notRegular + "\n";
    QTest::newRow("check: quake2.exe") << QStringList{"check"} << "C:\\Quake2\\quake2.exe" << 1
                                       << "error: C:\\Quake2\\quake2.exe cannot be read: it is not a regular "
                                          "file, so the game cannot start\n";
    QTest::newRow("check: native library")
        << QStringList{"--engine", "quake2", "check"} << "C:\\Quake2\\eraser\\game.so" << 1
        << "error: C:\\Quake2\\eraser\\game.so is no Linux library";
    QTest::newRow("check: bots.cfg") << QStringList{"check"} << "C:\\Quake2\\eraser\\bots.cfg" << 1
                                     << "Cannot read C:\\Quake2\\eraser\\bots.cfg: it is not a regular file";
    QTest::newRow("check: chat.txt") << QStringList{"check"} << "C:\\Quake2\\eraser\\chat.txt" << 1
                                     << "Cannot read C:\\Quake2\\eraser\\chat.txt: it is not a regular file";
    QTest::newRow("print: maps.txt") << QStringList{"--print-command-line"} << "C:\\Quake2\\eraser\\maps.txt"
                                     << 0 << "";
    QTest::newRow("preset import")
        << QStringList{"preset", "import", "@"} << "q.preset" << 1
        << "skarnhold: Cannot read @: it is not a regular file (nothing imported)\n";
    QTest::newRow("settings store")
        << QStringList{"settings", "list"} << "s.sqlite" << 1
        << "skarnhold: Cannot open the settings store @: it is not a regular file\n";
}

void RobustRunsTest::fifoIsAnsweredAtOnce() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, fifo);
    QFETCH(int, code);
    QFETCH(QString, told);
    Rig rig;
    rig.set(QStringLiteral("Startup"), QStringLiteral("Path"), QStringLiteral("C:\\Quake2"));
    const QString path = rig.pathOf(fifo);
    arguments.replaceInStrings(QStringLiteral("@"), path);
    told.replace(u'@', path);
    // The same run on an empty file, for how long an answer takes on this machine.
    QFile::remove(path);
    writeHostFile(path, QByteArray());
    const Run plain = rig.run(arguments);

    makeFifo(path);
    const Run r = rig.run(arguments);

    QVERIFY2(r.ms < plain.ms + 1000, qPrintable(QStringLiteral("%1 ms, %2 ms").arg(r.ms).arg(plain.ms)));
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(told), qPrintable(r.out + r.err));
}

void RobustRunsTest::oversizedPresetFilesAreRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("/dev/zero") << "/dev/zero"
                               << "it is not a regular file";
    QTest::newRow("2 GiB") << "sparse"
                           << "it is larger than 1048576 bytes";
}

// A device or a huge file read whole would end the program for want of memory.
void RobustRunsTest::oversizedPresetFilesAreRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Rig rig;
    const QString file = rig.drive.dir.filePath(QStringLiteral("big.preset"));
    if (kind == QLatin1String("sparse")) {
        QFile big(file);
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(Q_INT64_C(2) << 30)); // holds no blocks
    } else {
        QVERIFY(QFile::link(kind, file));
    }
    const Run r = rig.run({"preset", "import", file, "Big"});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("skarnhold: Cannot read %1: %2 (nothing imported)\n").arg(file, reason));
    QCOMPARE(rig.run({"preset", "list"}).out, QString());
}

void RobustRunsTest::signalEndsAWaitAtOnceAndLeavesTheGame_data() {
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// The wait ends at once, with the signal's code; the game plays on.
void RobustRunsTest::signalEndsAWaitAtOnceAndLeavesTheGame() {
    QFETCH(int, number);
    Rig rig;
    rig.set(QStringLiteral("Startup"), QStringLiteral("Path"), QStringLiteral("C:\\Quake2"));
    const QString pidFile = rig.drive.dir.filePath(QStringLiteral("game.pid"));
    rig.useRunner(
        QStringLiteral("echo $$ > '%1.part' && mv '%1.part' '%1'\nexec sleep 30").arg(pidFile).toUtf8());
    QProcess p;
    rig.start(p, {"--launch", "--wait"});
    const QDeadlineTimer started(15000);
    while (!QFile::exists(pidFile) && !started.hasExpired())
        QThread::msleep(20);
    const pid_t game = pid_t(readHostFile(pidFile).trimmed().toInt());
    QVERIFY(game > 0);
    const auto endGame = qScopeGuard([game] { ::kill(game, SIGKILL); });

    QElapsedTimer clock;
    clock.start();
    QVERIFY(::kill(pid_t(p.processId()), number) == 0);
    const Run r = rig.finish(p, clock);

    // Well before the two seconds after which a stuck run is ended anyway: the wait itself ended.
    QVERIFY2(r.ms < 1500, qPrintable(QString::number(r.ms)));
    QCOMPARE(r.code, 128 + number);
    QVERIFY(alive(game));
}

// A run waiting for another copy to finish a write gets two seconds after a signal, then ends, having
// written nothing.
void RobustRunsTest::signalEndsARunStuckOnALockedStore() {
    Rig rig;
    rig.set(QStringLiteral("Startup"), QStringLiteral("Lag"), QStringLiteral("3"));
    const QByteArray before = readHostFile(rig.store);
    HeldWrite held(rig.store);
    QProcess p;
    rig.start(p, {"settings", "set", "Startup", "Lag", "2"});
    QVERIFY(p.waitForStarted());
    QThread::msleep(500);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(::kill(pid_t(p.processId()), SIGTERM) == 0);
    const Run r = rig.finish(p, clock);
    QVERIFY2(r.ms < 3000, qPrintable(QString::number(r.ms)));
    QCOMPARE(r.code, 128 + SIGTERM);
    QCOMPARE(r.err, QString());
}

// A store damaged past its first page: every run says so and ends with 1; nothing is written, and no run
// starts on defaults.
void RobustRunsTest::damagedStoreEndsEveryRun() {
    Rig rig;
    {
        SettingsStore store(rig.store);
        QVERIFY(
            store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("Version"), QStringLiteral("1.06")));
        QVERIFY(store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("Path"),
                                   QStringLiteral("C:\\Quake2")));
        // Enough maps for the table to need several pages.
        for (int i = 0; i < 400; ++i)
            QVERIFY(store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("map %1").arg(i),
                                       QStringLiteral("q2dm%1 ").arg(i).repeated(8)));
    }
    QFile file(rig.store);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.size() > 8 * 4096);
    // The cell pointers of a leaf page of the table, pointing past its end.
    QVERIFY(file.seek(5 * 4096 + 8));
    file.write(QByteArray(64, '\xff'));
    file.close();
    const QByteArray before = readHostFile(rig.store);

    for (const QStringList& arguments :
         {QStringList{"--print-command-line"}, QStringList{"--launch"}, QStringList{"check"},
          QStringList{"settings", "list"}, QStringList{"settings", "get", "Startup", "Path"},
          QStringList{"settings", "set", "Startup", "Lag", "2"}, QStringList{"preset", "list"}}) {
        const Run r = rig.run(arguments);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(
            r.err.startsWith(QStringLiteral("skarnhold: Cannot open the settings store %1: it is damaged (")
                                 .arg(rig.store)),
            qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("Welcome")), qPrintable(r.err));
    }
    QCOMPARE(readHostFile(rig.store), before);
    QVERIFY(!QFile::exists(rig.drive.host(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"))));
    QCOMPARE(rig.logNames(), QStringList());
}

// The store's folder may not be written by the user (run as "nobody"): the reading commands read it,
// the writing ones say it is read-only, and the file is left as it was.
void RobustRunsTest::storeInAReadOnlyFolderIsReadNotWritten() {
    Rig rig;
    const QString folder = rig.drive.dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    rig.store = folder + QStringLiteral("/s.sqlite");
    rig.set(QStringLiteral("Startup"), QStringLiteral("Lag"), QStringLiteral("3"));
    // Another user's folder holding this user's file: the file could be written, its folder cannot.
    const QString nobody = QStringLiteral("65534");
    QVERIFY(::chown(QFile::encodeName(rig.store).constData(), 65534, 65534) == 0);
    for (QString path = folder; path.startsWith(rig.drive.dir.path()); path = QFileInfo(path).path())
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
    const QByteArray before = readHostFile(rig.store);
    const auto asNobody = [&](const QStringList& command) {
        QProcess p;
        p.setProgram(QStringLiteral("setpriv"));
        p.setArguments(QStringList{"--reuid", nobody, "--regid", nobody, "--clear-groups",
                                   QStringLiteral(SKARNHOLD_BINARY), "--settings", rig.store} +
                       command);
        p.setProcessEnvironment(rig.env);
        p.start();
        QElapsedTimer clock;
        clock.start();
        return rig.finish(p, clock);
    };
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("needs root and setpriv to run as another user");

    const Run get = asNobody({"settings", "get", "Startup", "Lag"});
    QCOMPARE(get.err, QString());
    QCOMPARE(get.out, QStringLiteral("3\n"));
    QCOMPARE(asNobody({"settings", "list"}).out, QStringLiteral("Startup\tVersion\t1.06\nStartup\tLag\t3\n"));
    const Run set = asNobody({"settings", "set", "Startup", "Lag", "2"});
    QCOMPARE(set.code, 1);
    QCOMPARE(set.err,
             QStringLiteral("skarnhold: Cannot save \"Lag\" in the settings store %1: it is read-only\n")
                 .arg(rig.store));
    QCOMPARE(readHostFile(rig.store), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"s.sqlite"});
}

namespace {

// A desktop entry's keys of the [Desktop Entry] group with their values unescaped, as the desktop-entry
// rules read a file: one key a line, "\s", "\n", "\t", "\r" and "\\" escapes.
QMultiMap<QString, QString> desktopEntryKeys(const QByteArray& bytes) {
    QMultiMap<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'[') || line.startsWith(u'#') || equals < 0)
            continue;
        QString value;
        const QString raw = line.mid(equals + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const QChar next = raw[++i];
            value += next == u's'   ? QChar(u' ')
                     : next == u'n' ? QChar(u'\n')
                     : next == u't' ? QChar(u'\t')
                     : next == u'r' ? QChar(u'\r')
                                    : next;
        }
        keys.insert(line.left(equals).trimmed(), value);
    }
    return keys;
}

// The program and arguments of an unescaped Exec value: words apart at blanks, a quoted word taking
// "\"", "\`", "\$" and "\\" as the characters, "%%" as "%".
QStringList execWords(const QString& exec) {
    QStringList words;
    QString word;
    bool quoted = false, inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c == u' ') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') {
            word += c;
            ++i;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

} // namespace

// A store path and drive folders holding line breaks, tabs, quotes and "%": the entry still has one Exec
// line, and it runs Skarnhold with exactly these arguments.
void RobustRunsTest::desktopEntryRunsOnlySkarnhold() {
    Rig rig;
    const QString folder =
        rig.drive.dir.filePath(QStringLiteral("a\nExec=sh -c 'touch pwned'\n\tb \"$HOME\" 100%\\x"));
    QVERIFY(QDir().mkpath(folder));
    rig.store = folder + QStringLiteral("/s.sqlite");
    QCOMPARE(rig.run({"preset", "save", "Quick 1"}).code, 0);
    const QString entry = rig.drive.dir.filePath(QStringLiteral("quick.desktop"));

    const Run r = rig.run({"preset", "shortcut", "Quick 1", entry});

    QCOMPARE(r.code, 0);
    const QMultiMap<QString, QString> keys = desktopEntryKeys(readHostFile(entry));
    QCOMPARE(keys.values(QStringLiteral("Exec")).size(), 1);
    QCOMPARE(keys.keys(), (QStringList{"Categories", "Comment", "Exec", "Name", "Terminal", "Type"}));
    QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Quick 1"));
    QCOMPARE(execWords(keys.value(QStringLiteral("Exec"))),
             (QStringList{QStringLiteral(SKARNHOLD_BINARY), "--settings", rig.store, "--drives",
                          "C:=" + rig.drive.root, "--preset", "Quick 1", "--launch"}));
}

void RobustRunsTest::controlCharactersInNamesAreRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("section with a line break")
        << QStringList{"settings", "set", "Preset: Q\nExec=sh", "Skill", "1"}
        << "skarnhold: not set: the section name \"Preset: Q\nExec=sh\" holds a control character\n";
    QTest::newRow("key with a tab")
        << QStringList{"settings", "set", "Startup", "Sk\till", "1"}
        << "skarnhold: not set: the key name \"Sk\till\" holds a control character\n";
    QTest::newRow("engine path with a line break")
        << QStringList{"--engine", "/usr/games/q2\nExec=sh", "--print-command-line"}
        << "skarnhold: no command line could be composed: the engine path holds a line break (CR or LF) or a "
           "NUL character\n";
    QTest::newRow("drives with a line break")
        << QStringList{"--drives", "C:=/tmp\nExec=sh", "preset", "list"}
        << "skarnhold: drive map: --drives: Drive map holds a line break or another control character\n";
}

void RobustRunsTest::controlCharactersInNamesAreRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    Rig rig;
    rig.set(QStringLiteral("Startup"), QStringLiteral("Version"), QStringLiteral("1.06"));
    const Run r = rig.run(arguments);
    QCOMPARE(r.err, error);
    QVERIFY(r.code != 0);
    // Nothing of the refused names reached the store.
    const QString stored = rig.run({"settings", "list"}).out;
    QVERIFY2(!stored.contains(QLatin1String("Exec=sh")) && !stored.contains(QLatin1String("Sk\till")),
             qPrintable(stored));
}

// Put in the store by another program, a preset whose name the window would refuse is no preset: it is
// neither listed nor shown nor made into a shortcut.
void RobustRunsTest::presetNamesFromTheStoreAreChecked() {
    Rig rig;
    const QString name = QStringLiteral("Q\nExec=sh -c 'touch pwned'");
    {
        SettingsStore store(rig.store);
        QVERIFY(
            store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("Version"), QStringLiteral("1.06")));
        QVERIFY(store.Save_Setting(QStringLiteral("Preset: ") + name, QStringLiteral("Skill"),
                                   QStringLiteral("1")));
        QVERIFY(
            store.Save_Setting(QStringLiteral("Preset: Fine"), QStringLiteral("Skill"), QStringLiteral("1")));
    }
    const QString entry = rig.drive.dir.filePath(QStringLiteral("q.desktop"));
    QCOMPARE(rig.run({"preset", "list"}).out, QStringLiteral("Fine\n"));
    const Run r = rig.run({"preset", "shortcut", name, entry});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("skarnhold: no preset \"%1\" (there are: Fine)\n").arg(name));
    QVERIFY(!QFile::exists(entry));
    QCOMPARE(rig.run({"preset", "show", name}).code, 1);
}

void RobustRunsTest::userTextKeepsItsPercentSigns_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("error");
    QTest::newRow("in a value") << "a.preset" << QByteArray("DMBotEntities=%2")
                                << "@:4: DMBotEntities: \"%2\" is not a whole number from 0 to 30";
    QTest::newRow("in the file name")
        << "b%1.preset" << QByteArray("Skill=9") << "@:4: Skill: \"9\" is not one of Auto, 0, 1, 2, 3";
}

// A message holds the user's text as it is, "%1" and "%2" included.
void RobustRunsTest::userTextKeepsItsPercentSigns() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, line);
    QFETCH(QString, error);
    Rig rig;
    const QString file = rig.drive.dir.filePath(fileName);
    writeHostFile(file, "[Skarnhold Preset]\nFormat=1\n[Startup]\n" + line + "\n");
    error.replace(u'@', file);
    const Run r = rig.run({"preset", "import", file, "P"});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("skarnhold: ") + error + QStringLiteral(" (nothing imported)\n"));
}

void RobustRunsTest::brokenPakLinksAreNamed_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("dangling") << QByteArray("gone.pak") << "No such file or directory";
    QTest::newRow("loop") << QByteArray("pak1.pak") << "Too many levels of symbolic links";
}

// A pak the game cannot open is named by the check, never taken for an empty one.
void RobustRunsTest::brokenPakLinksAreNamed() {
    QFETCH(QByteArray, target);
    QFETCH(QString, reason);
    Rig rig;
    rig.set(QStringLiteral("Startup"), QStringLiteral("Path"), QStringLiteral("C:\\Quake2"));
    const QString folder = rig.drive.host(QStringLiteral("C:\\Quake2\\baseq2"));
    QVERIFY(::symlink(target.constData(),
                      QFile::encodeName(folder + QStringLiteral("/pak1.pak")).constData()) == 0);
    const Run r = rig.run({"check"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains(
                 QStringLiteral("error: C:\\Quake2\\baseq2\\pak1.pak cannot be read: %1\n").arg(reason)),
             qPrintable(r.out));
}

// Copies importing one new name at once, each a process of its own: one adds it, the others are told it
// exists, and the store holds the first one's preset.
void RobustRunsTest::concurrentImportsOfOneNameAddItOnce() {
    Rig rig;
    rig.set(QStringLiteral("Startup"), QStringLiteral("Skill"), QStringLiteral("1"));
    QCOMPARE(rig.run({"preset", "save", "Base"}).code, 0);
    constexpr int Copies = 6;
    QStringList files;
    for (int i = 0; i < Copies; ++i) {
        const Run shown = rig.run({"preset", "show", "Base"});
        QByteArray text = shown.out.toUtf8();
        text.replace("Skill=1", "Skill=" + QByteArray::number(i % 4));
        files << rig.drive.dir.filePath(QStringLiteral("p%1.preset").arg(i));
        writeHostFile(files.last(), text);
    }
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const QString& file : files) {
        copies.push_back(std::make_unique<QProcess>());
        rig.start(*copies.back(), {"preset", "import", file, "Duel"});
    }
    int added = 0;
    QElapsedTimer clock;
    clock.start();
    QList<int> skills;
    for (int i = 0; i < Copies; ++i) {
        const Run r = rig.finish(*copies[size_t(i)], clock);
        if (r.code == 0) {
            ++added;
            skills << i % 4;
        } else {
            QCOMPARE(r.code, 1);
            QCOMPARE(r.err, QStringLiteral("skarnhold: a preset \"Duel\" already exists; delete it first or "
                                           "import under another name: preset import FILE NAME\n"));
        }
    }
    QCOMPARE(added, 1);
    QCOMPARE(rig.run({"preset", "list"}).out, QStringLiteral("Base\nDuel\n"));
    QVERIFY(
        rig.run({"preset", "show", "Duel"}).out.contains(QStringLiteral("\nSkill=%1\n").arg(skills.first())));
}

namespace {

// Old logs of ended games, oldest first, modified long ago.
QStringList makeOldLogs(const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << QStringLiteral("2020-01-01_00-00-%1.000.log").arg(i, 2, 10, QLatin1Char('0'));
        const QString path = folder + u'/' + names.last();
        writeHostFile(path, "Command line: old\n\n");
        const struct utimbuf old { 1577836800, 1577836800 };
        ::utime(QFile::encodeName(path).constData(), &old);
    }
    return names;
}

} // namespace

// Launches at once, each a process of its own, each game still running: every launch gets a log of its
// own, made whole with its header; the oldest logs of ended games go, so that 20 are kept.
void RobustRunsTest::concurrentLaunchesKeepEveryLogWhole() {
    Rig rig;
    rig.set(QStringLiteral("Startup"), QStringLiteral("Path"), QStringLiteral("C:\\Quake2"));
    rig.useRunner("echo \"game $$ runs\"\nsleep 3\necho \"game $$ ends\"");
    const QStringList old = makeOldLogs(rig.logs, 15);
    constexpr int Launches = 10;
    std::vector<std::unique_ptr<QProcess>> launches;
    for (int i = 0; i < Launches; ++i) {
        launches.push_back(std::make_unique<QProcess>());
        rig.start(*launches.back(), {"--launch"});
    }
    QElapsedTimer clock;
    clock.start();
    QStringList told;
    for (auto& launch : launches) {
        const Run r = rig.finish(*launch, clock);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        told << r.err;
    }
    const QStringList names = rig.logNames();
    QCOMPARE(names.mid(0, 10), old.mid(5));
    QCOMPARE(names.size(), 20);
    const QStringList ours = names.mid(10);
    for (const QString& name : ours) {
        QCOMPARE(told.filter(rig.logs + u'/' + name).size(), 1);
        const QString path = rig.logs + u'/' + name;
        QTRY_VERIFY_WITH_TIMEOUT(readHostFile(path).contains(" ends\n"), 15000);
        const QByteArray text = readHostFile(path);
        QVERIFY2(text.startsWith("Command line: C:\\Quake2\\quake2.exe "), text.constData());
        QCOMPARE(text.count(" runs\n"), 1);
        QCOMPARE(text.count(" ends\n"), 1);
    }
}

// The oldest log, still written by its game (held open here), outlives the pruning; the next oldest goes.
void RobustRunsTest::runningGamesLogIsNeverPruned() {
    Rig rig;
    rig.set(QStringLiteral("Startup"), QStringLiteral("Path"), QStringLiteral("C:\\Quake2"));
    const QStringList old = makeOldLogs(rig.logs, 20);
    QFile writing(rig.logs + u'/' + old.first());
    QVERIFY(writing.open(QIODevice::Append));

    const Run r = rig.run({"--launch"});

    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QStringList names = rig.logNames();
    QCOMPARE(names.size(), 20);
    QCOMPARE(names.first(), old.first());
    QCOMPARE(names.mid(1, 18), old.mid(2));
}

QTEST_GUILESS_MAIN(RobustRunsTest)
#include "tst_robust_runs.moc"
