// Owning handles for SQLite connections and statements, and the few calls the store makes on them.
#include "platform/sqlite/SqliteHandle.h"

#include <sqlite3.h>

namespace dab::sqlite {

// The v2 close waits for statements still open on the connection, so a Db may be destroyed before
// its Statements.
void DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

bool Status::ShowsDamage() const {
    // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX, 779, gives
    // 11, which is SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Status StatusOf(sqlite3* db, int code) {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return {};
    // The connection's message describes its latest call, so this must run before another call on
    // db. Without a connection only the code's general text is available.
    return {code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

Status OpenDb(const std::filesystem::path& file, Db& db) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    return StatusOf(raw, code);
}

Status Prepare(sqlite3* db, std::string_view sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    // The length is passed because a string_view need not end in a zero byte.
    const int code = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    return StatusOf(db, code);
}

Status Exec(sqlite3* db, const char* sql) {
    return StatusOf(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

Status QueryText(sqlite3* db, const char* sql, std::string& text) {
    Statement statement;
    if (Status status = Prepare(db, sql, statement); !status.Ok()) return status;
    const int code = sqlite3_step(statement.get());
    text = code == SQLITE_ROW ? std::string(ColumnText(statement.get(), 0)) : std::string();
    return StatusOf(db, code);
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    // The text must be fetched before the byte count, as fetching may convert the value and change
    // its size. Null, as for an SQL NULL, becomes an empty view.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!bytes) return {};
    return {bytes, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

int StepOnce(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    // The reset ends the statement's hold on the database and readies it for new bindings; the
    // code is taken from the step before it.
    sqlite3_reset(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

}  // namespace dab::sqlite
