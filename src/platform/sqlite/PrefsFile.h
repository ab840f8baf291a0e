// The preferences file on disk: opening and checking it, setting a damaged one aside, restoring the
// backup, and writing the backup.
#pragma once

#include <filesystem>
#include <string>

#include "platform/sqlite/PrefValues.h"
#include "platform/sqlite/SqliteHandle.h"

namespace dab::prefs_file {

enum class Health {
    Good,
    Damaged,      // the file holds something the store did not write: set it aside
    Unavailable,  // the file cannot be reached now (busy, I/O error, no folder): leave it alone
};

struct Verdict {
    Health health = Health::Good;
    std::string problem;  // what is wrong, when not Good

    bool Good() const { return health == Health::Good; }
};

struct Opened {
    Verdict verdict;
    sqlite::Db db;
    PrefValues values;
};

// Opens the file, checks it and loads its values; a missing file becomes an empty store.
Opened OpenChecked(const std::filesystem::path& file);

// As OpenChecked, but a damaged file is set aside and replaced by its backup when that passes the
// same checks, else by an empty store; logs which happened.
Opened OpenOrRecover(const std::filesystem::path& file);

// An empty store that lives in memory only, for when no file can be used.
Opened OpenInMemory();

std::filesystem::path BackupPath(const std::filesystem::path& file);

// The quick structural check of SQLite: Good, or Damaged with its first finding.
Verdict CheckIntegrity(sqlite3* db);

// Copies the database to the backup path. The old backup is replaced only by a complete, synced copy.
sqlite::Status WriteBackup(sqlite3* db, const std::filesystem::path& file);

}  // namespace dab::prefs_file
