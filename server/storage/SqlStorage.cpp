// The storage over SQL, shared by SQLite and PostgreSQL: a pool of connections, and for SQLite
// one writer connection taken in turn, which keeps writers from waiting on the file lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "storage/NameCache.h"
#include "storage/RankIndex.h"
#include "storage/RedisRanks.h"
#include "storage/SqlConnection.h"
#include "storage/Storage.h"

namespace dab::server {
namespace {

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS players (id TEXT PRIMARY KEY, display_name TEXT NOT NULL DEFAULT '',"
    " email TEXT UNIQUE, username TEXT UNIQUE, password_hash TEXT, device_hash TEXT UNIQUE,"
    " created_at BIGINT NOT NULL, deleted INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS sessions (ticket_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL,"
    " expires_at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sessions_player ON sessions (player_id)",
    // seq orders equal values by who reached them first.
    "CREATE TABLE IF NOT EXISTS stats (player_id TEXT NOT NULL, name TEXT NOT NULL, period BIGINT NOT NULL,"
    " value BIGINT NOT NULL, seq BIGINT NOT NULL, updated_at BIGINT NOT NULL, PRIMARY KEY (player_id, name, "
    "period))",
    "CREATE INDEX IF NOT EXISTS stats_rank ON stats (name, period, value DESC, seq)",
    // The changes since a sequence number: what Redis may have missed.
    "CREATE INDEX IF NOT EXISTS stats_seq ON stats (seq)",
    "CREATE TABLE IF NOT EXISTS user_data (player_id TEXT NOT NULL, entry TEXT NOT NULL, value TEXT NOT NULL,"
    " size BIGINT NOT NULL, updated_at BIGINT NOT NULL, PRIMARY KEY (player_id, entry))",
    "CREATE TABLE IF NOT EXISTS weekly_resets (week BIGINT PRIMARY KEY, done_at BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL)",
    "INSERT INTO counters (name, value) VALUES ('seq', 0) ON CONFLICT (name) DO NOTHING",
};

using Opener = std::function<std::unique_ptr<SqlConnection>()>;

class ConnectionPool {
  public:
    ConnectionPool(Opener open, int size) {
        for (int i = 0; i < size; ++i) free_.push_back(open());
    }

    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> conn)
            : pool_(pool), conn_(std::move(conn)) {}
        ~Lease() { pool_.Return(std::move(conn_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqlConnection& operator*() { return *conn_; }

      private:
        ConnectionPool& pool_;
        std::unique_ptr<SqlConnection> conn_;
    };

    Lease Acquire() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [this] { return !free_.empty(); });
        auto conn = std::move(free_.back());
        free_.pop_back();
        return Lease(*this, std::move(conn));
    }

  private:
    void Return(std::unique_ptr<SqlConnection> conn) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(std::move(conn));
        }
        available_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<SqlConnection>> free_;
};

// Thrown inside a transaction to roll it back without an error.
struct Refused {};

// Holds a SQLite file for this process: its in-memory ranks are right only while no other
// process writes the file. The lock is on the database file itself, so a second name for it
// (a symlink, a hard link) finds it taken. flock is apart from SQLite's own fcntl locks, and
// the descriptor stays open until SQLite has closed the file.
class FileLock {
  public:
    explicit FileLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ < 0) throw StorageError("cannot open " + path + ": " + std::strerror(errno));
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            close(fd_);
            throw StorageError(
                "another dabbleton-server uses this SQLite file; several servers need PostgreSQL");
        }
    }
    ~FileLock() { close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
};

std::int64_t FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

class SqlStorage final : public Storage {
  private:
    template <typename F>
    auto Read(F&& work) {
        auto lease = pool_.Acquire();
        return work(*lease);
    }

    // With one writer, the writes that wait for it are committed together (below); with
    // PostgreSQL each runs in a transaction of its own on a pooled connection.
    template <typename F>
    auto Write(F&& work) {
        if (dialect_.singleWriter) {
            std::optional<decltype(work(*writer_))> result;
            QueuedWrite write;
            write.run = [&](SqlConnection& c) { result.emplace(work(c)); };
            CommitWithOthers(write);
            if (write.error) std::rethrow_exception(write.error);
            return std::move(*result);
        }
        auto lease = pool_.Acquire();
        return InTransaction(*lease, work);
    }

    // The rank changes of the transaction running on this thread: they wait for its commit.
    static std::vector<RankIndex::Change>& PendingRanks() {
        static thread_local std::vector<RankIndex::Change> pending;
        return pending;
    }

