// What the service keeps: accounts, sessions, statistics by period, per-player user data.
// One interface over SQLite and PostgreSQL; every method is one atomic step and may be
// called from any worker thread. Failures of the database throw StorageError.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dab::server {

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct NewPlayer {
    std::string id;
    std::string email;         // lower case; empty when none
    std::string username;      // lower case; empty when none
    std::string passwordHash;  // empty for device accounts
    std::string deviceHash;    // empty for e-mail accounts
    std::int64_t createdAt = 0;
};

struct EmailAccount {
    std::string playerId;
    std::string passwordHash;
};

enum class CredentialResult { Stored, EmailTaken, UsernameTaken, DeviceTaken, AlreadyHasEmail };

struct StatRow {
    std::int64_t value = 0;
    std::int64_t updatedAt = 0;  // the rules' own time stamp (the growth allowance's state)
};

// One statistic of one period; `compute` sees the current row (none before the first
// write) and gives the new row, or nothing to refuse the whole update.
struct StatChange {
    std::string name;
    std::int64_t period = 0;
    std::function<std::optional<StatRow>(const std::optional<StatRow>&)> compute;
};

struct RankedEntry {
    std::int64_t position = 0;  // 0-based
    std::string playerId;
    std::string displayName;
    std::int64_t value = 0;
};

struct UserDataValue {
    std::string value;
    std::int64_t updatedAt = 0;
};

struct UserDataLimits {
    std::size_t maxEntries = 0;     // per player, after the update
    std::size_t maxTotalBytes = 0;  // names and values of one player, after the update
};

enum class UserDataResult { Stored, TooManyEntries, TooLarge };

// Where the weekly prize markers come from and go to.
struct WeeklyAward {
    std::int64_t week = 0;              // the week that ended
    std::string sourceName;             // its sum of bingos, period = week
    std::string markerName;             // the marker statistic, period 0
    std::vector<std::int64_t> markers;  // by rank: first, second, ...
};

// How much the storage holds on disk; -1 where the database does not say.
struct StorageUsage {
    std::int64_t totalBytes = -1;  // the database with its log
    std::int64_t logBytes = -1;    // SQLite's write-ahead log
};

struct StorageOptions {
    int connections = 4;
    std::int64_t logLimitBytes = 64ll << 20;  // SQLite: the write-ahead log's bound
    int maxSessionsPerPlayer = 10;            // a new login drops the oldest beyond this
    std::string redisUrl;                     // when set, the leaderboard order lives there
    std::string redisPrefix = "dab:";         // of every Redis key
};

class Storage {
  public:
    virtual ~Storage() = default;

    virtual CredentialResult CreatePlayer(const NewPlayer& player) = 0;
    virtual std::optional<EmailAccount> FindEmailAccount(const std::string& email) = 0;
    virtual std::optional<std::string> FindDeviceAccount(const std::string& deviceHash) = 0;
    // Gives a device account its e-mail login.
    virtual CredentialResult AddEmailLogin(const std::string& playerId, const std::string& email,
                                           const std::string& username, const std::string& passwordHash) = 0;

    virtual void CreateSession(const std::string& ticketHash, const std::string& playerId,
                               std::int64_t expiresAt) = 0;
    // The player of a session that has not expired at `now`.
    virtual std::optional<std::string> FindSession(const std::string& ticketHash, std::int64_t now) = 0;
    virtual void DeleteSession(const std::string& ticketHash) = 0;

    virtual void SetDisplayName(const std::string& playerId, const std::string& name) = 0;
    // Removes credentials, sessions and user data; the statistics stay under `shownName`.
    virtual void DeletePlayer(const std::string& playerId, const std::string& shownName) = 0;

    // All changes or none. Returns false when a change refused.
    virtual bool UpdateStatistics(const std::string& playerId, const std::vector<StatChange>& changes) = 0;
    // Leaderboard reads on behalf of a session ticket (its hash), checked in the same step as
    // the read (with Redis one round trip answers both): nothing when the session is unknown or
    // has expired at `now`.
    // Ranked by value, highest first; equal values by who reached them first.
    virtual std::optional<std::vector<RankedEntry>> GetLeaderboard(const std::string& ticketHash,
                                                                   std::int64_t now, const std::string& name,
                                                                   std::int64_t period, std::int64_t start,
                                                                   std::int64_t count) = 0;
    // `count` entries around the session's player, centred and kept inside the list; a player
    // without a value is listed after everyone who has one, with 0.
    virtual std::optional<std::vector<RankedEntry>> GetLeaderboardAround(const std::string& ticketHash,
                                                                         std::int64_t now,
                                                                         const std::string& name,
                                                                         std::int64_t period,
                                                                         std::int64_t count) = 0;
    // Writes the markers unless another process already did for that week. True when this call did.
    virtual bool AwardWeeklyMarkers(const WeeklyAward& award, std::int64_t now) = 0;

    virtual UserDataResult UpdateUserData(const std::string& playerId,
                                          const std::map<std::string, std::string>& entries, std::int64_t now,
                                          const UserDataLimits& limits) = 0;
    virtual std::map<std::string, UserDataValue> GetUserData(const std::string& playerId) = 0;

    virtual StorageUsage Usage() = 0;
    // Why the storage serves in a lesser way (the leaderboards' Redis failing); empty when not.
    virtual std::string Problem() { return ""; }
};

// "sqlite:PATH" or "postgres://..."; throws StorageError for anything else or when the
// database cannot be opened.
std::unique_ptr<Storage> OpenStorage(const std::string& location, const StorageOptions& options);

}  // namespace dab::server
