// The preferences store held in memory only: for simulations that play thousands of games and
// for tests that need a clean store per case. Nothing survives the object.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "platform/Prefs.h"

namespace dab {

class MemoryPrefs final : public Prefs {
  public:
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const override {
        return Get<int32_t>(key, fallback);
    }
    float GetFloat(std::string_view key, float fallback = 0.0f) const override {
        return Get<float>(key, fallback);
    }
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override {
        return Get<std::string>(key, std::string(fallback));
    }
    void SetInt(std::string_view key, int32_t value) override { Set(key, value); }
    void SetFloat(std::string_view key, float value) override { Set(key, value); }
    void SetString(std::string_view key, std::string_view value) override { Set(key, std::string(value)); }
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void DeleteKey(std::string_view key) override {
        if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    }
    void DeleteAll() override { values_.clear(); }
    void Save() override {}

    // The stored value as text, "absent" when there is none: for test messages and reports.
    std::string Text(std::string_view key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return "absent";
        if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
        if (const auto* number = std::get_if<int32_t>(&it->second)) return std::to_string(*number);
        return std::to_string(std::get<float>(it->second));
    }

  private:
    using Value = std::variant<int32_t, float, std::string>;

    template <class T>
    T Get(std::string_view key, T fallback) const {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : fallback;
    }
    void Set(std::string_view key, Value value) {
        if (auto it = values_.find(key); it != values_.end())
            it->second = std::move(value);
        else
            values_.emplace(std::string(key), std::move(value));
    }

    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace dab
