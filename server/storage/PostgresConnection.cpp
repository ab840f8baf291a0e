// PostgreSQL through libpq: text parameters and results; a broken connection is reset once.
#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "storage/SqlConnection.h"
#include "storage/Storage.h"

namespace dab::server {

// CREATE TABLE IF NOT EXISTS is not safe against a concurrent one: a transaction-scoped
// advisory lock (any fixed key of ours) serialises schema creation.
const SqlDialect kPostgresDialect{"BEGIN", " FOR UPDATE", false, "SELECT pg_advisory_xact_lock(4242031)"};

namespace {

constexpr const char* kUniqueViolationState = "23505";

class PostgresConnection final : public SqlConnection {
  public:
    explicit PostgresConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK) {
            std::string message = PQerrorMessage(conn_);
            PQfinish(conn_);
            // The URL may hold a password: name only the failure.
            throw StorageError("cannot connect to PostgreSQL: " + message);
        }
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        StartSession();
    }

    ~PostgresConnection() override { PQfinish(conn_); }

    SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params) override {
        if (PQstatus(conn_) == CONNECTION_BAD) {
            PQreset(conn_);
            prepared_.clear();  // a new session knows none
            StartSession();
        }
        std::vector<std::string> texts;
        std::vector<const char*> values;
        texts.reserve(params.size());
        for (const SqlValue& value : params) {
            if (std::holds_alternative<std::nullptr_t>(value)) {
                texts.emplace_back();
                continue;
            }
            texts.push_back(std::holds_alternative<std::int64_t>(value)
                                ? std::to_string(std::get<std::int64_t>(value))
                                : std::get<std::string>(value));
        }
        for (std::size_t i = 0; i < params.size(); ++i)
            values.push_back(std::holds_alternative<std::nullptr_t>(params[i]) ? nullptr : texts[i].c_str());

        const std::string& name = Prepared(sql, static_cast<int>(values.size()));
        Result result(PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                     nullptr, nullptr, 0),
                      PQclear);
        Check(result.get());
        return Read(result.get());
    }

  private:
    using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

    // Prepared statements are planned for their parameters each time all the same: a plan made
    // for any value would sort a whole board where LIMIT 20 walks the index.
    void StartSession() { Result(PQexec(conn_, "SET plan_cache_mode = force_custom_plan"), PQclear); }

    static void Check(PGresult* raw) {
        ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
        std::string message = std::string("PostgreSQL: ") + PQresultErrorMessage(raw);
        if (state && std::strcmp(state, kUniqueViolationState) == 0) throw UniqueViolation(message);
        throw StorageError(message);
    }

    // Each SQL text is parsed and planned once per connection, not at every call: the storage
    // runs a small fixed set of them.
    const std::string& Prepared(std::string_view sql, int params) {
        std::string text(sql);
        if (auto found = prepared_.find(text); found != prepared_.end()) return found->second;
        char name[24];
        std::snprintf(name, sizeof name, "s%zu", prepared_.size());
        Result result(PQprepare(conn_, name, text.c_str(), params, nullptr), PQclear);
        Check(result.get());
        return prepared_.emplace(std::move(text), name).first->second;
    }

    static SqlResult Read(PGresult* raw) {
        SqlResult out;
        int rows = PQntuples(raw);
        int columns = PQnfields(raw);
        for (int r = 0; r < rows; ++r) {
            std::vector<std::optional<std::string>> row;
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(raw, r, c))
                    row.emplace_back();
                else
                    row.emplace_back(
                        std::string(PQgetvalue(raw, r, c), static_cast<std::size_t>(PQgetlength(raw, r, c))));
            }
            out.rows.push_back(std::move(row));
        }
        const char* affected = PQcmdTuples(raw);
        out.affected = affected && *affected ? std::stoll(affected) : 0;
        return out;
    }

    PGconn* conn_;
    std::unordered_map<std::string, std::string> prepared_;  // SQL text to statement name
};

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url) {
    return std::make_unique<PostgresConnection>(url);
}

}  // namespace dab::server