    void AfterCommit(SqlConnection& c) {
        if (ranks_) ranks_->Apply(PendingRanks());
        // What Redis misses now, the catch-up brings from the database.
        if (redis_) redis_->Apply(PendingRanks());
        c.MaintainLog();
    }

    template <typename F>
    auto InTransaction(SqlConnection& c, F& work) {
        PendingRanks().clear();
        c.Exec(dialect_.beginWrite);
        try {
            auto result = work(c);
            c.Exec("COMMIT");
            AfterCommit(c);
            return result;
        } catch (...) {
            PendingRanks().clear();
            try {
                c.Exec("ROLLBACK");
            } catch (const std::exception&) {
                // The connection is broken; the transaction ends with it.
            }
            throw;
        }
    }

    // A write waiting for the single writer; answered (done) only after the commit that holds it.
    struct QueuedWrite {
        std::function<void(SqlConnection&)> run;
        std::exception_ptr error;  // what the write threw, or the failure of its commit
        bool done = false;
    };

    // Group commit: a write joins the queue; the first writer to find no commit running takes
    // every queued write (its own among them) into one transaction, and the others wait for its
    // commit. So one commit (its transaction, the log's frames of pages several writes touch)
    // serves many writes.
    void CommitWithOthers(QueuedWrite& write) {
        std::unique_lock lock(queueMutex_);
        queued_.push_back(&write);
        committed_.wait(lock, [&] { return write.done || !committing_; });
        if (write.done) return;
        committing_ = true;
        std::vector<QueuedWrite*> batch;
        batch.swap(queued_);
        lock.unlock();
        CommitBatch(batch);
        lock.lock();
        for (QueuedWrite* w : batch) w->done = true;
        committing_ = false;
        lock.unlock();
        committed_.notify_all();
    }

    void CommitBatch(const std::vector<QueuedWrite*>& batch) {
        if (batch.size() > 1 && CommitTogether(batch)) return;
        for (QueuedWrite* w : batch) {
            w->error = nullptr;
            try {
                auto run = [w](SqlConnection& c) {
                    w->run(c);
                    return 0;
                };
                InTransaction(*writer_, run);
            } catch (...) {
                w->error = std::current_exception();
            }
        }
    }

    // Each write runs in a savepoint of the shared transaction, so one that fails or refuses
    // is undone alone. False when the transaction failed as a whole (its commit, or a failure
    // SQLite ends the whole transaction for): nothing of it was written, and each write is then
    // run again on its own.
    bool CommitTogether(const std::vector<QueuedWrite*>& batch) {
        SqlConnection& c = *writer_;
        PendingRanks().clear();
        try {
            c.Exec(dialect_.beginWrite);
            for (QueuedWrite* w : batch) {
                std::size_t ranked = PendingRanks().size();
                c.Exec("SAVEPOINT queued");
                try {
                    w->run(c);
                } catch (...) {
                    w->error = std::current_exception();
                    PendingRanks().resize(ranked);
                    c.Exec("ROLLBACK TO queued");
                }
                c.Exec("RELEASE queued");
            }
            c.Exec("COMMIT");
        } catch (const std::exception&) {
            PendingRanks().clear();
            try {
                c.Exec("ROLLBACK");
            } catch (const std::exception&) {
                // The failure ended the transaction already.
            }
            return false;
        }
        try {
            AfterCommit(c);
        } catch (...) {
            // Committed, but the order kept beside the database missed it: reported as a failure,
            // as a write of its own is.
            for (QueuedWrite* w : batch)
                if (!w->error) w->error = std::current_exception();
        }
        return true;
    }

  public:
    // `file`: the SQLite file, locked for this process; empty for PostgreSQL.
    SqlStorage(const SqlDialect& dialect, const Opener& open, const StorageOptions& options,
               const std::string& file = "")
        : lock_(file.empty() ? nullptr : std::make_unique<FileLock>(file)),
          file_(file),
          maxSessions_(std::max(1, options.maxSessionsPerPlayer)),
          dialect_(dialect),
          pool_(open, options.connections) {
        if (dialect_.singleWriter) writer_ = open();
        // Redis, when given, keeps the order for every server; else a single writer keeps it in
        // memory, and PostgreSQL alone counts rows.
        if (!options.redisUrl.empty())
            redis_ = std::make_unique<RedisRanks>(options.redisUrl, options.redisPrefix);
        else if (dialect_.singleWriter)
            ranks_ = std::make_unique<RankIndex>(
                [this](const std::string& name, std::int64_t period) { return StoredBoard(name, period); });
        // The names listed beside the order: in Redis with it, else in memory for a single
        // writer; PostgreSQL alone reads them with each page.
        if (!redis_ && dialect_.singleWriter) names_ = std::make_unique<NameCache>(kCachedNames);
        Write([this](SqlConnection& c) {
            if (!dialect_.schemaLock.empty()) c.Exec(dialect_.schemaLock);
            for (const char* statement : kSchema) c.Exec(statement);
            return 0;
        });
        if (redis_) keeper_ = std::thread([this] { KeepRedis(); });
    }

