#include "SettingsStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>
#include <array>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Long enough to outlast another running copy's write; each write holds the lock for microseconds.
constexpr int busyTimeoutMs = 5000;

// The rowid keeps insertion order; an upsert keeps a replaced key's row (and so its place).
// BINARY collation (the default) makes keys match exactly, case and trailing blanks included.
constexpr const char* schemaSql = "CREATE TABLE IF NOT EXISTS settings ("
                                  " application TEXT NOT NULL,"
                                  " section TEXT NOT NULL,"
                                  " key TEXT NOT NULL,"
                                  " value TEXT NOT NULL,"
                                  " UNIQUE (application, section, key))";
// A section lists in rowid order; this index holds each section's rows in that order (an index ends in the
// rowid), so a listing of the 5,000 maps of a catalogue needs no sort.
constexpr const char* sectionIndexSql =
    "CREATE INDEX IF NOT EXISTS settings_section ON settings (application, section)";

QString sqliteError(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// Binds texts to a kept statement for one run, and resets it when the run ends so that no read
// transaction outlives the call (a held snapshot would hide other copies' writes).
class Run {
public:
    explicit Run(sqlite3_stmt* statement) : st_(statement) {}
    ~Run() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    Run& bind(const QByteArray& utf8) {
        const char* data = utf8.isNull() ? "" : utf8.constData();
        sqlite3_bind_text(st_, ++count_, data, int(utf8.size()), SQLITE_STATIC);
        return *this;
    }
    Run& bind(const QString& text) {
        owned_[count_] = text.toUtf8();
        return bind(owned_[count_]);
    }
    int step() { return sqlite3_step(st_); }
    QString text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(st_, column));
    }

private:
    sqlite3_stmt* st_;
    int count_ = 0;
    std::array<QByteArray, 4> owned_;
};

// One value of a query that yields a single integer (a pragma); the reason on failure.
Result<long long> queryNumber(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return Result<long long>::failure(sqliteError(db));
    const int rc = sqlite3_step(st);
    const long long value = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Result<long long>::failure(sqliteError(db));
    return value;
}

// The texts of the first column of every row of `sql`; the reason on failure.
Result<QStringList> queryTexts(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return Result<QStringList>::failure(sqliteError(db));
    QStringList texts;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return Result<QStringList>::failure(sqliteError(db));
    return texts;
}

QString damaged(QString detail) {
    detail.remove(QStringLiteral("*** in database main ***"));
    return QStringLiteral("it is damaged (%1)").arg(detail.simplified());
}

bool isDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// What a database file is to this program.
enum class Kind {
    Ours,   // marked with our application id
    Legacy, // unmarked, holding only the settings table as earlier versions made it
    Empty,  // unmarked and holding nothing
    Foreign
};

struct Inspection {
    Kind kind = Kind::Foreign;
    QString error; // the reason it cannot be used: a read that failed, or another program's file
};

// Reads the header and the schema, writing nothing: this is what tells a database from any other file.
Inspection inspect(sqlite3* db) {
    const auto id = queryNumber(db, "PRAGMA application_id");
    if (!id)
        return {Kind::Foreign, id.error()};
    // A page damaged past the first one reads as missing keys, and a store that lost its keys would start on
    // defaults and overwrite them: every page is looked at once (about a millisecond for 5,000 maps).
    const auto check = queryTexts(db, "PRAGMA quick_check(1)");
    if (!check)
        return {Kind::Foreign, damaged(check.error())};
    if (check.value() != QStringList{QStringLiteral("ok")})
        return {Kind::Foreign, damaged(check.value().value(0))};
    const auto objects = queryTexts(db, "SELECT type || ' ' || name FROM sqlite_master"
                                        " WHERE name NOT LIKE 'sqlite_autoindex_%' ORDER BY name");
    if (!objects)
        return {Kind::Foreign, objects.error()};
    if (id.value() == SettingsStore::ApplicationId)
        return {Kind::Ours, {}};
    const QString notOurs = QStringLiteral("it is not a Skarnhold settings store");
    if (id.value() != 0)
        return {Kind::Foreign, notOurs + QStringLiteral(" (another program's database)")};
    if (objects.value().isEmpty())
        return {Kind::Empty, {}};
    const auto columns = queryTexts(db, "SELECT name FROM pragma_table_info('settings') ORDER BY cid");
    const QStringList ourColumns{QStringLiteral("application"), QStringLiteral("section"),
                                 QStringLiteral("key"), QStringLiteral("value")};
    const QStringList legacyObjects{QStringLiteral("table settings"),
                                    QStringLiteral("index settings_section")};
    if (columns && columns.value() == ourColumns &&
        (objects.value() == legacyObjects || objects.value() == legacyObjects.mid(0, 1)))
        return {Kind::Legacy, {}};
    return {Kind::Foreign, notOurs + QStringLiteral(" (it holds other tables)")};
}

