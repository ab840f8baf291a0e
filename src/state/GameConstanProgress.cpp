// The player state's progress records: unlocked locations, stars and their progress, and the
// difficulty steps of each location and of the seasonal events.
#include "state/GameConstan.h"
#include "state/PlayerStore.h"

namespace dab {
using namespace store;
namespace {

// Steps run 0 to 6 and wrap; a stored step outside that range starts over at 0.
int NextDifficultyStep(int step) {
    const int next = step + 1;
    return (next < 0 || next > kLastDifficultyStep) ? 0 : next;
}

}  // namespace

// ---- Progress records ----

void GameConstan::UnlockLocation(int nr) {
    if (!ValidLocation(nr, "UnlockLocation")) return;
    Store().SetInt(Key("UnlockedLocation_", nr), 1);
    unlockedLocation[nr] = true;
    SaveLocationToPlayfab();
}

// The count is checked before the first write, so a rejected call leaves the array, the store and
// the total as they were. A valid count replaces the location's old one, even when it is lower.
void GameConstan::UnlockStars(int locationNr, int starsNr) {
    if (!ValidLocation(locationNr, "UnlockStars")) return;
    if (starsNr < 0 || starsNr > kMaxStars) {
        LogWarning("UnlockStars: " + std::to_string(starsNr) + " stars is outside 0 to 3");
        return;
    }
    locationStars[locationNr] = starsNr;
    Store().SetInt(Key("LocationStars_", locationNr), starsNr);
    totalStars = SaturatingAdd(totalStars, 1);
    Store().SetInt("TotalStars", totalStars);
    // Each location owns two neighbouring achievement ids: location 0 reports to 19 and 20,
    // location 1 to 21 and 22, so no two locations share one.
    AchievementsUpdate(std::to_string(2 * locationNr + 19), static_cast<float>(starsNr));
    AchievementsUpdate(std::to_string(2 * locationNr + 20), static_cast<float>(starsNr));
    UploadInt("TotalStars", totalStars);
    SaveLocationToPlayfab();
}

void GameConstan::UnlockStarsProgress(int locationNr, int progress) {
    if (!ValidLocation(locationNr, "UnlockStarsProgress")) return;
    const std::string key = Key("LocationStarsProgress_", locationNr);
    // A missing key reads as 0, so the first call stores the progress itself.
    Store().SetInt(key, SaturatingAdd(ReadInt(key), progress));
    SaveLocationToPlayfab();
}

// Returns the slot before the first locked one: with 0 and 1 unlocked and 2 locked it is 1, even
// if 3 is unlocked. It is -1 when slot 0 is locked.
int GameConstan::GetLatestLocation() {
    for (int i = 0; i < kLocationSlots; ++i) {
        if (!unlockedLocation[i]) return i - 1;
    }
    // Only a cloud restore can unlock every slot; the map then scrolls to its end.
    return kLocationSlots - 1;
}

void GameConstan::LocationNextLvlDifficulty(int locationNr) {
    if (!ValidLocation(locationNr, "LocationNextLvlDifficulty")) return;
    locationDifficultyLvls[locationNr] = NextDifficultyStep(locationDifficultyLvls[locationNr]);
    Store().SetInt(Key("LocationNextLvlDifficulty_", locationNr), locationDifficultyLvls[locationNr]);
}

void GameConstan::EventNextLvlDifficulty() {
    eventDifficultyLvls = NextDifficultyStep(eventDifficultyLvls);
    Store().SetInt("EventNextLvlDifficulty", eventDifficultyLvls);
}

// Tests the highest share first. With a maximum of 100 the thirds stay fractional, so 33 earns no
// star, 34 earns one, 67 two and 100 three.
int GameConstan::StarsForProgress(int locationNr, int progress) {
    if (!ValidLocation(locationNr, "StarsForProgress")) return 0;
    const float max = static_cast<float>(locationStarsProgressMax[locationNr]);
    const float value = static_cast<float>(progress);
    if (value >= max) return 3;
    if (value >= 2.0f * max / 3.0f) return 2;
    if (value >= max / 3.0f) return 1;
    return 0;
}

bool GameConstan::CheckLocationUnlock(const DataBase& table, int n, int level, int previousStars) {
    if (n < 1 || n >= static_cast<int>(table.datas.size()) || n >= kLocationSlots) return false;
    // An unlocked location answers false, so true means this very call opened it.
    if (level < table.datas[n].unlockLvl || previousStars < 2 || unlockedLocation[n]) return false;
    UnlockLocation(n);
    return true;
}

bool GameConstan::CheckNextLocationUnlock(const DataBase& table, int level) {
    // The range check must precede the read of locationStars below.
    if (openedLocation < 0 || openedLocation >= kLocationSlots) return false;
    return CheckLocationUnlock(table, openedLocation + 1, level, locationStars[openedLocation]);
}

}  // namespace dab
