// The preferences store on one SQLite file, with an in-memory mirror for reads.
#include "platform/sqlite/SqlitePrefs.h"

#include <sqlite3.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/sqlite/PrefsFile.h"

namespace dab {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUpsertSql =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr std::string_view kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr std::string_view kDeleteAllSql = "DELETE FROM prefs";

// A float widens to double exactly, so it reads back unchanged. Strings are bound without a copy,
// so value must live until the statement has been stepped.
int BindValue(sqlite3_stmt* statement, int index, const PrefValue& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) return sqlite3_bind_int(statement, index, *number);
    if (const auto* real = std::get_if<float>(&value)) return sqlite3_bind_double(statement, index, *real);
    return sqlite::BindText(statement, index, std::get<std::string>(value));
}

prefs_file::Opened OpenAnyStore(const fs::path& dataDir, const fs::path& file) {
    std::error_code error;
    // A folder that already exists is not an error here.
    fs::create_directories(dataDir, error);
    if (error)
        return {{prefs_file::Health::Unavailable, "cannot create its folder: " + error.message()}, {}, {}};
    return prefs_file::OpenOrRecover(file);
}

}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const fs::path& dataDir) {
    fs::path file = dataDir / "prefs.db";
    prefs_file::Opened opened = OpenAnyStore(dataDir, file);
    // Noted before opened is replaced, since the in-memory store is Good too and would hide that
    // nothing reaches the disk.
    const bool keepsToDisk = opened.verdict.Good();
    if (!keepsToDisk) {
        LogError("prefs: cannot use " + file.string() + " (" + opened.verdict.problem +
                 "); preferences are kept in memory only and are lost at exit");
        opened = prefs_file::OpenInMemory();
    }
    return std::unique_ptr<SqlitePrefs>(
        new SqlitePrefs(std::move(file), std::move(opened.db), std::move(opened.values), keepsToDisk));
}

SqlitePrefs::SqlitePrefs(fs::path file, sqlite::Db db, PrefValues values, bool keepsToDisk)
    : file_(std::move(file)), db_(std::move(db)), values_(std::move(values)), keepsToDisk_(keepsToDisk) {
    // Each statement is prepared once here and reused by every later write, with StepOnce
    // resetting it in between.
    for (auto [sql, statement] :
         {std::pair{kUpsertSql, &upsert_}, {kDeleteSql, &delete_}, {kDeleteAllSql, &deleteAll_}}) {
        // Without a statement every write fails and is logged as such; reads still work.
        if (auto status = sqlite::Prepare(db_.get(), sql, *statement); !status.Ok())
            LogError("prefs: cannot prepare a statement on " + file_.string() + " (" + status.message + ")");
    }
}

template <class T>
const T* SqlitePrefs::Find(std::string_view key) const {
    const auto found = values_.find(key);
    // Null stands for a missing key and for a value of another type alike. Nothing is converted:
    // after SetFloat of 1.5, GetInt on that key returns its fallback.
    return found == values_.end() ? nullptr : std::get_if<T>(&found->second);
}

int32_t SqlitePrefs::GetInt(std::string_view key, int32_t fallback) const {
    const int32_t* value = Find<int32_t>(key);
    return value ? *value : fallback;
}

float SqlitePrefs::GetFloat(std::string_view key, float fallback) const {
    const float* value = Find<float>(key);
    return value ? *value : fallback;
}

std::string SqlitePrefs::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(fallback);
}

// Looks at the key alone, so it can be true while a getter of another type still returns its
// fallback.
bool SqlitePrefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SqlitePrefs::SetInt(std::string_view key, int32_t value) { Store(key, value); }

void SqlitePrefs::SetFloat(std::string_view key, float value) {
    // SQLite turns a bound NaN into NULL, which the NOT NULL value column rejects. Refusing it
    // before Store keeps the mirror's former value.
    if (std::isnan(value)) {
        LogError("prefs: refused to store NaN under \"" + std::string(key) + "\"");
        return;
    }
    Store(key, value);
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) { Store(key, std::string(value)); }

void SqlitePrefs::Store(std::string_view key, PrefValue value) {
    // The mirror changes before the file, so reads see the new value even if the write fails, and
    // CatchUp has it to write.
    auto entry = values_.find(key);
    if (entry == values_.end()) {
        entry = values_.emplace(key, std::move(value)).first;
    } else {
        entry->second = std::move(value);
    }
    // Binds the mirror's own key and value, which stay in place while the statement steps, as the
    // text is not copied.
    Persist(key, [&] { return WriteValue(entry->first, entry->second); });
}

