/*
 * Keeps moments as decimal text in the preferences and builds a wait out of two of them, a start
 * and an end. StoredWait holds no time itself: every call reads or writes the two keys, so copies
 * with the same keys share one wait.
 */
#include "rewards/StoredTime.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "platform/WallClock.h"

namespace dab {

int64_t NowUtc() { return Platform().wallClock ? Platform().wallClock->UtcNow() : 0; }

std::optional<int64_t> GetStoredTime(std::string_view key) {
    const Prefs& prefs = *Platform().prefs;
    if (!prefs.HasKey(key)) return std::nullopt;
    const std::string text = prefs.GetString(key);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that doesn't fit, so "12x" parses as 12; comparing
    // end with the text's end rejects such leftovers.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) {
        LogWarning("Stored time " + std::string(key) + " is unreadable ('" + text + "'): taken as missing");
        return std::nullopt;
    }
    return value;
}

void SetStoredTime(std::string_view key, int64_t utc) {
    char text[24];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, utc);
    // to_chars adds no terminating null, so the length has to come from end.
    Platform().prefs->SetString(key, std::string_view(text, static_cast<size_t>(end - text)));
}

bool StoredWait::Started() const { return GetStoredTime(startKey).has_value(); }

int64_t StoredWait::Remaining() const {
    const auto start = GetStoredTime(startKey);
    const auto end = GetStoredTime(endKey);
    if (!start || !end) return -1;
    const int64_t now = NowUtc();
    // With start 1000, end 1600 and a clock set back to 400, the length is 600: the wait is stored
    // as 400 to 1000 and 600 is returned.
    const int64_t length = std::max<int64_t>(0, *end - *start);
    if (now < *start) {
        // The clock went back: the wait begins again, whole, from now.
        SetStoredTime(startKey, now);
        SetStoredTime(endKey, now + length);
        return length;
    }
    // Zero or negative once the end has passed.
    return *end - now;
}

void StoredWait::Start(int64_t seconds) const {
    const int64_t now = NowUtc();
    SetStoredTime(startKey, now);
    SetStoredTime(endKey, now + seconds);
}

void StoredWait::Shorten(int64_t seconds) const {
    if (const auto end = GetStoredTime(endKey)) SetStoredTime(endKey, *end - seconds);
}

void StoredWait::Clear() const {
    Platform().prefs->DeleteKey(startKey);
    Platform().prefs->DeleteKey(endKey);
}

}  // namespace dab
