// The preferences file on disk: opening and checking it, setting a damaged one aside, restoring the
// backup, and writing the backup.
#include "platform/sqlite/PrefsFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

#include "platform/Log.h"

namespace dab::prefs_file {
namespace fs = std::filesystem;
namespace {

// The one table of the file. The value column has no declared type, so each value keeps the
// storage class it was written with: INTEGER for ints, REAL for floats, TEXT for strings.
constexpr const char* kTableSql =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

constexpr int kBusyTimeoutMs = 1000;

Verdict VerdictOf(const sqlite::Status& status) {
    if (status.Ok()) return {};
    return {status.ShowsDamage() ? Health::Damaged : Health::Unavailable, status.message};
}

Verdict Damaged(std::string problem) { return {Health::Damaged, std::move(problem)}; }

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

std::string Quoted(std::string_view key) {
    std::string quoted(1, '"');
    quoted.append(key);
    quoted += '"';
    return quoted;
}

enum class Schema { Empty, Ours, Foreign };

sqlite::Status ReadSchema(sqlite3* db, Schema& schema) {
    sqlite::Statement statement;
    if (auto status = sqlite::Prepare(db, "SELECT type, name, sql FROM sqlite_schema", statement);
        !status.Ok())
        return status;
    int objects = 0;
    bool ours = false;
    int code;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        ++objects;
        ours = sqlite::ColumnText(statement.get(), 0) == "table" &&
               sqlite::ColumnText(statement.get(), 1) == "prefs" &&
               sqlite::ColumnText(statement.get(), 2) == kTableSql;
    }
    schema = objects == 0 ? Schema::Empty : objects == 1 && ours ? Schema::Ours : Schema::Foreign;
    return sqlite::StatusOf(db, code);
}

// Reads a row's value as the store wrote it; false when the row holds what no set could have written.
bool ReadValue(sqlite3_stmt* row, int column, PrefValue& value) {
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_column_int64(row, column);
            if (number < INT32_MIN || number > INT32_MAX) return false;
            value.emplace<int32_t>(static_cast<int32_t>(number));
            return true;
        }
        case SQLITE_FLOAT: {
            const double real = sqlite3_column_double(row, column);
            if (!std::isinf(real) && !(std::fabs(real) <= FLT_MAX)) return false;
            value.emplace<float>(static_cast<float>(real));
            return true;
        }
        case SQLITE_TEXT:
            value.emplace<std::string>(sqlite::ColumnText(row, column));
            return true;
        default:
            return false;
    }
}

Verdict LoadValues(sqlite3* db, PrefValues& values) {
    sqlite::Statement statement;
    if (auto status = sqlite::Prepare(db, "SELECT key, value FROM prefs", statement); !status.Ok())
        return VerdictOf(status);
    int code;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(statement.get(), 0) != SQLITE_TEXT) return Damaged("a key that is not text");
        const std::string_view key = sqlite::ColumnText(statement.get(), 0);
        PrefValue& value = values.try_emplace(std::string(key)).first->second;
        if (!ReadValue(statement.get(), 1, value))
            return Damaged("the value of " + Quoted(key) + " is not a 32-bit int, a float or a string");
    }
    return VerdictOf(sqlite::StatusOf(db, code));
}

// Checks before changing anything, so a file that is not ours is set aside as it was found.
Verdict CheckFile(sqlite3* db) {
    if (Verdict verdict = CheckIntegrity(db); !verdict.Good()) return verdict;
    Schema schema = Schema::Foreign;
    if (Verdict verdict = VerdictOf(ReadSchema(db, schema)); !verdict.Good()) return verdict;
    if (schema == Schema::Foreign)
        return Damaged("its tables are not the one preferences table in its known form");
    // NORMAL in WAL mode: a commit is in the log before the set returns, so a crash of the game
    // loses nothing; only a power cut can lose the writes since the last save's checkpoint. FULL
    // would add a disk flush to every set, on the thread that draws the frames.
    std::string mode;
    if (Verdict verdict = VerdictOf(sqlite::QueryText(db, "PRAGMA journal_mode=WAL", mode)); !verdict.Good())
        return verdict;
    if (Verdict verdict = VerdictOf(sqlite::Exec(db, "PRAGMA synchronous=NORMAL")); !verdict.Good())
        return verdict;
    if (schema == Schema::Empty) return VerdictOf(sqlite::Exec(db, kTableSql));
    return {};
}

Verdict CheckPath(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) return {};
    if (!fs::is_regular_file(status)) return Damaged("it is not a regular file");
    // The store never leaves an empty file once it has written; with a backup at hand an empty
    // file is a truncated one.
    if (fs::file_size(file, error) == 0 && fs::exists(BackupPath(file), error))
        return Damaged("the file is empty");
    return {};
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames the file, with its write-ahead log so the pair can still be read together, to a name
// that no earlier damaged file holds. The shared-memory index is rebuilt by SQLite, so it goes.
std::optional<std::string> MoveAside(const fs::path& file, fs::path& aside) {
    const std::string stamp = ".corrupt-" + UtcStamp();
    aside = WithSuffix(file, stamp);
    std::error_code error;
    for (int n = 2; fs::exists(aside, error); ++n) aside = WithSuffix(file, stamp + "-" + std::to_string(n));
    fs::rename(file, aside, error);
    if (error) return error.message();
    const fs::path wal = WithSuffix(file, "-wal");
    if (fs::exists(wal, error)) {
        fs::rename(wal, WithSuffix(aside, "-wal"), error);
        // A log left beside a new file would be replayed into it.
        if (error) fs::remove(wal, error);
        if (error) return "its log " + wal.string() + " stays: " + error.message();
    }
    fs::remove(WithSuffix(file, "-shm"), error);
    return std::nullopt;
}

