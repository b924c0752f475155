#pragma once

// Settings store files as other programs and other copies leave them; for tests that link SQLite.
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <sqlite3.h>

// A database written with `sql` (another program's, or an earlier version's store); false when it failed.
inline bool makeDatabase(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// Another copy in the middle of a write: holds the store's write lock until destroyed. Closing any
// descriptor of the file in this process drops its locks, so read the file's bytes before taking it.
struct HeldWrite {
    sqlite3* db = nullptr;
    explicit HeldWrite(const QString& path) {
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        if (sqlite3_exec(db,
                         "BEGIN IMMEDIATE; INSERT INTO settings VALUES ('Skarnhold', 'Keys', 'held', '1')",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("cannot hold the store: %s", sqlite3_errmsg(db));
    }
    ~HeldWrite() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;
};
