// A database connection that runs one SQL text with $1, $2... parameters. The storage's SQL
// is written once for both databases; the few places where they differ live in SqlDialect.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dab::server {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

struct SqlResult {
    std::vector<std::vector<std::optional<std::string>>> rows;
    std::int64_t affected = 0;  // rows changed by an INSERT, UPDATE or DELETE

    bool Empty() const { return rows.empty(); }
    bool IsNull(std::size_t row, std::size_t col) const { return !rows.at(row).at(col).has_value(); }
    std::string Text(std::size_t row, std::size_t col) const { return rows.at(row).at(col).value_or(""); }
    std::int64_t Int(std::size_t row, std::size_t col) const;
};

class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    // Throws StorageError; a unique-key violation throws UniqueViolation.
    virtual SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    // Called on the writer between transactions: keeps the write-ahead log bounded.
    virtual void MaintainLog() {}
};

struct UniqueViolation : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SqlDialect {
    std::string beginWrite;  // opens a transaction that will write
    std::string forUpdate;   // appended to a SELECT whose rows the transaction then changes
    bool singleWriter;       // writes go through one connection, in turn
    std::string schemaLock;  // run first in the schema's transaction: servers starting together take turns
};

// `logLimitBytes`: past this size the write-ahead log is checkpointed whole and truncated.
std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path, std::int64_t logLimitBytes);
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url);
extern const SqlDialect kSqliteDialect;
extern const SqlDialect kPostgresDialect;

}  // namespace dab::server
