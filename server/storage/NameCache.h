// Display names of the players a leaderboard lists, kept in memory for a database that only
// this process writes (SQLite), so a page needs no query for them. Bounded: when it is full it
// starts over.
//
// A name read from the database may be older than a rename that commits while it is read; a
// reader therefore notes the rename count before its query and keeps what it read only when no
// rename came in between. A rename always overwrites.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dab::server {

class NameCache {
  public:
    explicit NameCache(std::size_t capacity) : capacity_(capacity) {}

    std::optional<std::string> Find(const std::string& playerId) const;
    // Taken before reading names from the database, handed to Keep with what it read.
    std::uint64_t Renames() const;
    void Keep(std::uint64_t renamesBefore, const std::vector<std::pair<std::string, std::string>>& names);
    // After a rename's commit.
    void Set(const std::string& playerId, const std::string& name);

  private:
    void Insert(const std::string& playerId, const std::string& name);

    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::uint64_t renames_ = 0;
    std::unordered_map<std::string, std::string> names_;
};

}  // namespace dab::server
