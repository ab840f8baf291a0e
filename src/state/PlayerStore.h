// The store and upload helpers the player state's files share.
#pragma once

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "platform/Backend.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "state/GameConstan.h"

namespace dab::store {

// Every helper here that touches the store needs the platform's prefs set first; the pointer is
// not checked.
inline Prefs& Store() { return *Platform().prefs; }

inline int ReadInt(std::string_view key) { return Store().GetInt(key, 0); }

// Key("LocationStars_", 3) gives "LocationStars_3"; changing a prefix orphans the values already
// saved under it.
inline std::string Key(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

// Stored totals come back from disk and the cloud unchecked; clamping keeps a sum from wrapping
// to the other end of the range.
inline int SaturatingAdd(int a, int b) {
    // The sum is taken in 64 bits, where two ints cannot overflow, then clamped: 2147483647 plus 1
    // stays 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline bool LoggedIn() {
    const Backend* backend = Platform().backend;
    return backend != nullptr && backend->IsLoggedIn();
}

// Entries are dropped, not queued, while nobody is logged in; a caller that needs them in the
// cloud must send them again later.
inline void SendUserData(const UserData& entries) {
    if (!LoggedIn()) return;
    Platform().backend->UpdateUserData(
        entries, [] {}, GameConstan::FailureCallback);
}

inline void SendStatistic(const std::string& name, int value) {
    if (!LoggedIn()) return;
    Platform().backend->UpdateStatistic(name, value, OnStatisticsUpdated, GameConstan::FailureCallback);
}

inline void UploadInt(const std::string& entry, int value) {
    GameConstan::PlayfabSendUserData(entry, std::to_string(value));
}

// Logs the rejected index under the caller's name, so callers just return on false.
inline bool ValidLocation(int nr, std::string_view operation) {
    if (nr >= 0 && nr < kLocationSlots) return true;
    LogWarning(std::string(operation) + ": location " + std::to_string(nr) + " is outside 0 to " +
               std::to_string(kLocationSlots - 1));
    return false;
}

// A stored 0 counts as present and is kept.
inline void WriteIfAbsent(std::string_view key, int value) {
    if (!Store().HasKey(key)) Store().SetInt(key, value);
}

}  // namespace dab::store
