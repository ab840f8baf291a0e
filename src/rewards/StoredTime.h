// Moments kept in the preferences store: UTC seconds since the epoch written with to_chars, so
// neither the locale's number format nor a time-zone or daylight-saving change alters them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dab {

// The wall clock's now, UTC seconds.
int64_t NowUtc();

// Nothing when the key is missing; an unparsable value also reads as nothing, and is logged.
std::optional<int64_t> GetStoredTime(std::string_view key);
void SetStoredTime(std::string_view key, int64_t utc);

// A wait kept as its start and end under two keys.
struct StoredWait {
    std::string_view startKey, endKey;

    bool Started() const;
    // Seconds until the end, never more than the wait's full length: when the clock has been set
    // back before the start, the wait starts again from now at its full length (and is stored so).
    // A wait with a key missing has ended.
    int64_t Remaining() const;
    void Start(int64_t seconds) const;
    // Moves the end earlier by seconds.
    void Shorten(int64_t seconds) const;
    void Clear() const;
};

}  // namespace dab
