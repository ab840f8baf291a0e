// The player-state load when the map opens: first-run values, the stored records and profile,
// the switches, and the build's version check.
#include "platform/Services.h"
#include "state/GameConstan.h"
#include "state/ListOfAvatars.h"
#include "state/PlayerStore.h"

namespace dab {
using namespace store;
namespace {

// Fills the cached player state from the local store when the map loads and writes defaults for
// settings that have no value yet. LoadStuff runs the steps in a fixed order: first-run values
// come before anything is read, and the tablet test before the ticket layout that depends on it.
// It also asks for the cloud record, which is compared with the store but not applied here.
// CheckVersion stands apart and tells once whether the build is newer than the last one seen.
void WriteFirstRunValues() {
    Prefs& store = Store();
    store.SetInt("InitialValues", 1);
    store.SetInt("PlayerBoostersNr", 75);
    store.SetInt("PlayerGems1", 100);
    store.SetInt("PlayerCoins", 5000);
    store.SetInt("BoosterTreasure", 20);
    store.SetInt("BoosterDoubleXP", 20);
    store.SetInt("BoosterDoubleCoins", 8);
    store.SetInt("BoosterSingleDaub", 20);
    store.SetInt("BoosterDoubleDaub", 10);
    store.SetInt("BoosterTripleDaub", 5);
    store.SetInt("BoosterInstantWin", 5);
    store.SetInt("Vibration", 1);
    store.SetInt("Voice", 1);
    store.SetInt("MusicType", 2);
}

void LoadLocationRecords() {
    for (int i = 0; i < kLocationSlots; ++i) {
        // Sets true but not false, so a slot that is already open stays open without a stored 1.
        if (ReadInt(Key("UnlockedLocation_", i)) == 1) GameConstan::unlockedLocation[i] = true;
    }
    for (int i = 0; i < kLocationSlots; ++i)
        GameConstan::locationStars[i] = ReadInt(Key("LocationStars_", i));
    for (int i = 0; i < kLocationSlots; ++i) {
        GameConstan::locationDifficultyLvls[i] = ReadInt(Key("LocationNextLvlDifficulty_", i));
    }
}

void LoadProfile() {
    GameConstan::username = Store().GetString("Username");
    GameConstan::avatarBorderId = ListOfAvatars::BorderIndex(ReadInt("AvatarBorderId"));
    GameConstan::avatarId = ListOfAvatars::AvatarIndex(ReadInt("AvatarId"));
    GameConstan::totalBingos = ReadInt("TotalBingos");
    GameConstan::totalStars = ReadInt("TotalStars");
    GameConstan::totalTickets = ReadInt("TotalTickets");
    GameConstan::daubId = ListOfAvatars::DaubIndex(ReadInt("DaubId"));
}

void LoadBoostersSwitch() {
    // On unless the store holds a value other than 1; a missing key counts as on.
    const bool on = !(Store().HasKey("BoostersOn") && ReadInt("BoostersOn") != 1);
    // When the hook is set, it takes over the switch and boostersOn is not written here.
    if (auto switchBoosters = GameConstan::hooks.switchBoosters) {
        switchBoosters(on);
    } else {
        GameConstan::boostersOn = on;
    }
}

void StoreStartDate() {
    if (Store().HasKey("StartDate")) return;
    const std::string today = GameConstan::ShortDateToday();
    // The date is stored even while logged out, when the upload does nothing. Later loads find the
    // key and keep the first date.
    Store().SetString("StartDate", today);
    GameConstan::PlayfabSendUserData("StartDate", today);
}

void CheckMapUnlocks(const DataBase& mapTable) {
    // Limited by both the table and the slots: a table of 3 rows checks just n = 2, with the stars
    // of location 1, and a table of 2 rows or fewer checks nothing.
    const int slots = std::min<int>(static_cast<int>(mapTable.datas.size()), kLocationSlots);
    for (int n = 2; n < slots; ++n) {
        GameConstan::CheckLocationUnlock(mapTable, n, GameConstan::currentLvl,
                                         ReadInt(Key("LocationStars_", n - 1)));
    }
}

void LoadSoundSwitches() {
    // The 0 applies to a store that has "InitialValues" but no "Vibration"; a first run has
    // already written 1.
    WriteIfAbsent("Vibration", 0);
    GameConstan::vibrationOn = ReadInt("Vibration") == 1;
    WriteIfAbsent("Voice", 1);
    GameConstan::voiceOn = ReadInt("Voice") == 1;
}

void StoreDeviceOS() {
    if (Store().HasKey("DeviceOS")) return;
    const std::string name(BuildTypeName(GameConstan::buildType));
    Store().SetString("DeviceOS", name);
    GameConstan::PlayfabSendUserData("DeviceOS", name);
}

// One card under another fits tall tablet screens of the mobile builds; elsewhere side by side.
void StoreTicketDisplaySetting() {
    const BuildType build = GameConstan::buildType;
    const bool stacked = GameConstan::isTablet && Platform().device.screenHeight >= 800 &&
                         (build == BuildType::GooglePlay || build == BuildType::Amazon);
    // An existing choice is kept. A GooglePlay tablet 800 pixels high gets 1 and one of 799 gets
    // 2.
    WriteIfAbsent("MultipleTicketDisplaySetting", stacked ? 1 : 2);
}

}  // namespace

// ---- Map screen ----

void GameConstan::LoadStuff(const DataBase& mapTable) {
    if (!Store().HasKey("InitialValues")) {
        WriteFirstRunValues();
    } else {
        // Gives stores set up without this key the same music type as a first run.
        WriteIfAbsent("MusicType", 2);
    }
    LoadLocationRecords();
    LoadProfile();
    LoadBoostersSwitch();
    StoreStartDate();
    achieveNr = ReadInt("AchieveNr");
    CheckMapUnlocks(mapTable);
    LoadSoundSwitches();
    StoreDeviceOS();
    PlayfabReceiveUserData();
    // Must come before the ticket setting, which reads isTablet and is then kept for good.
    if (buildType != BuildType::Mac) CheckIfTablet();
    StoreTicketDisplaySetting();
    WriteIfAbsent("voiceNr", 1);
}

bool GameConstan::CheckVersion() {
    const bool seenBefore = Store().HasKey("version");
    // Compared before the number is overwritten: with 41 stored and version 42 the first call
    // returns true and the next false. A first run and an older build return false.
    const bool newer = seenBefore && ReadInt("version") < version;
    Store().SetInt("version", version);
    return newer;
}

}  // namespace dab