    ~SqlStorage() override {
        if (!keeper_.joinable()) return;
        {
            std::lock_guard lock(keeperMutex_);
            stopping_ = true;
        }
        keeperWake_.notify_all();
        keeper_.join();
    }

    CredentialResult CreatePlayer(const NewPlayer& p) override {
        return Write([&](SqlConnection& c) {
            CredentialResult conflict = FindConflict(c, p.email, p.username, p.deviceHash);
            if (conflict != CredentialResult::Stored) return conflict;
            c.Exec(
                "INSERT INTO players (id, email, username, password_hash, device_hash, created_at)"
                " VALUES ($1, $2, $3, $4, $5, $6)",
                {p.id, OrNull(p.email), OrNull(p.username), OrNull(p.passwordHash), OrNull(p.deviceHash),
                 p.createdAt});
            return CredentialResult::Stored;
        });
    }

    std::optional<EmailAccount> FindEmailAccount(const std::string& email) override {
        return Read([&](SqlConnection& c) -> std::optional<EmailAccount> {
            SqlResult r = c.Exec("SELECT id, password_hash FROM players WHERE email = $1", {email});
            if (r.Empty()) return std::nullopt;
            return EmailAccount{r.Text(0, 0), r.Text(0, 1)};
        });
    }

    std::optional<std::string> FindDeviceAccount(const std::string& deviceHash) override {
        return Read([&](SqlConnection& c) -> std::optional<std::string> {
            SqlResult r = c.Exec("SELECT id FROM players WHERE device_hash = $1", {deviceHash});
            if (r.Empty()) return std::nullopt;
            return r.Text(0, 0);
        });
    }

    CredentialResult AddEmailLogin(const std::string& playerId, const std::string& email,
                                   const std::string& username, const std::string& passwordHash) override {
        return Write([&](SqlConnection& c) {
            SqlResult current =
                c.Exec("SELECT email FROM players WHERE id = $1" + dialect_.forUpdate, {playerId});
            if (current.Empty() || !current.IsNull(0, 0)) return CredentialResult::AlreadyHasEmail;
            CredentialResult conflict = FindConflict(c, email, username, "");
            if (conflict != CredentialResult::Stored) return conflict;
            c.Exec("UPDATE players SET email = $2, username = $3, password_hash = $4 WHERE id = $1",
                   {playerId, OrNull(email), OrNull(username), passwordHash});
            return CredentialResult::Stored;
        });
    }

    void CreateSession(const std::string& ticketHash, const std::string& playerId,
                       std::int64_t expiresAt) override {
        SqlResult dropped;
        Write([&](SqlConnection& c) {
            // Expired tickets of this player go when a new one comes.
            c.Exec("DELETE FROM sessions WHERE player_id = $1 AND expires_at <= $2",
                   {playerId, expiresAt - kDay});
            // A player keeps a few live sessions; the oldest go first (trimmed before the new
            // one comes, so it is never the one dropped). Expiry times of one player are kept
            // distinct (a second later at most) so that they order the logins.
            dropped = c.Exec(
                "DELETE FROM sessions WHERE player_id = $1 AND ticket_hash NOT IN"
                " (SELECT ticket_hash FROM sessions WHERE player_id = $1 ORDER BY expires_at DESC LIMIT $2)"
                " RETURNING ticket_hash",
                {playerId, static_cast<std::int64_t>(maxSessions_ - 1)});
            SqlResult latest =
                c.Exec("SELECT MAX(expires_at) FROM sessions WHERE player_id = $1", {playerId});
            if (!latest.IsNull(0, 0)) expiresAt = std::max(expiresAt, latest.Int(0, 0) + 1);
            c.Exec("INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES ($1, $2, $3)",
                   {ticketHash, playerId, expiresAt});
            return 0;
        });
        EndKeptSessions(dropped);
        // The requests that follow a login find its ticket in Redis at once.
        if (redis_) redis_->KeepSession(ticketHash, {false, playerId, expiresAt});
    }

    std::optional<std::string> FindSession(const std::string& ticketHash, std::int64_t now) override {
        if (redis_)
            if (std::optional<RedisRanks::Session> kept = redis_->FindSession(ticketHash))
                return LivePlayer(*kept, now);
        return StoredSession(ticketHash, now);
    }

