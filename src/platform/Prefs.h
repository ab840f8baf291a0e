// The preferences store: one flat namespace of string keys holding 32-bit ints, floats or strings.
// Every set is durable when it returns; reads never touch the disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dab {

class Prefs {
  public:
    virtual ~Prefs() = default;

    // A missing key, or a key stored under another type, gives the default.
    virtual int32_t GetInt(std::string_view key, int32_t fallback = 0) const = 0;
    virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;

    // A set replaces the key whatever type it had.
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Called when the game pauses or quits; keeps the backup that a corrupt file is restored from.
    virtual void Save() = 0;
};

}  // namespace dab
