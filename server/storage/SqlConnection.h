// A database connection that runs one SQL text with $1, $2... parameters. The storage's SQL
// is written once for both databases; the few places where they differ live in SqlDialect.
#pragma once

#include <cstdint>
#include <functional>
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

// One row of a result while it is read; valid only inside the call that gets it.
class SqlRow {
  public:
    virtual std::string_view Text(int col) const = 0;
    virtual std::int64_t Int(int col) const = 0;

  protected:
    ~SqlRow() = default;
};

class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    // Throws StorageError; a unique-key violation throws UniqueViolation.
    virtual SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    // Hands each row to `row` as it is read, for results too large to hold twice.
    virtual void EachRow(std::string_view sql, const std::vector<SqlValue>& params,
                         const std::function<void(const SqlRow&)>& row);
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