void RemoveStoreFiles(const fs::path& file) {
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(WithSuffix(file, suffix), error);
}

Opened RestoreBackup(const fs::path& file, const fs::path& backup) {
    const fs::path partial = WithSuffix(file, ".restoring");
    std::error_code error;
    fs::copy_file(backup, partial, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(partial, file, error);
    if (error) return {Damaged("cannot copy it: " + error.message()), {}, {}};
    Opened restored = OpenChecked(file);
    if (!restored.verdict.Good()) {
        restored.db.reset();
        RemoveStoreFiles(file);
    }
    return restored;
}

sqlite::Status SyncPath(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (synced) return {};
    return {SQLITE_IOERR, "cannot sync " + path.string()};
}

sqlite::Status CopyDatabase(sqlite3* source, const fs::path& target) {
    sqlite::Db copy;
    if (auto status = sqlite::OpenDb(target, copy); !status.Ok()) return status;
    // The copy is renamed into place only once complete and synced, so it needs no journal of its own.
    if (auto status = sqlite::Exec(copy.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
        !status.Ok())
        return status;
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (!backup) return sqlite::StatusOf(copy.get(), sqlite3_errcode(copy.get()));
    sqlite3_backup_step(backup, -1);
    return sqlite::StatusOf(copy.get(), sqlite3_backup_finish(backup));
}

}  // namespace

fs::path BackupPath(const fs::path& file) { return WithSuffix(file, ".bak"); }

Verdict CheckIntegrity(sqlite3* db) {
    std::string finding;
    if (Verdict verdict = VerdictOf(sqlite::QueryText(db, "PRAGMA quick_check(1)", finding)); !verdict.Good())
        return verdict;
    if (finding != "ok") return Damaged("failed its check: " + finding);
    return {};
}

Opened OpenChecked(const fs::path& file) {
    Opened opened;
    if (opened.verdict = CheckPath(file); !opened.verdict.Good()) return opened;
    std::error_code error;
    const bool existed = fs::exists(file, error);
    opened.verdict = VerdictOf(sqlite::OpenDb(file, opened.db));
    // A file that exists and still cannot be opened is unreadable; one that does not exist is out of reach.
    if (!opened.verdict.Good() && existed) opened.verdict.health = Health::Damaged;
    if (!opened.verdict.Good()) return opened;
    sqlite3_busy_timeout(opened.db.get(), kBusyTimeoutMs);
    if (opened.verdict = CheckFile(opened.db.get()); !opened.verdict.Good()) return opened;
    opened.verdict = LoadValues(opened.db.get(), opened.values);
    return opened;
}

Opened OpenOrRecover(const fs::path& file) {
    Opened opened = OpenChecked(file);
    if (opened.verdict.health != Health::Damaged) return opened;
    opened.db.reset();
    fs::path aside;
    std::string report = file.string() + " is damaged (" + opened.verdict.problem + ")";
    if (std::optional<std::string> error = MoveAside(file, aside)) {
        return {{Health::Unavailable, report + "; cannot move it aside: " + *error}, {}, {}};
    }
    report += "; kept it as " + aside.string();
    const fs::path backup = BackupPath(file);
    std::error_code error;
    if (fs::exists(backup, error)) {
        Opened restored = RestoreBackup(file, backup);
        if (restored.verdict.Good()) {
            LogWarning("prefs: " + report + " and restored the backup " + backup.string());
            return restored;
        }
        report += "; the backup " + backup.string() + " is unusable too (" + restored.verdict.problem + ")";
    }
    Opened fresh = OpenChecked(file);
    if (!fresh.verdict.Good()) {
        fresh.verdict.problem = report + "; " + fresh.verdict.problem;
        return fresh;
    }
    LogWarning("prefs: " + report + "; starting with empty preferences");
    return fresh;
}

Opened OpenInMemory() {
    Opened opened;
    opened.verdict = VerdictOf(sqlite::OpenDb(":memory:", opened.db));
    if (opened.verdict.Good()) opened.verdict = VerdictOf(sqlite::Exec(opened.db.get(), kTableSql));
    return opened;
}

sqlite::Status WriteBackup(sqlite3* db, const fs::path& file) {
    const fs::path backup = BackupPath(file);
    const fs::path partial = WithSuffix(backup, ".tmp");
    std::error_code error;
    fs::remove(partial, error);
    if (auto status = CopyDatabase(db, partial); !status.Ok()) return status;
    if (auto status = SyncPath(partial, O_RDONLY); !status.Ok()) return status;
    fs::rename(partial, backup, error);
    if (error) return {SQLITE_IOERR, "cannot rename " + partial.string() + ": " + error.message()};
    // The rename itself is durable only once the folder is synced.
    return SyncPath(file.parent_path().empty() ? fs::path(".") : file.parent_path(), O_RDONLY | O_DIRECTORY);
}

}  // namespace dab::prefs_file