QString exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? QString() : sqliteError(db);
}

// Under a write lock, so that two copies starting at once make the store once: checks that the file is ours
// and makes or marks it. Empty when `db` is ready for the store's statements, else the reason.
QString claim(sqlite3* db) {
    QString error = exec(db, "BEGIN IMMEDIATE");
    if (!error.isEmpty())
        return error;
    const Inspection found = inspect(db);
    if (found.kind == Kind::Foreign) {
        exec(db, "ROLLBACK");
        return found.error;
    }
    const QByteArray mark = "PRAGMA application_id = " + QByteArray::number(SettingsStore::ApplicationId);
    for (const char* sql : {mark.constData(), schemaSql, sectionIndexSql}) {
        if (found.kind == Kind::Ours)
            break;
        error = exec(db, sql);
        if (!error.isEmpty()) {
            exec(db, "ROLLBACK");
            return error;
        }
    }
    error = exec(db, "COMMIT");
    if (!error.isEmpty())
        return error;
    // WAL lets a reader and a writer work at once; NORMAL still keeps every committed write through a
    // crash of the process (only a power loss can take back the last commits).
    for (const char* sql : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"}) {
        error = exec(db, sql);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

bool folderWritable(const QByteArray& file) {
    const qsizetype slash = file.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
    return ::access(folder.constData(), W_OK) == 0;
}

enum class Opened { Ready, Blank, Failed };

// Opens `file` for `access`. Blank: there is no store yet to read (a missing or empty file opened
// read-only), so the caller works on an empty one without creating the file. On failure `db` is null and
// `error` holds the reason.
Opened openDatabase(const QByteArray& file, StoreAccess access, sqlite3*& db, bool& readOnly,
                    QString& error) {
    struct stat st;
    const bool exists = ::stat(file.constData(), &st) == 0;
    if (access == StoreAccess::ReadOnly && !exists)
        return Opened::Blank;
    // A FIFO or a device would block or feed SQLite something that is no store.
    if (exists && !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder")
                                    : QStringLiteral("it is not a regular file");
        return Opened::Failed;
    }
    // SQLite keeps its journal and the write-ahead log's index beside the store: in a folder the user may
    // not write, a save cannot work, and even a read fails when the index cannot be made. Such a store is
    // read as it stands on disk; with no write-ahead log left beside it, nothing else can be changing it.
    QByteArray name = file;
    int flags = SQLITE_OPEN_NOMUTEX;
    if (exists && file != ":memory:" && !folderWritable(file)) {
        access = StoreAccess::ReadOnly;
        struct stat wal;
        if (::stat((file + "-wal").constData(), &wal) != 0 || wal.st_size == 0) {
            name = "file:" + file.toPercentEncoding("/") + "?immutable=1";
            flags |= SQLITE_OPEN_URI;
        }
    }
    flags |=
        access == StoreAccess::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    Opened result = Opened::Ready;
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        error = sqliteError(db);
    } else {
        sqlite3_busy_timeout(db, busyTimeoutMs);
        readOnly = sqlite3_db_readonly(db, "main") == 1;
        if (readOnly) {
            const Inspection found = inspect(db);
            error = found.error;
            if (found.kind == Kind::Empty)
                result = Opened::Blank;
        } else {
            error = claim(db);
        }
    }
    if (!error.isEmpty() || result == Opened::Blank) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    return error.isEmpty() ? result : Opened::Failed;
}

} // namespace

struct SettingsStore::Statements {
    QByteArray application;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* save = nullptr;
    sqlite3_stmt* add = nullptr;
    sqlite3_stmt* section = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* deleteKey = nullptr;
    sqlite3_stmt* deleteSection = nullptr;
    sqlite3_stmt* deleteApplication = nullptr;
    sqlite3_stmt* sections = nullptr;

    ~Statements() { finalize(); }

