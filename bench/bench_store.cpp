// The settings store at start-up: 60 reads, 20 listings of a 50-key section and 361 saves and deletes,
// through SettingsStore, against the same statements on a bare SQLite connection (keys encoded in advance,
// results made into the same QStrings). Also the open of a store with a 5,000-map catalogue, and its listing.

#include "BenchSupport.h"
#include "SettingsStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

constexpr int startupKeys = 30;    // stored keys of "Startup"; as many again are read but missing
constexpr int listedMaps = 50;     // keys of the section listed 20 times
constexpr int savedMaps = 250;     // catalogue entries saved with a new value each round
constexpr int flagKeys = 50;       // saved, then deleted again
constexpr int missingDeletes = 11; // deletes of keys that are not there
// Size of the "Catalogue" section seeded into both stores. It is listed in the last comparison and
// is what makes the open in the second comparison large.
constexpr int catalogueSize = 5000;

// For example, name("Map ", 7) gives "Map 7".
QString name(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

// The operations, as texts both sides use.
struct Texts {
    // startupRead holds 60 keys, Option0 to Option59. seed stores only the first 30, so half the
    // reads fall back to the default. The missing keys are never saved, so deleting them removes
    // nothing.
    QList<QString> startupRead, maps, saved, flags, missing;
    Texts() {
        for (int n = 0; n < 2 * startupKeys; ++n)
            startupRead.append(name("Option", n));
        for (int n = 0; n < listedMaps; ++n)
            maps.append(name("Map ", n));
        for (int n = 0; n < savedMaps; ++n)
            saved.append(name("Catalogue map ", n));
        for (int n = 0; n < flagKeys; ++n)
            flags.append(name("Flag ", n));
        for (int n = 0; n < missingDeletes; ++n)
            missing.append(name("Gone ", n));
    }
};

// A null db means sqlite3_open_v2 could not allocate a connection, so there is no error message to
// ask it for. Any failure exits with status 2.
void die(const char* what, sqlite3* db) {
    std::fprintf(stderr, "bench_store: %s: %s\n", what, db ? sqlite3_errmsg(db) : "out of memory");
    std::exit(2);
}

// The floor: one connection, the same schema, pragmas and statements, nothing around them.
class BareStore {
public:
    // NOMUTEX opens the connection without its own locking, since one thread uses it. The UNIQUE
    // constraint on (application, section, key) is what the save statement's ON CONFLICT relies on
    // to turn a repeated key into an update.
    explicit BareStore(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr))
            die("open", db_);
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = NORMAL");
        exec("CREATE TABLE IF NOT EXISTS settings (application TEXT NOT NULL, section TEXT NOT NULL,"
             " key TEXT NOT NULL, value TEXT NOT NULL, UNIQUE (application, section, key))");
        // The application is a literal in every statement, so only the section, key and value are
        // bound.
        read_ =
            prepare("SELECT value FROM settings WHERE application = 'Skarnhold' AND section = ? AND key = ?");
        // Ordering by rowid lists keys in the order they were first inserted.
        list_ = prepare(
            "SELECT key, value FROM settings WHERE application = 'Skarnhold' AND section = ? ORDER BY rowid");
        // The WHERE on the update leaves the row untouched when the new value equals the stored
        // one.
        save_ =
            prepare("INSERT INTO settings VALUES ('Skarnhold', ?, ?, ?) ON CONFLICT DO UPDATE SET value = "
                    "excluded.value WHERE value IS NOT excluded.value");
        delete_ = prepare("DELETE FROM settings WHERE application = 'Skarnhold' AND section = ? AND key = ?");
    }
    // Statements are finalized before the connection is closed, because sqlite3_close refuses to
    // close a connection with unfinalized statements.
    ~BareStore() {
        for (sqlite3_stmt* st : {read_, list_, save_, delete_})
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }

    // Steps once: no row means the key is missing, and defaultValue is returned. The reset readies
    // the statement for the next bind.
    QString read(const QByteArray& section, const QByteArray& key, const QString& defaultValue) {
        bind(read_, {section, key});
        QString value = sqlite3_step(read_) == SQLITE_ROW ? text(read_, 0) : defaultValue;
        sqlite3_reset(read_);
        return value;
    }
    SettingPairs list(const QByteArray& section) {
        bind(list_, {section});
        SettingPairs pairs;
        while (sqlite3_step(list_) == SQLITE_ROW)
            pairs.append({text(list_, 0), text(list_, 1)});
        sqlite3_reset(list_);
        return pairs;
    }
    void save(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
        bind(save_, {section, key, value});
        if (sqlite3_step(save_) != SQLITE_DONE)
            die("save", db_);
        sqlite3_reset(save_);
    }
    // sqlite3_changes counts the rows this delete removed, so deleting a missing key returns false
    // and adds nothing to sink.
    bool remove(const QByteArray& section, const QByteArray& key) {
        bind(delete_, {section, key});
        if (sqlite3_step(delete_) != SQLITE_DONE)
            die("delete", db_);
        sqlite3_reset(delete_);
        return sqlite3_changes(db_) > 0;
    }

