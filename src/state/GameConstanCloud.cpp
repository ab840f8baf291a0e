// The player state's cloud record and statistics: each upload does nothing while logged out.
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