    void DeleteSession(const std::string& ticketHash) override {
        Write([&](SqlConnection& c) {
            return c.Exec("DELETE FROM sessions WHERE ticket_hash = $1", {ticketHash}).affected;
        });
        if (redis_) redis_->EndSessions({ticketHash});
    }

    void SetDisplayName(const std::string& playerId, const std::string& name) override {
        Write([&](SqlConnection& c) {
            return c.Exec("UPDATE players SET display_name = $2 WHERE id = $1", {playerId, name}).affected;
        });
        Renamed(playerId, name);
    }

    void DeletePlayer(const std::string& playerId, const std::string& shownName) override {
        SqlResult ended;
        Write([&](SqlConnection& c) {
            c.Exec(
                "UPDATE players SET email = NULL, username = NULL, password_hash = NULL, device_hash = NULL,"
                " display_name = $2, deleted = 1 WHERE id = $1",
                {playerId, shownName});
            ended = c.Exec("DELETE FROM sessions WHERE player_id = $1 RETURNING ticket_hash", {playerId});
            c.Exec("DELETE FROM user_data WHERE player_id = $1", {playerId});
            return 0;
        });
        EndKeptSessions(ended);
        Renamed(playerId, shownName);
    }

    bool UpdateStatistics(const std::string& playerId, const std::vector<StatChange>& changes) override {
        try {
            Write([&](SqlConnection& c) {
                // Serialises concurrent updates of one player across processes.
                if (!dialect_.forUpdate.empty())
                    c.Exec("SELECT id FROM players WHERE id = $1" + dialect_.forUpdate, {playerId});
                for (const StatChange& change : changes) ApplyChange(c, playerId, change);
                return 0;
            });
            return true;
        } catch (const Refused&) {
            return false;
        }
    }

    std::optional<std::vector<RankedEntry>> GetLeaderboard(const std::string& ticketHash, std::int64_t now,
                                                           const std::string& name, std::int64_t period,
                                                           std::int64_t start, std::int64_t count) override {
        std::optional<SessionRead<RedisRanks::Page>> session = WithSession<RedisRanks::Page>(
            ticketHash, now, [&] { return redis_->PageFor(ticketHash, name, period, start, count); });
        if (!session) return std::nullopt;
        if (!session->read) session->read = Listing(name, period, start, count);
        return Named(std::move(*session->read), start);
    }

    std::optional<std::vector<RankedEntry>> GetLeaderboardAround(const std::string& ticketHash,
                                                                 std::int64_t now, const std::string& name,
                                                                 std::int64_t period,
                                                                 std::int64_t count) override {
        std::optional<SessionRead<RedisRanks::Window>> session = WithSession<RedisRanks::Window>(
            ticketHash, now, [&] { return redis_->AroundFor(ticketHash, name, period, count); });
        if (!session) return std::nullopt;
        const std::string& playerId = session->playerId;
        if (!session->read) session->read = CountedWindow(playerId, name, period, count);
        RedisRanks::Window& window = *session->read;
        // Listed last, right after the page it follows.
        if (!window.hasValue && window.start + count > window.own)
            window.page.push_back({playerId, 0, window.ownName});
        return Named(std::move(window.page), window.start);
    }

    bool AwardWeeklyMarkers(const WeeklyAward& award, std::int64_t now) override {
        return Write([&](SqlConnection& c) {
            SqlResult claim = c.Exec(
                "INSERT INTO weekly_resets (week, done_at) VALUES ($1, $2) ON CONFLICT (week) DO NOTHING",
                {award.week, now});
            if (claim.affected == 0) return false;
            SqlResult winners = c.Exec(
                "SELECT player_id FROM stats WHERE name = $1 AND period = $2 AND value > 0"
                " ORDER BY value DESC, seq ASC LIMIT $3",
                {award.sourceName, award.week, static_cast<std::int64_t>(award.markers.size())});
            for (std::size_t rank = 0; rank < winners.rows.size(); ++rank)
                WriteStat(c, winners.Text(rank, 0), award.markerName, 0, award.markers[rank], now);
            return true;
        });
    }