private:
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            die(sql, db_);
    }
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be reused many times.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            die(sql, db_);
        return st;
    }
    // Decodes the column as UTF-8 using its reported byte length rather than a terminator.
    static QString text(sqlite3_stmt* st, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                 sqlite3_column_bytes(st, column));
    }
    // Parameters are numbered from 1 in the order given. SQLITE_STATIC makes SQLite use the bytes
    // where they are rather than copy them.
    static void bind(sqlite3_stmt* st, std::initializer_list<QByteArray> texts) {
        int index = 0;
        for (const QByteArray& text : texts)
            sqlite3_bind_text(st, ++index, text.constData(), int(text.size()), SQLITE_STATIC);
    }

    // The connection and the four statements are owned by this object and released only in the
    // destructor.
    sqlite3* db_ = nullptr;
    sqlite3_stmt* read_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
    sqlite3_stmt* save_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

// Encodes each text once, before any timing, so the floor pays no conversion for its keys.
QList<QByteArray> utf8(const QList<QString>& texts) {
    QList<QByteArray> result;
    for (const QString& text : texts)
        result.append(text.toUtf8());
    return result;
}

// Seeds 30 startup keys valued 0 to 29, 50 "Maps" keys valued q2dm1, and the 5,000-entry
// catalogue.
void seed(SettingsStore& store, const Texts& t) {
    for (int n = 0; n < startupKeys; ++n)
        store.Save_Setting(QStringLiteral("Startup"), t.startupRead[n], QString::number(n));
    for (const QString& map : t.maps)
        store.Save_Setting(QStringLiteral("Maps"), map, QStringLiteral("q2dm1"));
    for (int n = 0; n < catalogueSize; ++n)
        store.Save_Setting(QStringLiteral("Catalogue"), name("Big map ", n), name("map", n));
}

} // namespace

