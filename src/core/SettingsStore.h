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

// The per-user store of every remembered option, the map catalogue and the deathmatch flags:
// (application, section, key) -> text, in SQLite. Keys match exactly (trailing blanks and case count);
// a section lists in insertion order and a replaced value keeps its place.
// There is no in-memory copy: every read goes to the database.
class SettingsStore {
public:
    // Opens (creating when missing) the database at `path`. A file that is not a usable database is
    // never overwritten: the store then runs on an in-memory database and openError() says why.
    explicit SettingsStore(const QString& path, const QString& application = QStringLiteral("Skarnhold"));
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Empty when the file opened; otherwise a message naming the file and the reason.
    const QString& openError() const { return openError_; }
    const QString& path() const { return path_; }

    // The default location: <AppConfigLocation>/settings.sqlite.
    static QString defaultPath();

    QString Read_Setting(const QString& section, const QString& key, const QString& defaultValue) const;
    QString Read_Setting(const QString& section, const QString& key) const;
    Status Save_Setting(const QString& section, const QString& key, const QString& value);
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
    QString path_;
    QString application_;
    QString openError_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
};
