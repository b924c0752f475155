/*
 * Tests SettingsStore, which keeps application, section, key and value texts in an SQLite database
 * file. Each test uses settings.sqlite inside one QTemporaryDir; init deletes it, along with its
 * -wal and -shm files, before every test. The tests cover defaults for missing keys, section
 * order, exact key matching, deletes that report whether anything existed, unusable or foreign
 * files left byte for byte as they were, read-only access, and the application id written into the
 * file header. Two helper processes started through startChild check concurrent writers and a
 * writer killed partway through.
 */
#include "SettingsStore.h"
#include "StoreFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Shows the store's own error text when a save fails.
#define QVERIFY_OK(statusExpression)                                                                         \
    do {                                                                                                     \
        const Status status_ = (statusExpression);                                                           \
        QVERIFY2(status_.ok(), qPrintable(status_.error()));                                                 \
    } while (false)

namespace {

// Section names used throughout, and written in exactly this case: keysMatchExactly shows that
// "maps" is a different section.
const QString Startup = QStringLiteral("Startup");
const QString Maps = QStringLiteral("Maps");

// Builds SettingPairs in the order given, to compare against Read_Section, whose result is
// ordered.
SettingPairs pairs(std::initializer_list<std::pair<const char*, const char*>> list) {
    SettingPairs result;
    for (const auto& [key, value] : list)
        result.append({QString::fromUtf8(key), QString::fromUtf8(value)});
    return result;
}

// Returns an empty array when the path cannot be opened as a file, such as a folder or a missing
// path. The unusable-file test relies on this to compare those kinds against its empty bytes.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts the helper copy on `file`; it saves `count` keys "<prefix><n>" once it reads a line.
void startChild(QProcess& child, const QString& file, const QString& prefix, int count) {
    // SETTINGSSTORE_CHILD names the helper program; its arguments are the store file, the key
    // prefix and the key count.
    child.start(QStringLiteral(SETTINGSSTORE_CHILD), {file, prefix, QString::number(count)});
    QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
    QVERIFY(child.waitForReadyRead(5000));
    // "ready" means the child has started and waits for its go line. Waiting for it from each
    // child before sending either go makes the two children's writes overlap.
    QCOMPARE(child.readLine(), QByteArray("ready\n"));
}

// The application id in a database file's header (big-endian, at byte 68).
quint32 applicationId(const QString& path) {
    // The 72 bytes reach through offset 71. A shorter or missing file returns 0 instead of reading
    // past the end.
    const QByteArray header = fileBytes(path).left(72);
    if (header.size() < 72)
        return 0;
    // Assembles bytes 68 to 71, with byte 68 as the most significant, shifted by 24, 16, 8 and 0.
    return quint32(uchar(header[68])) << 24 | quint32(uchar(header[69])) << 16 |
           quint32(uchar(header[70])) << 8 | quint32(uchar(header[71]));
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Every test opens the same file name in the shared temporary folder.
    QString file() const { return dir.filePath(QStringLiteral("settings.sqlite")); }

private Q_SLOTS:
    // Runs before each test. Removing the -wal and -shm files as well keeps a previous test's
    // write-ahead data from reappearing in the next one.
    void init() {
        QVERIFY(dir.isValid());
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(file() + QLatin1String(suffix));
    }

    // Read_Setting without a default returns an empty text. On an empty store each delete returns
    // false, because there was nothing to remove.
    void missingKeysReadTheirDefault() {
        SettingsStore store(file());
        QCOMPARE(store.openError(), QString());
        QCOMPARE(store.Read_Setting(Startup, QStringLiteral("Skill"), QStringLiteral("1")),
                 QStringLiteral("1"));
        QCOMPARE(store.Read_Setting(Startup, QStringLiteral("Drive")), QString(""));
        QVERIFY(store.Read_Section(Maps).isEmpty());
        QVERIFY(!store.Delete_Key(Startup, QStringLiteral("Drive")));
        QVERIFY(!store.Delete_Section(Maps));
        QVERIFY(!store.Delete_Application());

        // A stored empty text is a value, not a missing key.
        QVERIFY_OK(store.Save_Setting(Startup, QStringLiteral("Path"), QString()));
        // The default "C:\" is not used, because the key now exists with an empty value.
        QCOMPARE(store.Read_Setting(Startup, QStringLiteral("Path"), QStringLiteral("C:\\")), QString(""));
    }

    void deleteApplicationRemovesEverySection() {
        SettingsStore store(file());
        // The same file under another application name; its row must survive the delete below.
        SettingsStore other(file(), QStringLiteral("Other"));
        QVERIFY_OK(store.Save_Setting(Startup, QStringLiteral("Version"), QStringLiteral("1.05")));
        QVERIFY_OK(store.Save_Setting(Maps, QStringLiteral("The Edge"), QStringLiteral("q2dm1")));
        QVERIFY_OK(other.Save_Setting(Startup, QStringLiteral("Version"), QStringLiteral("9")));

        QVERIFY(store.Delete_Application());
        QCOMPARE(store.Read_Setting(Startup, QStringLiteral("Version"), QStringLiteral("1.00")),
                 QStringLiteral("1.00"));
        QCOMPARE(store.Read_Setting(Maps, QStringLiteral("The Edge")), QString(""));
        QVERIFY(store.Read_Section(Startup).isEmpty());
        QVERIFY(store.Read_Section(Maps).isEmpty());
        // A second delete returns false, because the first one left nothing behind.
        QVERIFY(!store.Delete_Application());
        // Another application's settings in the same file are not touched.
        QCOMPARE(other.Read_Setting(Startup, QStringLiteral("Version")), QStringLiteral("9"));
    }

    // Saving an existing key replaces its value in place, while deleting a key and saving it again
    // moves it to the end: Warehouse goes from first to last.
    void sectionListsInInsertionOrder() {
        SettingsStore store(file());
        for (const char* key : {"Warehouse", "The Edge", "Lava Tomb", "Bunker"})
            QVERIFY_OK(store.Save_Setting(Maps, QString::fromUtf8(key), QStringLiteral("old")));
        QVERIFY_OK(store.Save_Setting(Startup, QStringLiteral("Skill"), QStringLiteral("2")));
        // A replaced value keeps its place; a deleted key that comes back goes to the end.
        QVERIFY_OK(store.Save_Setting(Maps, QStringLiteral("The Edge"), QStringLiteral("q2dm1")));
        QVERIFY(store.Delete_Key(Maps, QStringLiteral("Warehouse")));
        QVERIFY_OK(store.Save_Setting(Maps, QStringLiteral("Warehouse"), QStringLiteral("new")));

        const SettingPairs expected =
            pairs({{"The Edge", "q2dm1"}, {"Lava Tomb", "old"}, {"Bunker", "old"}, {"Warehouse", "new"}});
        // Reading the section twice, and then through a fresh store object, gives the same order,
        // so the order is kept in the file and not only in the object.
        QCOMPARE(store.Read_Section(Maps), expected);
        QCOMPARE(store.Read_Section(Maps), expected);
        QCOMPARE(SettingsStore(file()).Read_Section(Maps), expected);
        QCOMPARE(store.Read_Section(Startup), pairs({{"Skill", "2"}}));
    }

    // Values must come back exactly as they were saved, whether they have blanks at either end,
    // separators, quotes, non-Latin letters, line breaks, an empty text or 5000 characters.
    void oddKeysRoundTrip_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("trailing blank") << QStringLiteral("Warehouse ") << QStringLiteral("q2dm8");
        QTest::newRow("leading blank") << QStringLiteral(" Edge") << QStringLiteral(" q2dm1 ");
        QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("c/d");
        QTest::newRow("backslash path") << QStringLiteral("Path") << QStringLiteral("C:\\Quake2\\eraser");
        QTest::newRow("equals") << QStringLiteral("k=v") << QStringLiteral("=");
        QTest::newRow("drive") << QStringLiteral("C:") << QStringLiteral("C:");
        QTest::newRow("quotes") << QStringLiteral("\"The 'Edge'\"") << QStringLiteral("\"");
        QTest::newRow("brackets and semicolon") << QStringLiteral("[Maps];x") << QStringLiteral("#;");
        QTest::newRow("unicode") << QStringLiteral("Kälte Ström 雪") << QStringLiteral("ÿ€😀");
        QTest::newRow("line break") << QStringLiteral("two\r\nlines") << QStringLiteral("a\nb");
        QTest::newRow("empty value") << QStringLiteral("Lag") << QString();
        QTest::newRow("empty key") << QString() << QStringLiteral("nameless");
        QTest::newRow("long value") << QStringLiteral("Long") << QString(5000, QLatin1Char('x'));
    }