    UserDataResult UpdateUserData(const std::string& playerId,
                                  const std::map<std::string, std::string>& entries, std::int64_t now,
                                  const UserDataLimits& limits) override {
        UserDataResult refusal = UserDataResult::Stored;
        try {
            return Write([&](SqlConnection& c) {
                for (const auto& [entry, value] : entries)
                    c.Exec(
                        "INSERT INTO user_data (player_id, entry, value, size, updated_at) VALUES ($1, $2, "
                        "$3, $4, $5)"
                        " ON CONFLICT (player_id, entry) DO UPDATE SET value = excluded.value,"
                        " size = excluded.size, updated_at = excluded.updated_at",
                        {playerId, entry, value, static_cast<std::int64_t>(entry.size() + value.size()),
                         now});
                SqlResult total =
                    c.Exec("SELECT COUNT(*), COALESCE(SUM(size), 0) FROM user_data WHERE player_id = $1",
                           {playerId});
                if (static_cast<std::size_t>(total.Int(0, 0)) > limits.maxEntries) {
                    refusal = UserDataResult::TooManyEntries;
                    throw Refused{};
                }
                if (static_cast<std::size_t>(total.Int(0, 1)) > limits.maxTotalBytes) {
                    refusal = UserDataResult::TooLarge;
                    throw Refused{};
                }
                return UserDataResult::Stored;
            });
        } catch (const Refused&) {
            return refusal;
        }
    }

    std::map<std::string, UserDataValue> GetUserData(const std::string& playerId) override {
        return Read([&](SqlConnection& c) {
            SqlResult r =
                c.Exec("SELECT entry, value, updated_at FROM user_data WHERE player_id = $1", {playerId});
            std::map<std::string, UserDataValue> data;
            for (std::size_t i = 0; i < r.rows.size(); ++i) data[r.Text(i, 0)] = {r.Text(i, 1), r.Int(i, 2)};
            return data;
        });
    }

    std::string Problem() override {
        std::string problem = redis_ ? redis_->Problem() : "";
        return problem.empty() ? "" : "leaderboards counted in the database, Redis is failing: " + problem;
    }

    StorageUsage Usage() override {
        if (!file_.empty()) {
            std::int64_t log = FileSize(file_ + "-wal");
            return {FileSize(file_) + log, log};
        }
        // Measuring walks the database's files: once a second is enough for a quota.
        std::lock_guard lock(usageMutex_);
        auto now = std::chrono::steady_clock::now();
        if (now - usageAt_ >= std::chrono::seconds(1)) {
            usage_ = Read([](SqlConnection& c) {
                return StorageUsage{c.Exec("SELECT pg_database_size(current_database())").Int(0, 0), -1};
            });
            usageAt_ = now;
        }
        return usage_;
    }

  private:
    static constexpr std::int64_t kDay = 86400;
    // Names kept in memory: the players on the pages read lately, a few megabytes.
    static constexpr std::size_t kCachedNames = 100000;

    static SqlValue OrNull(const std::string& text) {
        return text.empty() ? SqlValue(nullptr) : SqlValue(text);
    }

    CredentialResult FindConflict(SqlConnection& c, const std::string& email, const std::string& username,
                                  const std::string& deviceHash) {
        auto taken = [&](const char* column, const std::string& value) {
            return !value.empty() &&
                   !c.Exec(std::string("SELECT 1 FROM players WHERE ") + column + " = $1", {value}).Empty();
        };
        if (taken("email", email)) return CredentialResult::EmailTaken;
        if (taken("username", username)) return CredentialResult::UsernameTaken;
        if (taken("device_hash", deviceHash)) return CredentialResult::DeviceTaken;
        return CredentialResult::Stored;
    }

    void ApplyChange(SqlConnection& c, const std::string& playerId, const StatChange& change) {
        SqlResult r =
            c.Exec("SELECT value, updated_at FROM stats WHERE player_id = $1 AND name = $2 AND period = $3",
                   {playerId, change.name, change.period});
        std::optional<StatRow> current;
        if (!r.Empty()) current = StatRow{r.Int(0, 0), r.Int(0, 1)};
        std::optional<StatRow> next = change.compute(current);
        if (!next) throw Refused{};
        if (current && current->value == next->value) {
            c.Exec("UPDATE stats SET updated_at = $4 WHERE player_id = $1 AND name = $2 AND period = $3",
                   {playerId, change.name, change.period, next->updatedAt});
            return;
        }
        WriteStat(c, playerId, change.name, change.period, next->value, next->updatedAt);
    }

    // A changed value takes a new place in the order of arrival.
    void WriteStat(SqlConnection& c, const std::string& playerId, const std::string& name,
                   std::int64_t period, std::int64_t value, std::int64_t updatedAt) {
        std::int64_t seq =
            c.Exec("UPDATE counters SET value = value + 1 WHERE name = 'seq' RETURNING value").Int(0, 0);
        c.Exec(
            "INSERT INTO stats (player_id, name, period, value, seq, updated_at) VALUES ($1, $2, $3, $4, $5, "
            "$6)"
            " ON CONFLICT (player_id, name, period) DO UPDATE SET value = excluded.value, seq = excluded.seq,"
            " updated_at = excluded.updated_at",
            {playerId, name, period, value, seq, updatedAt});
        if (ranks_ || redis_) PendingRanks().push_back({name, period, playerId, value, seq});
    }