int main() {
    QTemporaryDir dir;
    const Texts t;
    SettingsStore store(dir.filePath(QStringLiteral("store.sqlite")));
    if (!store.openError().isEmpty()) {
        std::fprintf(stderr, "bench_store: %s\n", qPrintable(store.openError()));
        return 2;
    }
    seed(store, t);
    {
        // Seeding bare.sqlite through a SettingsStore gives the floor the same rows. The block
        // closes that store before BareStore opens the same file.
        SettingsStore copy(dir.filePath(QStringLiteral("bare.sqlite")));
        seed(copy, t);
    }
    BareStore bare(dir.filePath(QStringLiteral("bare.sqlite")));

    // seed never fills "CTFMaps", so the first round inserts its 250 keys and later rounds update
    // them.
    const QString startup = QStringLiteral("Startup"), maps = QStringLiteral("Maps"),
                  saved = QStringLiteral("CTFMaps"), flags = QStringLiteral("Deathmatch Flags");
    const QList<QString> values{QStringLiteral("q2dm1"), QStringLiteral("q2dm2")};
    const QString zero = QStringLiteral("0");
    long sink = 0;
    int round = 0;
    const auto measured = [&] {
        // ++round % 2 alternates the value: round 1 saves q2dm2 and round 2 saves q2dm1. After the
        // first round, every save changes a stored value instead of matching it.
        const QString& value = values[++round % 2];
        for (const QString& key : t.startupRead)
            sink += store.Read_Setting(startup, key, zero).size();
        for (int i = 0; i < 20; ++i)
            sink += store.Read_Section(maps).size();
        for (const QString& key : t.saved)
            store.Save_Setting(saved, key, value);
        for (const QString& key : t.flags)
            store.Save_Setting(flags, key, QStringLiteral("1"));
        for (const QString& key : t.flags)
            store.Delete_Key(flags, key);
        for (const QString& key : t.missing)
            store.Delete_Key(flags, key);
    };

    // Sections, keys and the constant value are encoded ahead. Only read and listed values are
    // converted inside the floor, into the same QStrings the store returns.
    const QByteArray bStartup = startup.toUtf8(), bMaps = maps.toUtf8(), bSaved = saved.toUtf8(),
                     bFlags = flags.toUtf8(), one("1");
    const QList<QByteArray> bValues = utf8(values), bStartupRead = utf8(t.startupRead),
                            bSavedKeys = utf8(t.saved), bFlagKeys = utf8(t.flags), bMissing = utf8(t.missing);
    int bareRound = 0;
    const auto floor = [&] {
        // Alternates exactly as round does, so both sides write the same values in the same
        // rounds.
        const QByteArray& value = bValues[++bareRound % 2];
        for (const QByteArray& key : bStartupRead)
            sink += bare.read(bStartup, key, zero).size();
        for (int i = 0; i < 20; ++i)
            sink += bare.list(bMaps).size();
        for (const QByteArray& key : bSavedKeys)
            bare.save(bSaved, key, value);
        for (const QByteArray& key : bFlagKeys)
            bare.save(bFlags, key, one);
        for (const QByteArray& key : bFlagKeys)
            sink += bare.remove(bFlags, key);
        for (const QByteArray& key : bMissing)
            sink += bare.remove(bFlags, key);
    };
    // The measured side is SettingsStore and the floor is the bare connection, compared over the
    // same per-round work.
    bool met = bench::report("store_startup", bench::compare(bench::runs(51), measured, floor), 2.0);

    // The open of a store with a 5,000-map catalogue, which reads every page once to tell a damaged store
    // from an empty one, then start-up's reads; the bare open (no check) beside it shows what the check
    // costs. The open must fit in the 5 ms that start-up's whole store work may take.
    const QString storePath = dir.filePath(QStringLiteral("store.sqlite"));
    const QString barePath = dir.filePath(QStringLiteral("bare.sqlite"));
    const auto openStore = [&] {
        const SettingsStore opened(storePath);
        for (const QString& key : t.startupRead)
            sink += opened.Read_Setting(startup, key, zero).size();
        sink += opened.Read_Section(maps).size();
    };
    const auto openBare = [&] {
        BareStore opened(barePath);
        for (const QByteArray& key : bStartupRead)
            sink += opened.read(bStartup, key, zero).size();
        sink += opened.list(bMaps).size();
    };
    // Runs 51 times directly, without bench::runs. medianMs is the SettingsStore open and floorMs
    // is the bare open.
    const bench::Comparison open = bench::compare(51, openStore, openBare);
    const bool openMet = open.medianMs <= 5.0;
    std::printf("store_open_5000  median %.2f ms  bare open %.2f ms  target <= 5.00 ms%s\n", open.medianMs,
                open.floorMs, openMet ? "" : "  MISSED");
    met = openMet && met;

    const QString catalogue = QStringLiteral("Catalogue");
    const QByteArray bBig = catalogue.toUtf8();
    // Both lambdas list the 5,000 entries on connections that are already open.
    const auto listStore = [&] { sink += store.Read_Section(catalogue).size(); };
    const auto listBare = [&] { sink += bare.list(bBig).size(); };
    met =
        bench::report("store_section_5000", bench::compare(bench::runs(51), listStore, listBare), 2.0) && met;
    // The exit status combines the three targets: the start-up comparison, the 5 ms open and the
    // 5,000-entry listing.
    return sink >= 0 ? bench::exitStatus(met) : 1;
}
