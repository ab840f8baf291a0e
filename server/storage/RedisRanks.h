// Leaderboard order in Redis sorted sets, shared by every server of one database: a rank and
// a page of the list in O(log n) however many servers write. The database stays the record:
// each commit is written through, a board missing in Redis is loaded from the database, and a
// catch-up from the database brings in what a server could not write through (it crashed
// between its commit and the write, or Redis was away). Beside the boards, Redis keeps for a
// while the display names they list and the sessions tickets were checked against, so a
// leaderboard read needs no database at all.
//
// One board is a sorted set of members "SEQ16" + player id scored by value, where SEQ16 is
// the sequence number inverted and padded to 16 digits, so that Redis's reverse order (higher
// score first, then the higher member) is the rank order: equal values by who reached them
// first. A hash beside it maps each player to their member; a write applies only when its
// sequence number is newer, so writes arriving out of order from several servers, a load and
// the catch-up can all land in any order. The hash's field "~loaded" marks a complete board.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "storage/RankIndex.h"

namespace dab::server {

class RedisRanks {
  public:
    using Change = RankIndex::Change;
    using Board = std::pair<std::string, std::int64_t>;  // statistic name, period
    struct Listed {
        std::string playerId;
        std::int64_t value = 0;
        std::optional<std::string> name;  // nothing when Redis does not hold it
    };
    using Page = std::vector<Listed>;
    // The list around one player, centred and kept inside the list; a player without a value
    // is placed after everyone with one.
    struct Window {
        std::int64_t start = 0;
        Page page;             // from `start`
        std::int64_t own = 0;  // the player's position, or where one without a value is listed
        bool hasValue = false;
        std::optional<std::string> ownName;  // of a player without a value, when Redis holds it
    };
    struct Target;  // where Redis is, from the URL

    // `url`: redis://[:PASSWORD@]HOST[:PORT][/DB] or unix:PATH; `prefix` starts every key, so
    // several deployments can share one Redis. Throws StorageError for a bad URL or when Redis
    // does not answer at start.
    RedisRanks(const std::string& url, std::string prefix);
    ~RedisRanks();
    RedisRanks(const RedisRanks&) = delete;
    RedisRanks& operator=(const RedisRanks&) = delete;

    // Every answer below is nothing when Redis cannot give it (unreachable, or the board is not
    // loaded yet: it is then wanted): the caller asks the database instead.
    // Writes committed changes through; false when Redis did not take them.
    bool Apply(const std::vector<Change>& changes);

    // Display names, kept beside the boards for a while so reads need no database. Names read
    // from the database are added only where Redis has none, so a rename written meanwhile is
    // never overwritten by an older name; a rename overwrites.
    bool KeepNames(const std::vector<std::pair<std::string, std::string>>& names);
    bool SetName(const std::string& playerId, const std::string& name);

    // Sessions, by ticket hash, kept a minute after a read found them in the database, so every
    // route's ticket check needs no database. An ended session (logout, dropped, account
    // deleted) is marked ended for longer than any kept one lives, and a session read from the
    // database is added only where Redis has nothing: a read that raced the end cannot bring
    // it back. Nothing when Redis holds nothing for the ticket or cannot answer.
    struct Session {
        bool ended = false;
        std::string playerId;
        std::int64_t expiresAt = 0;
    };
    std::optional<Session> FindSession(const std::string& ticketHash);
    // A board read on behalf of a ticket, with its session, in one round trip: `session` as
    // FindSession answers it; `read` (with the display names Redis holds) only when the session
    // is there and not ended (its expiry is the caller's to check) and the board is loaded.
    template <typename T>
    struct ForSession {
        std::optional<Session> session;
        std::optional<T> read;
    };
    std::optional<ForSession<Page>> PageFor(const std::string& ticketHash, const std::string& name,
                                            std::int64_t period, std::int64_t start, std::int64_t count);
    // Around the session's player.
    std::optional<ForSession<Window>> AroundFor(const std::string& ticketHash, const std::string& name,
                                                std::int64_t period, std::int64_t count);
    bool KeepSession(const std::string& ticketHash, const Session& session);
    bool EndSessions(const std::vector<std::string>& ticketHashes);

    // Loading a board from the database: claimed by one server at a time, written in parts with
    // Apply (whose rule keeps newer writes), then marked complete.
    std::vector<Board> TakeWanted();
    bool ClaimLoad(const Board& board);
    bool FinishLoad(const Board& board);

    // The catch-up: every change up to the watermark's sequence number is in Redis. One server
    // at a time runs it (the claim expires by itself); nothing when Redis is unreachable, -1
    // when no watermark is set (a fresh or emptied Redis).
    bool ClaimCatchUp(std::chrono::milliseconds hold);
    std::optional<std::int64_t> Watermark();
    bool RaiseWatermark(std::int64_t seq);

    // Why Redis is not answering; empty while it does.
    std::string Problem() const;

  private:
    struct Connection;
    std::unique_ptr<Connection> Acquire();
    void Release(std::unique_ptr<Connection> connection);
    // Runs `work` on a pooled connection; false when Redis failed (the failure is kept for a
    // second, during which nothing is tried and every read falls back to the database).
    template <typename F>
    bool Run(F&& work);
    std::string BoardKey(const Board& board) const;
    std::string MembersKey(const Board& board) const;
    std::string NameKey(const std::string& playerId) const;
    std::string SessionKey(const std::string& ticketHash) const;
    void Want(const Board& board);

    std::unique_ptr<Target> target_;
    std::string prefix_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::set<Board> wanted_;
    std::string problem_;
    std::chrono::steady_clock::time_point retryAt_{};
};

}  // namespace dab::server