    static std::optional<std::string> LivePlayer(const RedisRanks::Session& session, std::int64_t now) {
        if (session.ended || session.expiresAt <= now) return std::nullopt;
        return session.playerId;
    }

    // The player of a live session as the database holds it; Redis keeps what was read.
    std::optional<std::string> StoredSession(const std::string& ticketHash, std::int64_t now) {
        std::optional<RedisRanks::Session> found =
            Read([&](SqlConnection& c) -> std::optional<RedisRanks::Session> {
                SqlResult r =
                    c.Exec("SELECT player_id, expires_at FROM sessions WHERE ticket_hash = $1", {ticketHash});
                if (r.Empty()) return std::nullopt;
                return RedisRanks::Session{false, r.Text(0, 0), r.Int(0, 1)};
            });
        if (!found) return std::nullopt;
        if (redis_) redis_->KeepSession(ticketHash, *found);
        return LivePlayer(*found, now);
    }

    // A session ticket's player, and what `askRedis` read for it in the same round trip where
    // Redis holds the session (`read` is empty where Redis could not answer: the caller reads
    // the database). A ticket Redis does not hold yet is looked up in the database, which
    // keeps it in Redis, and Redis is asked again. Nothing when the session is not live.
    template <typename T>
    struct SessionRead {
        std::string playerId;
        std::optional<T> read;
    };
    template <typename T, typename Ask>
    std::optional<SessionRead<T>> WithSession(const std::string& ticketHash, std::int64_t now, Ask askRedis) {
        std::optional<RedisRanks::ForSession<T>> answer;
        if (redis_) answer = askRedis();
        if (!answer || !answer->session) {
            std::optional<std::string> playerId = StoredSession(ticketHash, now);
            if (!playerId) return std::nullopt;
            if (answer) answer = askRedis();
            if (!answer || !answer->session) return SessionRead<T>{*playerId, std::nullopt};
        }
        std::optional<std::string> playerId = LivePlayer(*answer->session, now);
        if (!playerId) return std::nullopt;
        return SessionRead<T>{*playerId, std::move(answer->read)};
    }

    // The window around a player from the order in memory, else counted in the database.
    RedisRanks::Window CountedWindow(const std::string& playerId, const std::string& name,
                                     std::int64_t period, std::int64_t count) {
        RedisRanks::Window window;
        std::int64_t listed = CountEntries(name, period);
        std::optional<std::int64_t> position = PositionOf(playerId, name, period);
        window.own = position.value_or(listed);
        window.hasValue = position.has_value();
        std::int64_t total = position ? listed : listed + 1;
        window.start = std::max<std::int64_t>(0, std::min(window.own - count / 2, total - count));
        window.page = Listing(name, period, window.start, count);
        return window;
    }

    // Player ids and values from `start`: from the order in memory, else counted in the
    // database (which gives the names too).
    RedisRanks::Page Listing(const std::string& name, std::int64_t period, std::int64_t start,
                             std::int64_t count) {
        RedisRanks::Page page;
        if (ranks_) {
            for (auto& [playerId, value] : ranks_->Page(name, period, start, count))
                page.push_back({std::move(playerId), value, std::nullopt});
            return page;
        }
        return Read([&](SqlConnection& c) {
            SqlResult r = c.Exec(
                "SELECT s.player_id, p.display_name, s.value FROM stats s JOIN players p ON p.id = "
                "s.player_id"
                " WHERE s.name = $1 AND s.period = $2 ORDER BY s.value DESC, s.seq ASC LIMIT $3 OFFSET $4",
                {name, period, count, start});
            for (std::size_t i = 0; i < r.rows.size(); ++i)
                page.push_back({r.Text(i, 0), r.Int(i, 2), r.Text(i, 1)});
            return page;
        });
    }

    std::optional<std::int64_t> PositionOf(const std::string& playerId, const std::string& name,
                                           std::int64_t period) {
        if (ranks_) return ranks_->PositionOf(name, period, playerId);
        return Read([&](SqlConnection& c) -> std::optional<std::int64_t> {
            SqlResult own =
                c.Exec("SELECT value, seq FROM stats WHERE player_id = $1 AND name = $2 AND period = $3",
                       {playerId, name, period});
            if (own.Empty()) return std::nullopt;
            SqlResult ahead = c.Exec(
                "SELECT COUNT(*) FROM stats WHERE name = $1 AND period = $2"
                " AND (value > $3 OR (value = $3 AND seq < $4))",
                {name, period, own.Int(0, 0), own.Int(0, 1)});
            return ahead.Int(0, 0);
        });
    }

