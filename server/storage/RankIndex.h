// Leaderboard order kept in memory, for a database that only this process writes (SQLite):
// the rank of a player and a page of the list in O(log n), where SQL would count rows.
//
// A board is read from the database when it is first asked for, not at start, so a restart
// serves at once and the boards of days and weeks gone by never take memory. Loading a board
// drops the other periods of the same statistic.
#pragma once

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dab::server {

class RankIndex {
  public:
    struct Change {
        std::string name;
        std::int64_t period;
        std::string playerId;
        std::int64_t value;
        std::int64_t seq;  // order of arrival; lower ranks first among equal values
    };
    struct Entry {
        std::string playerId;
        std::int64_t value;
        std::int64_t seq;
    };
    // Every stored entry of one board, in any order. Called with the index locked, so no
    // change is applied between the database read and the board taking its place.
    using Loader = std::function<std::vector<Entry>(const std::string& name, std::int64_t period)>;

    explicit RankIndex(Loader load) : load_(std::move(load)) {}

    // Committed changes, in the order of their commits. A board not loaded yet skips them (its
    // load reads them from the database); a change older than the entry it meets is ignored,
    // so one the load already read may come again.
    void Apply(const std::vector<Change>& changes);
    std::optional<std::int64_t> PositionOf(const std::string& name, std::int64_t period,
                                           const std::string& playerId);
    std::int64_t Count(const std::string& name, std::int64_t period);
    // Player ids and values from `start`, at most `count`.
    std::vector<std::pair<std::string, std::int64_t>> Page(const std::string& name, std::int64_t period,
                                                           std::int64_t start, std::int64_t count);

  private:
    using Key = std::pair<std::int64_t, std::int64_t>;  // (-value, seq): ascending is the rank order
    using Order = __gnu_pbds::tree<Key, std::string, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                   __gnu_pbds::tree_order_statistics_node_update>;
    struct Board {
        Order order;
        std::unordered_map<std::string, Key> keyOf;
    };
    using BoardId = std::pair<std::string, std::int64_t>;

    // Runs `read` on the board, loading it first when it is not in memory.
    template <typename Read>
    auto Reading(const std::string& name, std::int64_t period, Read read);
    const Board& Load(const std::string& name, std::int64_t period);

    Loader load_;
    std::shared_mutex mutex_;
    std::map<BoardId, Board> boards_;
};

}  // namespace dab::server
