// The in-memory leaderboard order: one order-statistics tree per statistic and period.
#include "storage/RankIndex.h"

#include <algorithm>
#include <mutex>

namespace dab::server {

// Answers rank, size and page queries from boards loaded on first use, each pairing a map from
// player to key with a tree sorted by that key. Reading finds or loads the board and runs the
// query under the lock; Apply updates loaded boards only and leaves the rest to Load. Both
// containers must change together, because the key in keyOf is what finds the player's entry in
// the tree.
void RankIndex::Apply(const std::vector<Change>& changes) {
    std::unique_lock lock(mutex_);
    for (const Change& c : changes) {
        auto found = boards_.find({c.name, c.period});
        if (found == boards_.end()) continue;
        Board& board = found->second;
        auto [slot, added] = board.keyOf.try_emplace(c.playerId);
        if (!added) {
            // With seq 9 held, a change with 7 or 9 is dropped, so a late or repeated one cannot
            // undo a newer value.
            if (slot->second.second >= c.seq) continue;
            // Needs the old key, so it comes before the slot is overwritten; otherwise the player
            // would stay listed twice.
            board.order.erase(slot->second);
        }
        // Negating puts high values first, and ties go to the lower seq: {-300, 5} precedes {-300,
        // 8} and {-200, 1}.
        slot->second = Key{-c.value, c.seq};
        board.order.insert({slot->second, c.playerId});
    }
}

template <typename Read>
auto RankIndex::Reading(const std::string& name, std::int64_t period, Read read) {
    {
        std::shared_lock lock(mutex_);
        if (auto found = boards_.find({name, period}); found != boards_.end()) return read(found->second);
    }
    std::unique_lock lock(mutex_);
    // Looked up again because another thread may have loaded the board between the two locks.
    auto found = boards_.find({name, period});
    return read(found != boards_.end() ? found->second : Load(name, period));
}

// The caller must hold mutex_ exclusively.
const RankIndex::Board& RankIndex::Load(const std::string& name, std::int64_t period) {
    std::vector<Entry> entries = load_(name, period);
    // Keeps one period per name in memory. It runs after load_, so an exception there leaves the
    // old boards in place.
    std::erase_if(boards_, [&](const auto& board) { return board.first.first == name; });
    BoardId id{name, period};
    Board& board = boards_[id];
    try {
        // Ids are hashed in the order the database gave them (their text lies in that order in
        // memory); the tree takes them in rank order, where each lands beside the one before.
        std::vector<std::pair<Key, std::size_t>> ranked;
        ranked.reserve(entries.size());
        board.keyOf.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Key key{-entries[i].value, entries[i].seq};
            board.keyOf.emplace(entries[i].playerId, key);
            ranked.emplace_back(key, i);
        }
        std::sort(ranked.begin(), ranked.end());
        for (const auto& [key, i] : ranked) board.order.insert({key, std::move(entries[i].playerId)});
    } catch (...) {
        boards_.erase(id);  // a half-built board would be taken for the whole one
        throw;
    }
    return board;
}

std::optional<std::int64_t> RankIndex::PositionOf(const std::string& name, std::int64_t period,
                                                  const std::string& playerId) {
    return Reading(name, period, [&](const Board& board) -> std::optional<std::int64_t> {
        auto key = board.keyOf.find(playerId);
        if (key == board.keyOf.end()) return std::nullopt;
        // Counts the keys before this one, so the leader is at 0.
        return static_cast<std::int64_t>(board.order.order_of_key(key->second));
    });
}

std::int64_t RankIndex::Count(const std::string& name, std::int64_t period) {
    return Reading(name, period,
                   [](const Board& board) { return static_cast<std::int64_t>(board.order.size()); });
}

std::vector<std::pair<std::string, std::int64_t>> RankIndex::Page(const std::string& name,
                                                                  std::int64_t period, std::int64_t start,
                                                                  std::int64_t count) {
    return Reading(name, period, [&](const Board& board) {
        std::vector<std::pair<std::string, std::int64_t>> page;
        // A start past the end gives an empty page.
        if (start >= static_cast<std::int64_t>(board.order.size())) return page;
        for (auto it = board.order.find_by_order(static_cast<std::size_t>(start));
             it != board.order.end() && static_cast<std::int64_t>(page.size()) < count; ++it)
            page.emplace_back(it->second, -it->first.first);
        return page;
    });
}

}  // namespace dab::server