    std::int64_t CountEntries(const std::string& name, std::int64_t period) {
        if (ranks_) return ranks_->Count(name, period);
        return Read([&](SqlConnection& c) {
            return c.Exec("SELECT COUNT(*) FROM stats WHERE name = $1 AND period = $2", {name, period})
                .Int(0, 0);
        });
    }

    // After the commit that deleted sessions (their ticket hashes in column 0): Redis forgets them.
    void EndKeptSessions(const SqlResult& deleted) {
        if (!redis_ || deleted.Empty()) return;
        std::vector<std::string> hashes;
        for (std::size_t i = 0; i < deleted.rows.size(); ++i) hashes.push_back(deleted.Text(i, 0));
        redis_->EndSessions(hashes);
    }

    // After a rename's commit: the kept names follow it.
    void Renamed(const std::string& playerId, const std::string& name) {
        if (names_) names_->Set(playerId, name);
        if (redis_) redis_->SetName(playerId, name);
    }

    // Once a second: the catch-up, then the boards reads found missing in Redis.
    void KeepRedis() {
        std::unique_lock lock(keeperMutex_);
        while (!keeperWake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; })) {
            lock.unlock();
            try {
                CatchUpRedis();
                // Loads wait for the watermark: a board loaded before it was set could lack a
                // change that was never written through and that the catch-up then skips.
                std::optional<std::int64_t> mark = redis_->Watermark();
                if (mark && *mark >= 0)
                    for (const RedisRanks::Board& board : redis_->TakeWanted()) LoadBoard(board);
            } catch (const std::exception&) {
                // The database failed: the requests that meet it report it; next second again.
            }
            lock.lock();
        }
    }

    static std::vector<RankIndex::Change> RankRows(const SqlResult& r, const std::string& name,
                                                   std::int64_t period) {
        std::vector<RankIndex::Change> rows;
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            rows.push_back({name, period, r.Text(i, 0), r.Int(i, 1), r.Int(i, 2)});
        return rows;
    }

    // Sequence numbers are taken under the counter's row lock and committed in their order, so
    // the rows past the watermark are every change Redis may lack. One server at a time.
    void CatchUpRedis() {
        constexpr std::int64_t kBatch = 5000;
        if (!redis_->ClaimCatchUp(std::chrono::milliseconds(900))) return;
        std::optional<std::int64_t> mark = redis_->Watermark();
        if (!mark) return;
        if (*mark < 0) {
            // A fresh Redis: boards are loaded whole when first read; from here on, changes count.
            redis_->RaiseWatermark(Read([](SqlConnection& c) {
                return c.Exec("SELECT value FROM counters WHERE name = 'seq'").Int(0, 0);
            }));
            return;
        }
        for (int round = 0; round < 20; ++round) {
            std::vector<RankIndex::Change> rows = Read([&](SqlConnection& c) {
                SqlResult r = c.Exec(
                    "SELECT player_id, value, seq, name, period FROM stats WHERE seq > $1 ORDER BY seq LIMIT "
                    "$2",
                    {*mark, kBatch});
                std::vector<RankIndex::Change> changes = RankRows(r, "", 0);
                for (std::size_t i = 0; i < changes.size(); ++i) {
                    changes[i].name = r.Text(i, 3);
                    changes[i].period = r.Int(i, 4);
                }
                return changes;
            });
            if (rows.empty() || !redis_->Apply(rows) || !redis_->RaiseWatermark(rows.back().seq)) return;
            mark = rows.back().seq;
            if (static_cast<std::int64_t>(rows.size()) < kBatch) return;
        }
    }

    // By pages in player order, which the primary key serves at any size (an order by rank
    // would have to skip what it read before). A row that changes meanwhile reaches Redis by
    // its own write-through or the catch-up, whose newer sequence number wins.
    void LoadBoard(const RedisRanks::Board& board) {
        constexpr std::int64_t kBatch = 10000;
        if (!redis_->ClaimLoad(board)) return;
        std::string after;
        for (;;) {
            std::vector<RankIndex::Change> rows = Read([&](SqlConnection& c) {
                return RankRows(c.Exec("SELECT player_id, value, seq FROM stats WHERE player_id > $3"
                                       " AND name = $1 AND period = $2 ORDER BY player_id LIMIT $4",
                                       {board.first, board.second, after, kBatch}),
                                board.first, board.second);
            });
            if (!rows.empty() && !redis_->Apply(rows)) return;
            if (static_cast<std::int64_t>(rows.size()) < kBatch) break;
            after = rows.back().playerId;
        }
        redis_->FinishLoad(board);
    }

    // One board for the order in memory (SQLite only). The table is read whole in its own order
    // rather than through the rank index: a board holds most rows, and fetching each row the
    // index names takes ten times as long as the scan.
    std::vector<RankIndex::Entry> StoredBoard(const std::string& name, std::int64_t period) {
        return Read([&](SqlConnection& c) {
            std::vector<RankIndex::Entry> entries;
            c.EachRow("SELECT player_id, value, seq FROM stats NOT INDEXED WHERE name = $1 AND period = $2",
                      {name, period}, [&](const SqlRow& row) {
                          entries.push_back({std::string(row.Text(0)), row.Int(1), row.Int(2)});
                      });
            return entries;
        });
    }

    // The page with every player's name, listed from `start`. Names neither Redis nor memory
    // holds come from the database in one statement and are kept for the next reads.
    std::vector<RankedEntry> Named(RedisRanks::Page page, std::int64_t start) {
        std::vector<std::string> missing;
        for (RedisRanks::Listed& listed : page) {
            if (!listed.name && names_) listed.name = names_->Find(listed.playerId);
            if (!listed.name) missing.push_back(listed.playerId);
        }
        if (!missing.empty()) {
            std::uint64_t renames = names_ ? names_->Renames() : 0;
            std::vector<std::pair<std::string, std::string>> read = NamesOf(missing);
            if (names_) names_->Keep(renames, read);
            if (redis_) redis_->KeepNames(read);
            std::unordered_map<std::string, std::string> byId(read.begin(), read.end());
            for (RedisRanks::Listed& listed : page)
                if (!listed.name) listed.name = byId[listed.playerId];
        }
        std::vector<RankedEntry> entries;
        for (std::size_t i = 0; i < page.size(); ++i)
            entries.push_back({start + static_cast<std::int64_t>(i), std::move(page[i].playerId),
                               std::move(*page[i].name), page[i].value});
        return entries;
    }

    std::vector<std::pair<std::string, std::string>> NamesOf(const std::vector<std::string>& playerIds) {
        // One statement for all names: each statement of its own would lock the file again.
        std::string sql = "SELECT id, display_name FROM players WHERE id IN (";
        std::vector<SqlValue> ids;
        for (std::size_t i = 0; i < playerIds.size(); ++i) {
            sql += (i ? ", $" : "$") + std::to_string(i + 1);
            ids.emplace_back(playerIds[i]);
        }
        sql += ")";
        return Read([&](SqlConnection& c) {
            SqlResult r = c.Exec(sql, ids);
            std::vector<std::pair<std::string, std::string>> names;
            for (std::size_t i = 0; i < r.rows.size(); ++i) names.emplace_back(r.Text(i, 0), r.Text(i, 1));
            return names;
        });
    }

    std::unique_ptr<FileLock> lock_;
    std::string file_;
    std::mutex usageMutex_;  // PostgreSQL's size, measured at most once a second
    std::chrono::steady_clock::time_point usageAt_{};
    StorageUsage usage_;
    int maxSessions_;
    const SqlDialect& dialect_;
    ConnectionPool pool_;
    std::unique_ptr<SqlConnection> writer_;
    std::mutex queueMutex_;  // guards the queue of writes for the single writer
    std::condition_variable committed_;
    std::vector<QueuedWrite*> queued_;
    bool committing_ = false;
    std::unique_ptr<RankIndex> ranks_;  // SQLite without Redis
    std::unique_ptr<RedisRanks> redis_;
    std::unique_ptr<NameCache> names_;  // SQLite without Redis
    std::mutex keeperMutex_;
    std::condition_variable keeperWake_;
    bool stopping_ = false;
    std::thread keeper_;  // keeps Redis in step with the database
};

}  // namespace

std::unique_ptr<Storage> OpenStorage(const std::string& location, const StorageOptions& options) {
    const std::string sqlitePrefix = "sqlite:";
    if (location.rfind(sqlitePrefix, 0) == 0) {
        std::string path = location.substr(sqlitePrefix.size());
        if (path.empty()) throw StorageError("--db sqlite: needs a file path");
        std::int64_t limit = options.logLimitBytes;
        return std::make_unique<SqlStorage>(
            kSqliteDialect, [path, limit] { return OpenSqlite(path, limit); }, options, path);
    }
    if (location.rfind("postgres://", 0) == 0 || location.rfind("postgresql://", 0) == 0)
        return std::make_unique<SqlStorage>(
            kPostgresDialect, [location] { return OpenPostgres(location); }, options);
    throw StorageError("--db must be sqlite:PATH or postgres://...; got " + location);
}

}  // namespace dab::server
