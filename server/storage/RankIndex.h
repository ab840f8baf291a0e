// Leaderboard order kept in memory, for a database that only this process writes (SQLite):
// the rank of a player and a page of the list in O(log n), where SQL would count rows.
#pragma once

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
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

    void Apply(const std::vector<Change>& changes);
    std::optional<std::int64_t> PositionOf(const std::string& name, std::int64_t period,
                                           const std::string& playerId) const;
    std::int64_t Count(const std::string& name, std::int64_t period) const;
    // Player ids and values from `start`, at most `count`.
    std::vector<std::pair<std::string, std::int64_t>> Page(const std::string& name, std::int64_t period,
                                                           std::int64_t start, std::int64_t count) const;

  private:
    using Key = std::pair<std::int64_t, std::int64_t>;  // (-value, seq): ascending is the rank order
    using Order = __gnu_pbds::tree<Key, std::string, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                   __gnu_pbds::tree_order_statistics_node_update>;
    struct Board {
        Order order;
        std::unordered_map<std::string, Key> keyOf;
    };
    const Board* Find(const std::string& name, std::int64_t period) const;

    mutable std::shared_mutex mutex_;
    std::map<std::pair<std::string, std::int64_t>, Board> boards_;
};

}  // namespace dab::server
