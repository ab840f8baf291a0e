// The in-memory leaderboard order: one order-statistics tree per statistic and period.
#include "storage/RankIndex.h"

#include <mutex>

namespace dab::server {

void RankIndex::Apply(const std::vector<Change>& changes) {
    std::unique_lock lock(mutex_);
    for (const Change& c : changes) {
        Board& board = boards_[{c.name, c.period}];
        auto [slot, added] = board.keyOf.try_emplace(c.playerId);
        if (!added) board.order.erase(slot->second);
        slot->second = Key{-c.value, c.seq};
        board.order.insert({slot->second, c.playerId});
    }
}

const RankIndex::Board* RankIndex::Find(const std::string& name, std::int64_t period) const {
    auto found = boards_.find({name, period});
    return found == boards_.end() ? nullptr : &found->second;
}

std::optional<std::int64_t> RankIndex::PositionOf(const std::string& name, std::int64_t period,
                                                  const std::string& playerId) const {
    std::shared_lock lock(mutex_);
    const Board* board = Find(name, period);
    if (!board) return std::nullopt;
    auto key = board->keyOf.find(playerId);
    if (key == board->keyOf.end()) return std::nullopt;
    return static_cast<std::int64_t>(board->order.order_of_key(key->second));
}

std::int64_t RankIndex::Count(const std::string& name, std::int64_t period) const {
    std::shared_lock lock(mutex_);
    const Board* board = Find(name, period);
    return board ? static_cast<std::int64_t>(board->order.size()) : 0;
}

std::vector<std::pair<std::string, std::int64_t>> RankIndex::Page(const std::string& name,
                                                                  std::int64_t period, std::int64_t start,
                                                                  std::int64_t count) const {
    std::shared_lock lock(mutex_);
    std::vector<std::pair<std::string, std::int64_t>> page;
    const Board* board = Find(name, period);
    if (!board || start >= static_cast<std::int64_t>(board->order.size())) return page;
    for (auto it = board->order.find_by_order(static_cast<std::size_t>(start));
         it != board->order.end() && static_cast<std::int64_t>(page.size()) < count; ++it)
        page.emplace_back(it->second, -it->first.first);
    return page;
}

}  // namespace dab::server
