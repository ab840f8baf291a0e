// A string-keyed cache that keeps the most recently used values and drops the oldest beyond its
// capacity; the renderer keeps its text and image textures in it.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace dab {

template <class Value>
class LruCache {
  public:
    explicit LruCache(size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

    // The value for key, now the most recently used; nullptr when absent.
    Value* Get(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->second;
    }

    // Stores value under key (replacing any), then drops the least recently used beyond capacity.
    Value& Put(const std::string& key, Value value) {
        if (auto it = index_.find(key); it != index_.end()) {
            items_.erase(it->second);
            index_.erase(it);
        }
        items_.emplace_front(key, std::move(value));
        index_[key] = items_.begin();
        while (items_.size() > capacity_) {
            index_.erase(items_.back().first);
            items_.pop_back();
        }
        return items_.front().second;
    }

    size_t Size() const { return items_.size(); }
    void Clear() {
        index_.clear();
        items_.clear();
    }

  private:
    size_t capacity_;
    std::list<std::pair<std::string, Value>> items_;
    std::unordered_map<std::string, typename std::list<std::pair<std::string, Value>>::iterator> index_;
};

}  // namespace dab
