// The player state's cloud record and statistics: each upload does nothing while logged out.
#include <algorithm>
#include <cmath>

#include "state/GameConstan.h"
#include "state/PlayerStore.h"

namespace dab {
using namespace store;

// ---- Cloud record and statistics ----

void GameConstan::PlayfabSendUserData(const std::string& dataName, const std::string& value) {
    if (!LoggedIn()) return;
    SendUserData({{dataName, value}, {"SavedDate", ShortDateToday()}});
}

void GameConstan::SaveLocationToPlayfab() {
    if (!LoggedIn()) return;
    std::string list = "[";
    for (int i = 0; i < kLocationSlots; ++i) {
        if (i > 0) list += ",";
        list += "{\"index\":" + std::to_string(i) + ",\"unlocked\":" + (unlockedLocation[i] ? "1" : "0") +
                ",\"star\":" + std::to_string(locationStars[i]) +
                ",\"progress\":" + std::to_string(ReadInt(Key("LocationStarsProgress_", i))) + "}";
    }
    SendUserData({{"Location", list + "]"}});
}

void GameConstan::SaveAchieveToPlayfab() {
    if (!LoggedIn()) return;
    std::string list = "[";
    for (int i = 0; i < kAchieveEntries; ++i) {
        if (i > 0) list += ",";
        // Progress goes up as a whole number: the record's fields are all integers. A stored value
        // is read unchecked, so one that is no number or out of range goes up as 0 or clamped.
        const float stored = Store().GetFloat(Key("_Achievement_", i), 0.0f);
        const int progress = std::isfinite(stored) ? static_cast<int>(std::clamp(stored, 0.0f, 2e9f)) : 0;
        list += "{\"index\":" + std::to_string(i) + ",\"Progress\":" + std::to_string(progress) +
                ",\"Claimed\":" + std::to_string(ReadInt(Key("_AchievementClaimed_", i))) + "}";
    }
    SendUserData({{"Achieve", list + "]"}});
}

void GameConstan::SaveUnlockedDaubsToPlayfab() {
    if (!LoggedIn()) return;
    std::string list = "[";
    for (int i = 0; i < kDaubStyles; ++i) {
        if (i > 0) list += ",";
        list += "{\"index\":" + std::to_string(i) +
                ",\"unlocked\":" + std::to_string(ReadInt(Key("DaubUnlocked_", i))) + "}";
    }
    SendUserData({{"DaubsUnlocked", list + "]"}});
}

void GameConstan::FailureCallback(const BackendError& error) { dab::FailureCallback(error); }

}  // namespace dab
