#pragma once

#include "Result.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

using SettingPairs = QList<QPair<QString, QString>>;

// ReadOnly never writes the file, not even to create it: a missing store reads as an empty one.
enum class StoreAccess { ReadWrite, ReadOnly };

// The per-user store of every remembered option, the map catalogue and the deathmatch flags:
// (application, section, key) -> text, in SQLite. Keys match exactly (trailing blanks and case count);
// a section lists in insertion order and a replaced value keeps its place.
// There is no in-memory copy: every read goes to the database.
class SettingsStore {
public:
    // Opens (creating when missing, for ReadWrite) the database at `path`. A store is marked as this
    // program's by its SQLite application id; a file that is not ours, not a database, or that cannot be
    // read is never written: the store then runs on an empty in-memory database and openError() says why.
    // A store the file system keeps from being written opens read-only (readOnly() is true).
    explicit SettingsStore(const QString& path, const QString& application = QStringLiteral("Skarnhold"),
                           StoreAccess access = StoreAccess::ReadWrite);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Empty when the file opened; otherwise a message naming the file and the reason.
    const QString& openError() const { return openError_; }
    const QString& path() const { return path_; }
    // True when the file was read but no save will reach it.
    bool readOnly() const { return readOnly_; }
    // Empty while the store has read whole; once SQLite reports it damaged (at open or at any later read or
    // write), the message naming the file and the reason, and nothing more is written to it.
    QString damage() const;

    // The SQLite application id that marks a store as ours ("SKRN").
    static constexpr int ApplicationId = 0x534B524E;

    // The default location: <AppConfigLocation>/settings.sqlite.
    static QString defaultPath();

    QString Read_Setting(const QString& section, const QString& key, const QString& defaultValue) const;
    QString Read_Setting(const QString& section, const QString& key) const;
    // The stored text, nothing for a missing key, or the reason the store could not be read: a read that
    // failed is not a missing key.
    Result<std::optional<QString>> Lookup(const QString& section, const QString& key) const;
    Status Save_Setting(const QString& section, const QString& key, const QString& value);
    // Saves the value only when the key holds none yet: a value stored meanwhile by another copy stays.
    Status Add_Setting(const QString& section, const QString& key, const QString& value);
    SettingPairs Read_Section(const QString& section) const;
    // The section's first pair, as Read_Section would give it first; none for an empty section.
    std::optional<QPair<QString, QString>> Read_First(const QString& section) const;
    // The names of the sections that hold a key, in the order of their first key.
    QStringList sections() const;
    // Each reports false when there was nothing to delete.
    bool Delete_Key(const QString& section, const QString& key);
    bool Delete_Section(const QString& section);
    bool Delete_Application();

    // Runs `work` as one transaction, so another running copy sees all of its writes or none of them; when
    // `work` fails or the commit does, every write of it is taken back. Not nested.
    Status Transaction(const std::function<Status()>& work);

private:
    struct Statements;
    Status write(sqlite3_stmt* statement, const QString& section, const QString& key, const QString& value);
    bool deleted(int rc);
    void noteReadFailure() const;
    void noteDamage() const;
    QString whyNotWritten() const;
    QString path_;
    QString application_;
    QString openError_;
    mutable QString damage_; // found by a read, which is const
    bool readOnly_ = false;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
};
