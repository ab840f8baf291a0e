// The in-memory display names of listed players.
#include "storage/NameCache.h"

namespace dab::server {

// Keeps names in a hash map that shares one mutex with the rename counter. Find copies the name
// out, so nothing refers to the map once the lock is released. Insert takes no lock: Keep and Set
// call it holding mutex_.
std::optional<std::string> NameCache::Find(const std::string& playerId) const {
    std::lock_guard lock(mutex_);
    auto found = names_.find(playerId);
    if (found == names_.end()) return std::nullopt;
    return found->second;
}

std::uint64_t NameCache::Renames() const {
    std::lock_guard lock(mutex_);
    return renames_;
}

void NameCache::Keep(std::uint64_t renamesBefore,
                     const std::vector<std::pair<std::string, std::string>>& names) {
    std::lock_guard lock(mutex_);
    if (renames_ != renamesBefore) return;  // what was read may predate the rename
    for (const auto& [playerId, name] : names) Insert(playerId, name);
}

void NameCache::Set(const std::string& playerId, const std::string& name) {
    std::lock_guard lock(mutex_);
    ++renames_;
    Insert(playerId, name);
}

void NameCache::Insert(const std::string& playerId, const std::string& name) {
    // Only a new id can empty a full map; renaming a player already held clears nothing.
    if (names_.size() >= capacity_ && !names_.contains(playerId)) names_.clear();
    names_.insert_or_assign(playerId, name);
}

}  // namespace dab::server