void SqlitePrefs::DeleteKey(std::string_view key) {
    const auto entry = values_.find(key);
    // An absent key leaves the mirror as it was, so there is nothing to write, not even while the
    // file is behind.
    if (entry == values_.end()) return;
    // Must come before Persist, which may run CatchUp instead of the delete; the entry would then
    // be written back.
    values_.erase(entry);
    Persist(key, [&] {
        sqlite::BindText(delete_.get(), 1, key);
        return sqlite::StepOnce(delete_.get());
    });
}

void SqlitePrefs::DeleteAll() {
    values_.clear();
    // The text in place of a key serves only the log line of a failed write.
    Persist("(all keys)", [&] { return sqlite::StepOnce(deleteAll_.get()); });
}

// While the file is behind, one change is not enough: the whole mirror is written instead.
template <class Write>
void SqlitePrefs::Persist(std::string_view key, Write write) {
    if (behind_) {
        // The write passed in is skipped because the mirror already holds its change. If this
        // fails, behind_ stays set and the next change or Save tries again.
        CatchUp();
        return;
    }
    if (const int code = write(); code != SQLITE_OK) FallBehind(key, code);
}

int SqlitePrefs::WriteValue(std::string_view key, const PrefValue& value) {
    sqlite::BindText(upsert_.get(), 1, key);
    BindValue(upsert_.get(), 2, value);
    return sqlite::StepOnce(upsert_.get());
}

void SqlitePrefs::FallBehind(std::string_view key, int code) {
    // One line when the trouble starts, not one per change while the disk stays full.
    if (!behind_) {
        LogError("prefs: could not write the change of \"" + std::string(key) + "\" to " + file_.string() +
                 " (" + sqlite3_errstr(code) +
                 "); the value is kept in memory and written with the next change or save");
    }
    behind_ = true;
}

// Replaces the table's rows with the mirror in one transaction. Clearing first is what carries
// over lost deletes: if deleting "a" and setting "b" both failed, the old "a" goes and "b" is
// inserted.
bool SqlitePrefs::CatchUp() {
    // IMMEDIATE asks for the write lock at once, so a file locked by another writer fails here,
    // before a row is touched.
    if (!sqlite::Exec(db_.get(), "BEGIN IMMEDIATE").Ok()) return false;
    bool written = sqlite::StepOnce(deleteAll_.get()) == SQLITE_OK;
    for (auto entry = values_.begin(); written && entry != values_.end(); ++entry)
        written = WriteValue(entry->first, entry->second) == SQLITE_OK;
    if (!written || !sqlite::Exec(db_.get(), "COMMIT").Ok()) {
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail. If
        // SQLite has already rolled back, this only returns an error, which is ignored.
        sqlite::Exec(db_.get(), "ROLLBACK");
        return false;
    }
    // Cleared only after the commit, when the file is known to match the mirror.
    behind_ = false;
    Log("prefs: " + file_.string() + " holds every change again after the failed write");
    return true;
}

// The order matters: missing changes are written first, then the log is checkpointed, then the
// database is checked, and only then does it replace the backup. A stop at the first or third step
// keeps the old backup.
void SqlitePrefs::Save() {
    if (behind_ && !CatchUp()) {
        LogError("prefs: " + file_.string() +
                 " still lacks changes that could not be written; the backup is left as it was");
        return;
    }
    // The in-memory store has no file to checkpoint or back up.
    if (!keepsToDisk_) return;
    // The checkpoint moves the log into the main file and syncs it, so the writes so far survive a
    // power cut as well.
    if (auto status = sqlite::Exec(db_.get(), "PRAGMA wal_checkpoint(TRUNCATE)"); !status.Ok())
        LogWarning("prefs: checkpoint of " + file_.string() + " failed (" + status.message + ")");
    // Without this check a damaged database could overwrite the copy that OpenOrRecover needs to
    // repair it. A failed checkpoint only warns, because the backup is read through the
    // connection, which also sees changes still in the log.
    if (prefs_file::Verdict verdict = prefs_file::CheckIntegrity(db_.get()); !verdict.Good()) {
        LogError("prefs: " + file_.string() + " is damaged (" + verdict.problem +
                 "); the backup is left as it was");
        return;
    }
    if (auto status = prefs_file::WriteBackup(db_.get(), file_); !status.Ok())
        LogError("prefs: could not write the backup of " + file_.string() + " (" + status.message + ")");
}

}  // namespace dab