    void finalize() {
        for (sqlite3_stmt** st : {&read, &save, &add, &section, &first, &deleteKey, &deleteSection,
                                  &deleteApplication, &sections}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
    }

    // Opens `file` and prepares the statements; on failure nothing stays open and the reason is returned.
    // A store that does not exist yet and may not be created is an empty one in memory.
    QString open(const QByteArray& file, StoreAccess access, sqlite3*& db, bool& readOnly) {
        QString error;
        if (openDatabase(file, access, db, readOnly, error) == Opened::Blank)
            return open(QByteArrayLiteral(":memory:"), StoreAccess::ReadWrite, db, readOnly);
        if (error.isEmpty()) {
            error = prepare(db);
            if (!error.isEmpty()) {
                finalize();
                sqlite3_close_v2(db);
                db = nullptr;
            }
        }
        return error;
    }

    // Empty on success, else SQLite's reason.
    QString prepare(sqlite3* db) {
        struct Entry {
            sqlite3_stmt** statement;
            const char* sql;
        };
        const Entry entries[] = {
            {&read, "SELECT value FROM settings WHERE application = ?1 AND section = ?2 AND key = ?3"},
            // Rewriting an unchanged value would only grow the journal.
            {&save, "INSERT INTO settings (application, section, key, value) VALUES (?1, ?2, ?3, ?4)"
                    " ON CONFLICT (application, section, key) DO UPDATE SET value = excluded.value"
                    " WHERE value IS NOT excluded.value"},
            {&add, "INSERT INTO settings (application, section, key, value) VALUES (?1, ?2, ?3, ?4)"
                   " ON CONFLICT (application, section, key) DO NOTHING"},
            {&section,
             "SELECT key, value FROM settings WHERE application = ?1 AND section = ?2 ORDER BY rowid"},
            {&first, "SELECT key, value FROM settings WHERE application = ?1 AND section = ?2 ORDER BY rowid"
                     " LIMIT 1"},
            {&deleteKey, "DELETE FROM settings WHERE application = ?1 AND section = ?2 AND key = ?3"},
            {&deleteSection, "DELETE FROM settings WHERE application = ?1 AND section = ?2"},
            {&deleteApplication, "DELETE FROM settings WHERE application = ?1"},
            // Steps from one section to the next through the index, so that a section of 5,000 rows costs
            // one lookup, not 5,000 rows read; then each section's first row gives its place.
            {&sections,
             "WITH RECURSIVE s(name) AS ("
             " SELECT (SELECT MIN(section) FROM settings WHERE application = ?1)"
             " UNION ALL SELECT (SELECT MIN(section) FROM settings WHERE application = ?1 AND section > "
             "s.name)"
             " FROM s WHERE s.name IS NOT NULL)"
             " SELECT name FROM s WHERE name IS NOT NULL"
             " ORDER BY (SELECT MIN(rowid) FROM settings WHERE application = ?1 AND section = s.name)"},
        };
        for (const Entry& e : entries) {
            if (sqlite3_prepare_v3(db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.statement, nullptr) !=
                SQLITE_OK)
                return sqliteError(db);
        }
        return {};
    }
};

SettingsStore::SettingsStore(const QString& path, const QString& application, StoreAccess access)
    : path_(path), application_(application), st_(std::make_unique<Statements>()) {
    st_->application = application_.toUtf8();
    const QString error = st_->open(QFile::encodeName(path_), access, db_, readOnly_);
    if (error.isEmpty()) {
        readOnly_ = readOnly_ || access == StoreAccess::ReadOnly;
        return;
    }
    openError_ = QStringLiteral("Cannot open the settings store %1: %2").arg(path_, error);
    // For a run the user chose to go on with: defaults, and the unusable file is never written.
    readOnly_ = false;
    st_->open(QByteArrayLiteral(":memory:"), StoreAccess::ReadWrite, db_, readOnly_);
}

SettingsStore::~SettingsStore() {
    st_.reset(); // statements first: a connection with live statements does not close
    sqlite3_close_v2(db_);
}

QString SettingsStore::defaultPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/settings.sqlite");
}

Result<std::optional<QString>> SettingsStore::Lookup(const QString& section, const QString& key) const {
    using R = Result<std::optional<QString>>;
    if (!db_)
        return R::failure(QStringLiteral("Cannot read the settings store %1: it is not open").arg(path_));
    Run run(st_->read);
    run.bind(st_->application).bind(section).bind(key);
    const int rc = run.step();
    if (rc == SQLITE_ROW)
        return R(run.text(0));
    if (rc != SQLITE_DONE) {
        noteDamage();
        return R::failure(
            QStringLiteral("Cannot read the settings store %1: %2").arg(path_, sqliteError(db_)));
    }
    return R(std::nullopt);
}

QString SettingsStore::Read_Setting(const QString& section, const QString& key,
                                    const QString& defaultValue) const {
    const auto found = Lookup(section, key);
    if (!found)
        qWarning("%s", qPrintable(found.error()));
    return found && found.value() ? *found.value() : defaultValue;
}

QString SettingsStore::Read_Setting(const QString& section, const QString& key) const {
    return Read_Setting(section, key, QString());
}

Status SettingsStore::Save_Setting(const QString& section, const QString& key, const QString& value) {
    return write(st_->save, section, key, value);
}

