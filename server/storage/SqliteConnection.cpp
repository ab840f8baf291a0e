// SQLite: one file in WAL mode; statements are prepared once per connection and kept.
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>

#include "storage/SqlConnection.h"
#include "storage/Storage.h"

namespace dab::server {

const SqlDialect kSqliteDialect{"BEGIN IMMEDIATE", "", true, ""};

std::int64_t SqlResult::Int(std::size_t row, std::size_t col) const {
    const std::string text = Text(row, col);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw StorageError("not an integer column value: " + text);
    return value;
}

void SqlConnection::EachRow(std::string_view sql, const std::vector<SqlValue>& params,
                            const std::function<void(const SqlRow&)>& row) {
    struct HeldRow final : SqlRow {
        const SqlResult* result;
        std::size_t index;
        std::string_view Text(int col) const override {
            const std::optional<std::string>& text = result->rows.at(index).at(static_cast<std::size_t>(col));
            return text ? std::string_view(*text) : std::string_view();
        }
        std::int64_t Int(int col) const override { return result->Int(index, static_cast<std::size_t>(col)); }
    };
    SqlResult result = Exec(sql, params);
    HeldRow held;
    held.result = &result;
    for (held.index = 0; held.index < result.rows.size(); ++held.index) row(held);
}

namespace {

class SqliteConnection final : public SqlConnection {
  public:
    SqliteConnection(const std::string& path, std::int64_t logLimitBytes) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageError("cannot open " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, 5000);
        // NORMAL in WAL mode: a committed transaction survives a crash of the process.
        Exec("PRAGMA journal_mode=WAL", {});
        Exec("PRAGMA synchronous=NORMAL", {});
        Exec("PRAGMA foreign_keys=ON", {});
        // No memory map: an I/O error on a mapped page kills the process (SIGBUS) where a
        // read call reports it, and a damaged log would reach every mapped reader at once.
        Exec("PRAGMA mmap_size=0", {});
        // A log reset truncates the file back to this size.
        Exec("PRAGMA journal_size_limit=" + std::to_string(logLimitBytes), {});
        std::int64_t pageSize = Exec("PRAGMA page_size", {}).Int(0, 0);
        logLimitPages_ = std::max<std::int64_t>(1, logLimitBytes / std::max<std::int64_t>(pageSize, 512));
        // Checkpoints run where this connection's owner calls MaintainLog, between its own
        // transactions; the hook (which replaces SQLite's automatic checkpoint) only counts.
        sqlite3_wal_hook(db_, &SqliteConnection::OnCommit, this);
    }

    ~SqliteConnection() override {
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* statement = Prepare(sql);
        Bind(statement, params);
        SqlResult result;
        for (;;) {
            int rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                result.rows.push_back(ReadRow(statement));
                continue;
            }
            if (rc == SQLITE_DONE) break;
            Fail(statement, rc);
        }
        Finish(statement);
        result.affected = sqlite3_changes(db_);
        return result;
    }

    void EachRow(std::string_view sql, const std::vector<SqlValue>& params,
                 const std::function<void(const SqlRow&)>& row) override {
        struct SteppedRow final : SqlRow {
            sqlite3_stmt* statement;
            std::string_view Text(int col) const override {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, col));
                return {text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, col))};
            }
            std::int64_t Int(int col) const override { return sqlite3_column_int64(statement, col); }
        };
        SteppedRow stepped;
        stepped.statement = Prepare(sql);
        Bind(stepped.statement, params);
        // Ready for its next use however the reading ends (`row` may throw).
        struct Reset {
            sqlite3_stmt* statement;
            ~Reset() { Finish(statement); }
        } reset{stepped.statement};
        for (;;) {
            int rc = sqlite3_step(stepped.statement);
            if (rc == SQLITE_ROW) {
                row(stepped);
                continue;
            }
            if (rc == SQLITE_DONE) break;
            Fail(stepped.statement, rc);
        }
    }

    // A passive checkpoint every kPassivePages of new log; when readers kept it from
    // catching up and the log passed its limit, a truncating one, which waits for them.
    void MaintainLog() override {
        int mode;
        if (logPages_ >= logLimitPages_)
            mode = SQLITE_CHECKPOINT_TRUNCATE;
        else if (logPages_ >= nextPassive_)
            mode = SQLITE_CHECKPOINT_PASSIVE;
        else
            return;
        int logFrames = 0, copied = 0;
        int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, &logFrames, &copied);
        if (rc == SQLITE_OK && mode == SQLITE_CHECKPOINT_TRUNCATE) logPages_ = 0;
        // Busy or failing: the log only grows meanwhile, and the next commit tries again.
        nextPassive_ = logPages_ + kPassivePages;
    }

  private:
    static constexpr std::int64_t kPassivePages = 1000;

    static int OnCommit(void* self, sqlite3*, const char*, int pages) {
        auto* connection = static_cast<SqliteConnection*>(self);
        // Fewer pages than before: the log started over from its beginning.
        if (pages < connection->logPages_) connection->nextPassive_ = kPassivePages;
        connection->logPages_ = pages;
        return SQLITE_OK;
    }

    sqlite3_stmt* Prepare(std::string_view sql) {
        std::string key(sql);
        if (auto found = statements_.find(key); found != statements_.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, key.c_str(), static_cast<int>(key.size()), &statement, nullptr) !=
            SQLITE_OK)
            throw StorageError(std::string("SQL error: ") + sqlite3_errmsg(db_) + " in " + key);
        statements_.emplace(std::move(key), statement);
        return statement;
    }

    static void Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "$%zu", i + 1);
            int index = sqlite3_bind_parameter_index(statement, name);
            if (index == 0) continue;  // the statement does not use this parameter
            const SqlValue& value = params[i];
            if (std::holds_alternative<std::int64_t>(value))
                sqlite3_bind_int64(statement, index, std::get<std::int64_t>(value));
            else if (std::holds_alternative<std::string>(value)) {
                const std::string& text = std::get<std::string>(value);
                sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            } else
                sqlite3_bind_null(statement, index);
        }
    }

    static void Finish(sqlite3_stmt* statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    static std::vector<std::optional<std::string>> ReadRow(sqlite3_stmt* statement) {
        std::vector<std::optional<std::string>> row;
        int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                row.emplace_back();
                continue;
            }
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
        }
        return row;
    }

    [[noreturn]] void Fail(sqlite3_stmt* statement, int rc) {
        std::string message = sqlite3_errmsg(db_);
        Finish(statement);
        if (rc == SQLITE_CONSTRAINT || (rc & 0xff) == SQLITE_CONSTRAINT) {
            int extended = sqlite3_extended_errcode(db_);
            if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
                throw UniqueViolation(message);
        }
        throw StorageError("SQLite: " + message);
    }

    sqlite3* db_ = nullptr;
    std::int64_t logPages_ = 0;  // frames in the log after this connection's last commit
    std::int64_t nextPassive_ = kPassivePages;
    std::int64_t logLimitPages_ = 0;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path, std::int64_t logLimitBytes) {
    return std::make_unique<SqliteConnection>(path, logLimitBytes);
}

}  // namespace dab::server