    void oddKeysRoundTrip() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        {
            // The inner scope closes the first store before a new one opens, so the round trip
            // goes through the file.
            SettingsStore store(file());
            QVERIFY_OK(store.Save_Setting(Maps, QStringLiteral("neighbour"), QStringLiteral("n")));
            QVERIFY_OK(store.Save_Setting(Maps, key, value));
        }
        SettingsStore store(file());
        QCOMPARE(store.Read_Setting(Maps, key, QStringLiteral("missing")), value);
        // neighbour was saved first, so it comes first in the section.
        SettingPairs expected{{QStringLiteral("neighbour"), QStringLiteral("n")}, {key, value}};
        QCOMPARE(store.Read_Section(Maps), expected);
        QVERIFY(store.Delete_Key(Maps, key));
        // After the odd key is deleted, only neighbour is left.
        QCOMPARE(store.Read_Section(Maps), expected.mid(0, 1));
    }

    // Keys and section names match exactly: case and trailing blanks all make a different key, and
    // "maps" is a different section from "Maps".
    void keysMatchExactly() {
        SettingsStore store(file());
        QVERIFY_OK(store.Save_Setting(Maps, QStringLiteral("Warehouse"), QStringLiteral("q2dm8")));
        QVERIFY_OK(store.Save_Setting(Maps, QStringLiteral("Warehouse "), QStringLiteral("blank")));
        QVERIFY_OK(store.Save_Setting(Maps, QStringLiteral("warehouse"), QStringLiteral("lower")));
        QVERIFY_OK(
            store.Save_Setting(QStringLiteral("maps"), QStringLiteral("Warehouse"), QStringLiteral("sect")));

        QCOMPARE(store.Read_Setting(Maps, QStringLiteral("Warehouse")), QStringLiteral("q2dm8"));
        QCOMPARE(store.Read_Setting(Maps, QStringLiteral("WAREHOUSE"), QStringLiteral("none")),
                 QStringLiteral("none"));
        QCOMPARE(store.Read_Section(Maps),
                 pairs({{"Warehouse", "q2dm8"}, {"Warehouse ", "blank"}, {"warehouse", "lower"}}));
        QVERIFY(store.Delete_Key(Maps, QStringLiteral("warehouse")));
        QVERIFY(!store.Delete_Key(Maps, QStringLiteral("warehouse")));
        // With two trailing blanks the key matches neither "Warehouse" nor "Warehouse ".
        QVERIFY(!store.Delete_Key(Maps, QStringLiteral("Warehouse  ")));
        QVERIFY(store.Delete_Section(QStringLiteral("maps")));
        QCOMPARE(store.Read_Section(Maps), pairs({{"Warehouse", "q2dm8"}, {"Warehouse ", "blank"}}));
    }

    // A delete reports whether a row was removed. Delete_Key searches only the given section, so
    // "Lag", which is stored under Startup, is not found in "Deathmatch Flags".
    void deletesReportWhetherSomethingExisted() {
        SettingsStore store(file());
        QVERIFY_OK(
            store.Save_Setting(QStringLiteral("Deathmatch Flags"), QStringLiteral("0"), QStringLiteral("1")));
        QVERIFY_OK(
            store.Save_Setting(QStringLiteral("Deathmatch Flags"), QStringLiteral("4"), QStringLiteral("1")));
        QVERIFY_OK(store.Save_Setting(Startup, QStringLiteral("Lag"), QStringLiteral("1")));

        QVERIFY(store.Delete_Key(QStringLiteral("Deathmatch Flags"), QStringLiteral("4")));
        QVERIFY(!store.Delete_Key(QStringLiteral("Deathmatch Flags"), QStringLiteral("4")));
        QVERIFY(!store.Delete_Key(QStringLiteral("Deathmatch Flags"), QStringLiteral("Lag")));
        QVERIFY(store.Delete_Section(QStringLiteral("Deathmatch Flags")));
        QVERIFY(!store.Delete_Section(QStringLiteral("Deathmatch Flags")));
        QVERIFY(store.Read_Section(QStringLiteral("Deathmatch Flags")).isEmpty());
        QCOMPARE(store.Read_Setting(Startup, QStringLiteral("Lag")), QStringLiteral("1"));
    }

    // No copy is kept: what one store object (or running copy) writes, another reads at once.
    void readsSeeOtherConnections() {
        SettingsStore first(file());
        SettingsStore second(file());
        QCOMPARE(second.Read_Setting(Startup, QStringLiteral("Skill"), QStringLiteral("1")),
                 QStringLiteral("1"));
        QVERIFY_OK(first.Save_Setting(Startup, QStringLiteral("Skill"), QStringLiteral("3")));
        QCOMPARE(second.Read_Setting(Startup, QStringLiteral("Skill"), QStringLiteral("1")),
                 QStringLiteral("3"));
        QVERIFY(second.Delete_Key(Startup, QStringLiteral("Skill")));
        QCOMPARE(first.Read_Setting(Startup, QStringLiteral("Skill"), QStringLiteral("1")),
                 QStringLiteral("1"));
        QVERIFY(first.Read_Section(Startup).isEmpty());
    }

    // Each row gives a kind of unusable path and the reason text expected at the end of openError.
    void unusableFileIsReportedAndLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text file") << QStringLiteral("text") << QStringLiteral("file is not a database");
        QTest::newRow("directory") << QStringLiteral("directory") << QStringLiteral("it is a folder");
        QTest::newRow("missing folder")
            << QStringLiteral("missing") << QStringLiteral("unable to open database file");
    }

    void unusableFileIsReportedAndLeftAlone() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QString path = folder.filePath(QStringLiteral("settings.sqlite"));
        QByteArray bytes;
        if (kind == QLatin1String("text")) {
            // 200 repeats of settings-like text make a plain text file that is not a database.
            for (int i = 0; i < 200; ++i)
                bytes += "[Startup]\r\nDrive=C:\r\nPath=C:\\Quake2\r\n";
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        } else if (kind == QLatin1String("directory")) {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("settings.sqlite")));
        } else {
            // The parent folder "gone" does not exist, and the test checks that the store does not
            // create it.
            path = folder.filePath(QStringLiteral("gone/settings.sqlite"));
        }

        {
            // The scope ends the store's life before the file and folder are checked.
            SettingsStore store(path);
            QCOMPARE(store.openError(),
                     QStringLiteral("Cannot open the settings store %1: %2").arg(path, reason));
            QCOMPARE(store.path(), path);
            // The program goes on, on defaults, for the rest of the run.
            QCOMPARE(store.Read_Setting(Startup, QStringLiteral("Drive")), QString(""));
            // Saves still succeed and are read back during the run, yet the checks after the scope
            // show that the file on disk is unchanged.
            QVERIFY_OK(store.Save_Setting(Startup, QStringLiteral("Drive"), QStringLiteral("D:")));
            QCOMPARE(store.Read_Setting(Startup, QStringLiteral("Drive")), QStringLiteral("D:"));
            QCOMPARE(store.Read_Section(Startup), pairs({{"Drive", "D:"}}));
            QVERIFY(store.Delete_Application());
        }
        // For a folder or a missing path, both sides are empty arrays; for the text file, every
        // byte must be unchanged.
        QCOMPARE(fileBytes(path), bytes);
        // No side files such as -wal or -shm may appear next to the path; in the missing case, the
        // folder stays empty.
        const QStringList expectedEntries =
            kind == QLatin1String("missing") ? QStringList() : QStringList{QStringLiteral("settings.sqlite")};
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 expectedEntries);
    }

    // A database is rejected if it has any table other than the store's own settings table, or if
    // its header carries another application id. Even the right table is rejected when another
    // table sits beside it.
    void otherProgramsDatabasesAreNeverWritten_data() {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("reason");
        const QString notOurs = QStringLiteral("it is not a Skarnhold settings store");
        QTest::newRow("no settings table") << QByteArray("CREATE TABLE scores (player TEXT, frags INTEGER)")
                                           << notOurs + QStringLiteral(" (it holds other tables)");
        QTest::newRow("a settings table of its own")
            << QByteArray("CREATE TABLE settings (name TEXT, value TEXT)")
            << notOurs + QStringLiteral(" (it holds other tables)");
        QTest::newRow("our table beside others")
            << QByteArray("CREATE TABLE settings (application TEXT NOT NULL, section TEXT NOT NULL,"
                          " key TEXT NOT NULL, value TEXT NOT NULL, UNIQUE (application, section, key));"
                          "CREATE TABLE scores (player TEXT)")
            << notOurs + QStringLiteral(" (it holds other tables)");
        QTest::newRow("another application id") << QByteArray("PRAGMA application_id = 1234")
                                                << notOurs + QStringLiteral(" (another program's database)");
    }

    void otherProgramsDatabasesAreNeverWritten() {
        QFETCH(QByteArray, sql);
        QFETCH(QString, reason);
        // makeDatabase builds the file from the given SQL, so the rejection is checked against a
        // real database and not a broken file.
        QVERIFY(makeDatabase(file(), sql.constData()));
        const QByteArray before = fileBytes(file());
        // Both access modes must refuse the file and read it as empty.
        for (const StoreAccess access : {StoreAccess::ReadWrite, StoreAccess::ReadOnly}) {
            SettingsStore store(file(), QStringLiteral("Skarnhold"), access);
            QCOMPARE(store.openError(),
                     QStringLiteral("Cannot open the settings store %1: %2").arg(file(), reason));
            QVERIFY(store.Read_Section(Startup).isEmpty());
        }
        // The file keeps every byte, and no write-ahead log was started.
        QCOMPARE(fileBytes(file()), before);
        QVERIFY(!QFile::exists(file() + QStringLiteral("-wal")));
    }

    void storesAreMarkedAsOurs() {
        SettingsStore(file()).Save_Setting(Startup, QStringLiteral("Lag"), QStringLiteral("2"));
        // The first save writes the store's ApplicationId into the new file's header.
        QCOMPARE(applicationId(file()), quint32(SettingsStore::ApplicationId));

        // A store of an earlier version, unmarked, keeps its settings and is marked when opened.
        const QString legacy = dir.filePath(QStringLiteral("legacy.sqlite"));
        // The table and index match the store's own layout, but no application id is set in the
        // header.
        QVERIFY(makeDatabase(legacy,
                             "CREATE TABLE settings (application TEXT NOT NULL, section TEXT NOT NULL,"
                             " key TEXT NOT NULL, value TEXT NOT NULL, UNIQUE (application, section, key));"
                             "CREATE INDEX settings_section ON settings (application, section);"
                             "INSERT INTO settings VALUES ('Skarnhold', 'Startup', 'Skill', '3')"));
        {
            SettingsStore store(legacy);
            QCOMPARE(store.openError(), QString());
            QCOMPARE(store.Read_Setting(Startup, QStringLiteral("Skill")), QStringLiteral("3"));
        }
        // Opening the file wrote the mark, and the existing row was still readable.
        QCOMPARE(applicationId(legacy), quint32(SettingsStore::ApplicationId));
        QFile::remove(legacy);
    }

    // Read-only access on a missing file gives an empty store with no error and creates no file.
    void readOnlyAccessNeverWrites() {
        // No store yet: an empty one, and no file is made.
        {
            SettingsStore store(file(), QStringLiteral("Skarnhold"), StoreAccess::ReadOnly);
            QCOMPARE(store.openError(), QString());
            QVERIFY(store.readOnly());
            QVERIFY(store.sections().isEmpty());
        }
        QVERIFY(!QFile::exists(file()));

        QVERIFY_OK(SettingsStore(file()).Save_Setting(Startup, QStringLiteral("Lag"), QStringLiteral("2")));
        const QByteArray before = fileBytes(file());
        // Another copy holds the write lock: a reader does not wait for it.
        HeldWrite held(file());
        SettingsStore store(file(), QStringLiteral("Skarnhold"), StoreAccess::ReadOnly);
        QCOMPARE(store.openError(), QString());
        QCOMPARE(store.Read_Section(Startup), pairs({{"Lag", "2"}}));
        // Writes are refused with a save error that names the key and the file, and a delete
        // returns false.
        QCOMPARE(store.Save_Setting(Startup, QStringLiteral("Lag"), QStringLiteral("3")).error(),
                 QStringLiteral("Cannot save \"Lag\" in the settings store %1: it is read-only").arg(file()));
        QVERIFY(!store.Delete_Key(Startup, QStringLiteral("Lag")));
        QCOMPARE(fileBytes(file()), before);
    }

    void defaultPathIsInTheConfigFolder() {
        // Qt's test locations lie under the home folder: a scratch one, so the user's is left alone.
        QTemporaryDir home;
        // HOME is swapped for a scratch folder; the scope guard puts it back when the test
        // returns, even after a failed check.
        const QByteArray homeBefore = qgetenv("HOME");
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", homeBefore); });
        qputenv("HOME", QFile::encodeName(home.path()));
        QStandardPaths::setTestModeEnabled(true);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        // The folder is removed first, so the next check shows that defaultPath creates it.
        QDir(folder).removeRecursively();
        QCOMPARE(SettingsStore::defaultPath(), folder + QStringLiteral("/settings.sqlite"));
        QVERIFY(QFileInfo(folder).isDir());
        QDir(folder).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
    }

    void twoRunningCopiesKeepEachOthersKeys() {
        QProcess a, b;
        // Two children, each saving 300 keys with its own prefix into the same file.
        startChild(a, file(), QStringLiteral("a"), 300);
        startChild(b, file(), QStringLiteral("b"), 300);
        // QProcess buffers writes: send both signals before waiting on either child.
        for (QProcess* child : {&a, &b}) {
            child->write("go\n");
            QVERIFY(child->waitForBytesWritten(5000));
        }
        for (QProcess* child : {&a, &b}) {
            // Up to 30 seconds each; a non-zero exit shows the child's error output.
            QVERIFY(child->waitForFinished(30000));
            QVERIFY2(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0,
                     child->readAllStandardError().constData());
        }

        SettingsStore store(file());
        const SettingPairs keys = store.Read_Section(QStringLiteral("Keys"));
        // 600 keys means neither child's writes were lost to the other's; each value must read
        // "value of <key>".
        QCOMPARE(keys.size(), 600);
        for (const QString& prefix : {QStringLiteral("a"), QStringLiteral("b")}) {
            for (int n = 0; n < 300; ++n) {
                const QString key = prefix + QString::number(n);
                QCOMPARE(store.Read_Setting(QStringLiteral("Keys"), key), QStringLiteral("value of ") + key);
            }
        }
    }

    void killedWriterKeepsEveryAcknowledgedValue() {
        QProcess child;
        // Count 0 lets the child keep saving until it is killed. Each line it prints is treated as
        // a key whose save had returned.
        startChild(child, file(), QStringLiteral("k"), 0);
        child.write("go\n");
        QVERIFY(child.waitForBytesWritten(5000));
        QByteArray out;
        // Reads output until at least 200 keys have been reported.
        while (out.count('\n') < 200) {
            QVERIFY2(child.waitForReadyRead(5000), child.readAllStandardError().constData());
            out += child.readAllStandardOutput();
        }
        child.kill(); // SIGKILL: no destructor, no close, no checkpoint
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        out += child.readAllStandardOutput();
        out.truncate(out.lastIndexOf('\n')); // a key printed only in part was not acknowledged

        const QList<QByteArray> keys = out.split('\n');
        QVERIFY(keys.size() >= 200);
        SettingsStore store(file());
        QCOMPARE(store.openError(), QString());
        // Every acknowledged key must be readable after the crash, with the value "value of
        // <key>".
        for (const QByteArray& key : keys) {
            QCOMPARE(store.Read_Setting(QStringLiteral("Keys"), QString::fromUtf8(key)),
                     QStringLiteral("value of ") + QString::fromUtf8(key));
        }
        // The store still takes writes after the crash.
        QVERIFY_OK(store.Save_Setting(Startup, QStringLiteral("Version"), QStringLiteral("1.06")));
        // A fresh store object reads the new value back from the file.
        QCOMPARE(SettingsStore(file()).Read_Setting(Startup, QStringLiteral("Version")),
                 QStringLiteral("1.06"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
