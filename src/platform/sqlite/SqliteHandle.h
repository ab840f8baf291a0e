// Owning handles for SQLite connections and statements, and the few calls the store makes on them.
// Free of <sqlite3.h>, so the store's header does not pass SQLite on to its users.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace dab::sqlite {

struct DbCloser {
    void operator()(sqlite3* db) const;
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The result of a call: SQLITE_OK, or the error code with SQLite's message for it.
struct Status {
    int code = 0;  // SQLITE_OK
    std::string message;

    bool Ok() const { return code == 0; }
    // A damaged file, as opposed to one that is only busy or out of reach.
    bool ShowsDamage() const;
};

Status StatusOf(sqlite3* db, int code);

// Opens (or creates) the file; the handle is kept even on failure so the message can be read.
Status OpenDb(const std::filesystem::path& file, Db& db);
Status Prepare(sqlite3* db, std::string_view sql, Statement& statement);
// Runs statements that return no rows needed by the caller.
Status Exec(sqlite3* db, const char* sql);
// The first column of the first row as text ("" when there is none).
Status QueryText(sqlite3* db, const char* sql, std::string& text);

// Binds text without copying; the text must outlive the next step of the statement.
int BindText(sqlite3_stmt* statement, int index, std::string_view text);
// The column's text, valid until the statement steps again.
std::string_view ColumnText(sqlite3_stmt* statement, int column);

// Runs a statement that returns no rows and resets it for reuse; SQLITE_DONE becomes SQLITE_OK.
int StepOnce(sqlite3_stmt* statement);

}  // namespace dab::sqlite