Status SettingsStore::Add_Setting(const QString& section, const QString& key, const QString& value) {
    return write(st_->add, section, key, value);
}

Status SettingsStore::write(sqlite3_stmt* statement, const QString& section, const QString& key,
                            const QString& value) {
    if (!db_ || readOnly_ || !damage_.isEmpty())
        return Status::failure(QStringLiteral("Cannot save \"%1\" in the settings store %2: %3")
                                   .arg(key, path_, whyNotWritten()));
    Run run(statement);
    run.bind(st_->application).bind(section).bind(key).bind(value);
    if (run.step() != SQLITE_DONE) {
        noteDamage();
        return Status::failure(QStringLiteral("Cannot save \"%1\" in the settings store %2: %3")
                                   .arg(key, path_, sqliteError(db_)));
    }
    return Status::success();
}

SettingPairs SettingsStore::Read_Section(const QString& section) const {
    SettingPairs pairs;
    if (!db_)
        return pairs;
    Run run(st_->section);
    run.bind(st_->application).bind(section);
    int rc;
    while ((rc = run.step()) == SQLITE_ROW)
        pairs.append({run.text(0), run.text(1)});
    if (rc != SQLITE_DONE)
        noteReadFailure();
    return pairs;
}

std::optional<QPair<QString, QString>> SettingsStore::Read_First(const QString& section) const {
    if (!db_)
        return std::nullopt;
    Run run(st_->first);
    run.bind(st_->application).bind(section);
    const int rc = run.step();
    if (rc == SQLITE_ROW)
        return QPair<QString, QString>{run.text(0), run.text(1)};
    if (rc != SQLITE_DONE)
        noteReadFailure();
    return std::nullopt;
}

QStringList SettingsStore::sections() const {
    QStringList names;
    if (!db_)
        return names;
    Run run(st_->sections);
    run.bind(st_->application);
    int rc;
    while ((rc = run.step()) == SQLITE_ROW)
        names.append(run.text(0));
    if (rc != SQLITE_DONE)
        noteReadFailure();
    return names;
}

namespace {} // namespace

bool SettingsStore::deleted(int rc) {
    if (rc != SQLITE_DONE) {
        qWarning("Cannot delete from the settings store %s: %s", qPrintable(path_), sqlite3_errmsg(db_));
        noteDamage();
        return false;
    }
    return sqlite3_changes(db_) > 0;
}

void SettingsStore::noteReadFailure() const {
    qWarning("Cannot read the settings store %s: %s", qPrintable(path_), sqlite3_errmsg(db_));
    noteDamage();
}

void SettingsStore::noteDamage() const {
    if (damage_.isEmpty() && isDamage(sqlite3_errcode(db_)))
        damage_ = damaged(sqliteError(db_));
}

QString SettingsStore::damage() const {
    return damage_.isEmpty() ? QString()
                             : QStringLiteral("The settings store %1 cannot be read: %2").arg(path_, damage_);
}

QString SettingsStore::whyNotWritten() const {
    return !db_                 ? QStringLiteral("it is not open")
           : !damage_.isEmpty() ? damage_
                                : QStringLiteral("it is read-only");
}

bool SettingsStore::Delete_Key(const QString& section, const QString& key) {
    if (!db_ || readOnly_ || !damage_.isEmpty())
        return false;
    Run run(st_->deleteKey);
    run.bind(st_->application).bind(section).bind(key);
    return deleted(run.step());
}

bool SettingsStore::Delete_Section(const QString& section) {
    if (!db_ || readOnly_ || !damage_.isEmpty())
        return false;
    Run run(st_->deleteSection);
    run.bind(st_->application).bind(section);
    return deleted(run.step());
}

bool SettingsStore::Delete_Application() {
    if (!db_ || readOnly_ || !damage_.isEmpty())
        return false;
    Run run(st_->deleteApplication);
    run.bind(st_->application);
    return deleted(run.step());
}

Status SettingsStore::Transaction(const std::function<Status()>& work) {
    const auto failure = [this](const char* what) {
        return Status::failure(QStringLiteral("Cannot %1 the settings store %2: %3")
                                   .arg(QLatin1String(what), path_, sqliteError(db_)));
    };
    if (!db_ || !damage_.isEmpty())
        return Status::failure(
            QStringLiteral("Cannot write the settings store %1: %2").arg(path_, whyNotWritten()));
    // IMMEDIATE takes the write lock at once (waiting out another copy's write), so the work cannot fail
    // half-way for a lock.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure("write");
    Status status = work();
    if (status.ok() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        noteDamage();
        status = failure("write");
    }
    if (!status.ok())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return status;
}
