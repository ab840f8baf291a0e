// The player state's operations: reads and mutators over the preferences store, the redraw and
// achievement hooks, the cloud uploads, the player-state load and the progress records.
#include "state/GameConstan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/WallClock.h"

namespace dab {
namespace {

constexpr std::string_view kBoosterKinds[] = {"BoosterTreasure",   "BoosterDoubleXP",   "BoosterDoubleCoins",
                                              "BoosterSingleDaub", "BoosterDoubleDaub", "BoosterTripleDaub",
                                              "BoosterInstantWin"};

constexpr std::string_view kNamePlaceholder = "Type Name Here...";

Prefs& Store() { return *Platform().prefs; }

int ReadInt(std::string_view key) { return Store().GetInt(key, 0); }

std::string Key(std::string_view prefix, int index) { return std::string(prefix) + std::to_string(index); }

// Stored totals come back from disk and the cloud unchecked; clamping keeps a sum from wrapping
// to the other end of the range.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool LoggedIn() {
    const Backend* backend = Platform().backend;
    return backend != nullptr && backend->IsLoggedIn();
}

void SendUserData(const UserData& entries) {
    if (!LoggedIn()) return;
    Platform().backend->UpdateUserData(
        entries, [] {}, GameConstan::FailureCallback);
}

void SendStatistic(const std::string& name, int value) {
    if (!LoggedIn()) return;
    Platform().backend->UpdateStatistic(name, value, OnStatisticsUpdated, GameConstan::FailureCallback);
}

void UploadInt(const std::string& entry, int value) {
    GameConstan::PlayfabSendUserData(entry, std::to_string(value));
}

// A counter that never goes below 0: write, redraw, upload under the key's own name.
void AddFlooredCount(std::string_view key, int number) {
    const int value = std::max(0, SaturatingAdd(ReadInt(key), number));
    Store().SetInt(key, value);
    GameConstan::RefreshStuff();
    UploadInt(std::string(key), value);
}

void FeedAchievements(int firstId, int lastId, float value) {
    for (int id = firstId; id <= lastId; ++id) GameConstan::AchievementsUpdate(std::to_string(id), value);
}

bool ValidLocation(int nr, std::string_view operation) {
    if (nr >= 0 && nr < kLocationSlots) return true;
    LogWarning(std::string(operation) + ": location " + std::to_string(nr) + " is outside 0 to " +
               std::to_string(kLocationSlots - 1));
    return false;
}

// Steps run 0 to 6 and wrap; a stored step outside that range starts over at 0.
int NextDifficultyStep(int step) {
    const int next = step + 1;
    return (next < 0 || next > kLastDifficultyStep) ? 0 : next;
}

void WriteIfAbsent(std::string_view key, int value) {
    if (!Store().HasKey(key)) Store().SetInt(key, value);
}

template <class T, std::size_t N>
std::vector<T> ToVector(const std::array<T, N>& values) {
    return std::vector<T>(values.begin(), values.end());
}

// The device's short date ("M/d/yyyy") of the wall clock; the epoch's date when there is none.
std::string LocalShortDate() {
    const CivilTime local = Platform().wallClock ? Platform().wallClock->LocalCivil() : CivilTime{};
    return std::to_string(local.month) + "/" + std::to_string(local.day) + "/" + std::to_string(local.year);
}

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
    GameConstan::avatarBorderId = ReadInt("AvatarBorderId");
    GameConstan::avatarId = ReadInt("AvatarId");
    GameConstan::totalBingos = ReadInt("TotalBingos");
    GameConstan::totalStars = ReadInt("TotalStars");
    GameConstan::totalTickets = ReadInt("TotalTickets");
    GameConstan::daubId = ReadInt("DaubId");
}

void LoadBoostersSwitch() {
    const bool on = !(Store().HasKey("BoostersOn") && ReadInt("BoostersOn") != 1);
    if (auto switchBoosters = GameConstan::hooks.switchBoosters) {
        switchBoosters(on);
    } else {
        GameConstan::boostersOn = on;
    }
}

void StoreStartDate() {
    if (Store().HasKey("StartDate")) return;
    const std::string today = GameConstan::ShortDateToday();
    Store().SetString("StartDate", today);
    GameConstan::PlayfabSendUserData("StartDate", today);
}

void CheckMapUnlocks(const DataBase& mapTable) {
    const int slots = std::min<int>(static_cast<int>(mapTable.datas.size()), kLocationSlots);
    for (int n = 2; n < slots; ++n) {
        GameConstan::CheckLocationUnlock(mapTable, n, GameConstan::currentLvl,
                                         ReadInt(Key("LocationStars_", n - 1)));
    }
}

void LoadSoundSwitches() {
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
    WriteIfAbsent("MultipleTicketDisplaySetting", stacked ? 1 : 2);
}

struct ScreenSides {
    int longSide;
    int shortSide;
};

ScreenSides Sides() {
    const Device& device = Platform().device;
    return {std::max(device.screenWidth, device.screenHeight),
            std::min(device.screenWidth, device.screenHeight)};
}

// long ÷ short in whole numbers; 0 for a screen without a size, which is no tablet and no fold.
int SideRatio() {
    const ScreenSides sides = Sides();
    return sides.shortSide > 0 ? sides.longSide / sides.shortSide : 0;
}

std::string DescribeReceivedResult() {
    if (!GameConstan::tempReceivedResult) return "";
    std::string text;
    for (const auto& [entry, value] : *GameConstan::tempReceivedResult) {
        if (!text.empty()) text += "; ";
        text += entry + "=" + value;
    }
    return text;
}

std::array<int, kLocationSlots> StarsProgressTable() {
    std::array<int, kLocationSlots> table{};
    for (int i = 0; i < kLocationSlots; ++i) table[i] = i < 30 ? 300 + 100 * i : 3200 + 200 * (i - 29);
    return table;
}

}  // namespace

// Every field is given its process-start value by ResetToProcessStart, run once below.
BuildType GameConstan::buildType;
DownloadType GameConstan::downloadType;
bool GameConstan::isTablet;
bool GameConstan::isFoldedPhone;
int GameConstan::version;
std::string GameConstan::updateLog;
std::string GameConstan::username;
int GameConstan::avatarId;
int GameConstan::avatarBorderId;
int GameConstan::daubId;
int GameConstan::achieveNr;
int GameConstan::totalBingos;
int GameConstan::totalStars;
int GameConstan::totalTickets;
int GameConstan::currentLvl;
int GameConstan::instantNrTickets;
int GameConstan::openedLocation;
std::array<bool, kLocationSlots> GameConstan::unlockedLocation;
std::array<int, kLocationSlots> GameConstan::locationStars;
const std::array<int, kLocationSlots> GameConstan::locationStarsProgressMax = StarsProgressTable();
std::array<int, kLocationSlots> GameConstan::locationDifficultyLvls;
int GameConstan::eventDifficultyLvls;
std::array<int, kAvatarFlags> GameConstan::collectibleAvatars;
std::array<int, kBorderFlags> GameConstan::collectibleBorders;
int GameConstan::eventThanksgivingGoal;
int GameConstan::eventHalloweenGoal;
int GameConstan::eventSpringGoal;
int GameConstan::eventChristmasGoal;
int GameConstan::tempCoins;
int GameConstan::tempGems;
int GameConstan::tempXp;
int GameConstan::tempBoosters;
int GameConstan::tempProgress;
int GameConstan::tempPlace;
int GameConstan::tempNumbers;
int GameConstan::tempBingos;
bool GameConstan::tempDoubleXp;
bool GameConstan::tempDoubleCoins;
bool GameConstan::boostersOn;
bool GameConstan::vibrationOn;
bool GameConstan::voiceOn;
bool GameConstan::fullscreenOn;
bool GameConstan::syncAvailable;
std::optional<UserData> GameConstan::tempReceivedResult;
int GameConstan::curWeeklyBingoStat;
bool GameConstan::watchAds;
bool GameConstan::Earn1GemVideo;
bool GameConstan::isGemReward;
bool GameConstan::isHeartReward;
StateHooks GameConstan::hooks;

namespace {
// Defined after the fields, so they exist when it runs.
[[maybe_unused]] const bool kStartValuesSet = (GameConstan::ResetToProcessStart(), true);
const ProcessWide kPlayerState(GameConstan::ResetToProcessStart);
}  // namespace

std::string_view BuildTypeName(BuildType type) {
    switch (type) {
        case BuildType::GooglePlay:
            return "GooglePlay";
        case BuildType::Amazon:
            return "Amazon";
        case BuildType::IOS:
            return "IOS";
        case BuildType::Mac:
            return "Mac";
        case BuildType::Windows:
            return "Windows";
    }
    return "GooglePlay";
}

void GameConstan::ResetToProcessStart() {
    buildType = BuildType::GooglePlay;
    downloadType = DownloadType::Dropbox;
    isTablet = false;
    isFoldedPhone = false;
    version = 2035;
    updateLog = "-Collectibles! Bug Fixes, New voices, Visual improvements";
    username.clear();
    avatarId = avatarBorderId = daubId = achieveNr = 0;
    totalBingos = totalStars = totalTickets = 0;
    currentLvl = 1;
    instantNrTickets = 1;
    openedLocation = 0;
    unlockedLocation = {};
    unlockedLocation[0] = unlockedLocation[1] = true;
    locationStars = {};
    locationDifficultyLvls = {};
    eventDifficultyLvls = 0;
    collectibleAvatars = {};
    collectibleBorders = {};
    eventThanksgivingGoal = eventHalloweenGoal = eventSpringGoal = 30;
    eventChristmasGoal = 10;
    ResetGameTemporaries();
    tempBingos = 0;
    boostersOn = vibrationOn = voiceOn = fullscreenOn = syncAvailable = false;
    tempReceivedResult.reset();
    curWeeklyBingoStat = -1;
    watchAds = Earn1GemVideo = isGemReward = isHeartReward = false;
    hooks = {};
}

void GameConstan::ResetGameTemporaries() {
    tempCoins = tempGems = tempXp = tempBoosters = tempProgress = tempPlace = tempNumbers = 0;
    tempDoubleXp = tempDoubleCoins = false;
}

// ---- Reads ----

int GameConstan::GetCoin() { return ReadInt("PlayerCoins"); }
int GameConstan::GetGem() { return ReadInt("PlayerGems1"); }
int GameConstan::GetBoostersNr() { return ReadInt("PlayerBoostersNr"); }
int GameConstan::GetBoosterTreasure() { return ReadInt("BoosterTreasure"); }
int GameConstan::GetBoosterDoubleXP() { return ReadInt("BoosterDoubleXP"); }
int GameConstan::GetBoosterDoubleCoins() { return ReadInt("BoosterDoubleCoins"); }
int GameConstan::GetBoosterSingleDaub() { return ReadInt("BoosterSingleDaub"); }
int GameConstan::GetBoosterDoubleDaub() { return ReadInt("BoosterDoubleDaub"); }
int GameConstan::GetBoosterTripleDaub() { return ReadInt("BoosterTripleDaub"); }
int GameConstan::GetBoosterInstantWin() { return ReadInt("BoosterInstantWin"); }
int GameConstan::GetCurrent_XP() { return ReadInt("CurrentXP"); }
int GameConstan::GetCurrent_Lvl() { return LevelForExperience(GetCurrent_XP()); }

int GameConstan::LevelForExperience(int experience) {
    for (int k = 2; k < kXpEntries; ++k) {
        if (XP[k] > static_cast<float>(experience)) return k - 1;
    }
    // Past the closing entry the table has no threshold left: the player stays at the top.
    return kHighestLevel;
}

// ---- Mutators ----

void GameConstan::AddCoin(int number) {
    const int coins = SaturatingAdd(GetCoin(), number);
    Store().SetInt("PlayerCoins", coins);
    if (number > 0) FeedAchievements(8, 12, static_cast<float>(number));
    RefreshStuff();
    UploadInt("Coins", coins);
}

void GameConstan::AddGem(int number) {
    const int gems = SaturatingAdd(GetGem(), number);
    Store().SetInt("PlayerGems1", gems);
    RefreshStuff();
    UploadInt("Credits", gems);
}

void GameConstan::AddBoosterNr(int number) { AddFlooredCount("PlayerBoostersNr", number); }
void GameConstan::AddBoosterTreasure(int number) { AddFlooredCount("BoosterTreasure", number); }
void GameConstan::AddBoosterDoubleXP(int number) { AddFlooredCount("BoosterDoubleXP", number); }
void GameConstan::AddBoosterDoubleCoins(int number) { AddFlooredCount("BoosterDoubleCoins", number); }
void GameConstan::AddBoosterSingleDaub(int number) { AddFlooredCount("BoosterSingleDaub", number); }
void GameConstan::AddBoosterDoubleDaub(int number) { AddFlooredCount("BoosterDoubleDaub", number); }
void GameConstan::AddBoosterTripleDaub(int number) { AddFlooredCount("BoosterTripleDaub", number); }
void GameConstan::AddBoosterInstantWin(int number) { AddFlooredCount("BoosterInstantWin", number); }

void GameConstan::AddBoostersCommon(int count) {
    for (int i = 0; i < count; ++i) {
        switch (Platform().random->Draw(1, 4)) {
            case 1:
                AddBoosterDoubleXP(1);
                break;
            case 2:
                AddBoosterSingleDaub(1);
                break;
            default:
                AddBoosterTreasure(1);
                break;
        }
    }
}

void GameConstan::AddBoostersUncommon(int count) {
    for (int i = 0; i < count; ++i) {
        if (Platform().random->Draw(1, 3) == 1) {
            AddBoosterDoubleCoins(1);
        } else {
            AddBoosterDoubleDaub(1);
        }
    }
}

void GameConstan::SetCurrent_XP(int number) { Store().SetInt("CurrentXP", number); }

void GameConstan::AddCurrent_XP(int number) {
    const int total = SaturatingAdd(GetCurrent_XP(), number);
    SetCurrent_XP(total);
    const int level = GetCurrent_Lvl();
    if (currentLvl < level) SetCurrent_Lvl(level);
    RefreshStuff();
    UploadInt("Current_XP", total);
}

void GameConstan::SetCurrent_Lvl(int number) {
    currentLvl = number;
    Store().SetInt("CurrentLvl", number);
    RefreshStuff();
    UploadInt("Current_Lvl", number);
}

void GameConstan::AddTotalBingos(int value) {
    totalBingos = SaturatingAdd(totalBingos, value);
    Store().SetInt("TotalBingos", totalBingos);
    if (value > 0) FeedAchievements(1, 7, static_cast<float>(value));
    if (auto report = hooks.platformLeaderboardScore) report(totalBingos);
    SendStatistic("All Time Bingos", totalBingos);
    UploadInt("TotalBingos", totalBingos);
    SendStatistic("Daily Bingos", value);
}

void GameConstan::AddTotalTickets(int value) {
    totalTickets = SaturatingAdd(totalTickets, value);
    Store().SetInt("TotalTickets", totalTickets);
    FeedAchievements(13, 20, static_cast<float>(value));
    UploadInt("TotalTickets", totalTickets);
}

void GameConstan::ChangeDaub(int value) {
    daubId = value;
    Store().SetInt("DaubId", value);
    UploadInt("DaubId", value);
}

void GameConstan::UnlockDaub(int value) {
    daubId = value;
    Store().SetInt("DaubId", value);
    Store().SetInt(Key("DaubUnlocked_", value), 1);
    UploadInt("DaubId", value);
    SaveUnlockedDaubsToPlayfab();
}

void GameConstan::SetUsername(const std::string& value) {
    username = value;
    Store().SetString("Username", value);
    if (LoggedIn())
        Platform().backend->UpdateDisplayName(
            value, [] {}, FailureCallback);
    PlayfabSendUserData("Username", value);
}

void GameConstan::SetAvatar(int value) {
    avatarId = value;
    Store().SetInt("AvatarId", value);
    if (auto reload = hooks.topbarReload) reload();
    UploadInt("AvatarId", value);
}

void GameConstan::SetAvatarBorder(int value) {
    avatarBorderId = value;
    Store().SetInt("AvatarBorderId", value);
    UploadInt("AvatarBorderId", value);
}

void GameConstan::NewAchievementsUnlocked() {
    achieveNr = SaturatingAdd(achieveNr, 1);
    Store().SetInt("AchieveNr", achieveNr);
    UploadInt("AchieveNr", achieveNr);
}

// ---- Redraws and feeds ----

void GameConstan::AchievementsUpdate(const std::string& achievId, float value) {
    if (auto tracker = hooks.achievementsTracker) tracker(achievId, value);
}

void GameConstan::RefreshStuff() {
    // Copies, so a hook that clears itself (its screen closed) does not pull the rug from under us.
    const StateHooks current = hooks;
    if (current.mapScreenLoad) current.mapScreenLoad();
    if (current.topbarReload) current.topbarReload();
    if (current.boosterInventory) current.boosterInventory();
    if (current.gameBoosterInventory) current.gameBoosterInventory();
}

// ---- Top bar rules ----

void GameConstan::ReconcileBoosterTotal() {
    const int total = GetBoostersNr();
    int kinds = 0;
    for (std::string_view key : kBoosterKinds) kinds = SaturatingAdd(kinds, ReadInt(key));
    if (kinds < total) {
        AddBoostersCommon(total - kinds);
    } else if (total < kinds) {
        AddBoosterNr(kinds - total);
    }
}

void GameConstan::ApplyDefaultPlayerName() {
    if (!username.empty() && username != kNamePlaceholder) return;
    SetUsername("Player_" + std::to_string(Platform().random->Draw(0, 1000)));
}

// ---- Device class ----

float GameConstan::DeviceDiagonalSizeInInches() {
    const Device& device = Platform().device;
    if (device.dpi <= 0.0f) return 0.0f;
    const float width = static_cast<float>(device.screenWidth) / device.dpi;
    const float height = static_cast<float>(device.screenHeight) / device.dpi;
    return std::sqrt(width * width + height * height);
}

void GameConstan::CheckIfTablet(bool logResult) {
    const int ratio = SideRatio();
    bool tablet = ratio > 0 && DeviceDiagonalSizeInInches() > 6.5f && ratio < 2;
    const std::string& model = Platform().device.model;
    if (buildType == BuildType::IOS && !model.starts_with("iPhone") && model.starts_with("iPad"))
        tablet = true;
    isTablet = tablet;
    if (logResult) Log(std::string("GameConstan.isTablet = ") + (tablet ? "True" : "False"));
}

bool GameConstan::IsFoldedPhone() {
    if (SideRatio() != 1 || buildType != BuildType::GooglePlay) return false;
    isFoldedPhone = true;
    return true;
}

// ---- Map screen ----

void GameConstan::LoadStuff(const DataBase& mapTable) {
    if (!Store().HasKey("InitialValues")) {
        WriteFirstRunValues();
    } else {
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
    if (auto request = hooks.requestCloudRecord) request();
    if (buildType != BuildType::Mac) CheckIfTablet();
    StoreTicketDisplaySetting();
    WriteIfAbsent("voiceNr", 1);
}

bool GameConstan::CheckVersion() {
    const bool seenBefore = Store().HasKey("version");
    const bool newer = seenBefore && ReadInt("version") < version;
    Store().SetInt("version", version);
    return newer;
}

// ---- Progress records ----

void GameConstan::UnlockLocation(int nr) {
    if (!ValidLocation(nr, "UnlockLocation")) return;
    Store().SetInt(Key("UnlockedLocation_", nr), 1);
    unlockedLocation[nr] = true;
    SaveLocationToPlayfab();
}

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
    AchievementsUpdate(std::to_string(2 * locationNr + 19), static_cast<float>(starsNr));
    AchievementsUpdate(std::to_string(2 * locationNr + 20), static_cast<float>(starsNr));
    UploadInt("TotalStars", totalStars);
    SaveLocationToPlayfab();
}

void GameConstan::UnlockStarsProgress(int locationNr, int progress) {
    if (!ValidLocation(locationNr, "UnlockStarsProgress")) return;
    const std::string key = Key("LocationStarsProgress_", locationNr);
    Store().SetInt(key, SaturatingAdd(ReadInt(key), progress));
    SaveLocationToPlayfab();
}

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
    if (level < table.datas[n].unlockLvl || previousStars < 2 || unlockedLocation[n]) return false;
    UnlockLocation(n);
    return true;
}

bool GameConstan::CheckNextLocationUnlock(const DataBase& table, int level) {
    if (openedLocation < 0 || openedLocation >= kLocationSlots) return false;
    return CheckLocationUnlock(table, openedLocation + 1, level, locationStars[openedLocation]);
}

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

std::string GameConstan::ShortDateToday() {
    if (auto source = hooks.shortDate) return source();
    return LocalShortDate();
}

// ---- Description ----

std::vector<std::pair<std::string, StateValue>> GameConstan::Describe() {
    return {
        {"buildType", std::string(BuildTypeName(buildType))},
        {"downloadType", std::string(downloadType == DownloadType::Drive ? "Drive" : "Dropbox")},
        {"isTablet", isTablet},
        {"isFoldedPhone", isFoldedPhone},
        {"version", version},
        {"updateLog", updateLog},
        {"username", username},
        {"avatarId", avatarId},
        {"avatarBorderId", avatarBorderId},
        {"daubId", daubId},
        {"achieveNr", achieveNr},
        {"totalBingos", totalBingos},
        {"totalStars", totalStars},
        {"totalTickets", totalTickets},
        {"currentLvl", currentLvl},
        {"XP", ToVector(XP)},
        {"instantNrTickets", instantNrTickets},
        {"openedLocation", openedLocation},
        {"unlockedLocation", ToVector(unlockedLocation)},
        {"locationStars", ToVector(locationStars)},
        {"locationStarsProgressMax", ToVector(locationStarsProgressMax)},
        {"locationDifficultyLvls", ToVector(locationDifficultyLvls)},
        {"eventDifficultyLvls", eventDifficultyLvls},
        {"collectibleAvatars", ToVector(collectibleAvatars)},
        {"collectibleBorders", ToVector(collectibleBorders)},
        {"eventThanksgivingGoal", eventThanksgivingGoal},
        {"eventHalloweenGoal", eventHalloweenGoal},
        {"eventSpringGoal", eventSpringGoal},
        {"eventChristmasGoal", eventChristmasGoal},
        {"tempCoins", tempCoins},
        {"tempGems", tempGems},
        {"tempXp", tempXp},
        {"tempBoosters", tempBoosters},
        {"tempProgress", tempProgress},
        {"tempPlace", tempPlace},
        {"tempNumbers", tempNumbers},
        {"tempBingos", tempBingos},
        {"tempDoubleXp", tempDoubleXp},
        {"tempDoubleCoins", tempDoubleCoins},
        {"boostersOn", boostersOn},
        {"vibrationOn", vibrationOn},
        {"voiceOn", voiceOn},
        {"fullscreenOn", fullscreenOn},
        {"syncAvailable", syncAvailable},
        {"tempReceivedResult", DescribeReceivedResult()},
        {"curWeeklyBingoStat", curWeeklyBingoStat},
        {"watchAds", watchAds},
        {"Earn1GemVideo", Earn1GemVideo},
        {"isGemReward", isGemReward},
        {"isHeartReward", isHeartReward},
        {"GetCoin", GetCoin()},
        {"GetGem", GetGem()},
        {"GetBoostersNr", GetBoostersNr()},
        {"GetBoosterTreasure", GetBoosterTreasure()},
        {"GetBoosterDoubleXP", GetBoosterDoubleXP()},
        {"GetBoosterDoubleCoins", GetBoosterDoubleCoins()},
        {"GetBoosterSingleDaub", GetBoosterSingleDaub()},
        {"GetBoosterDoubleDaub", GetBoosterDoubleDaub()},
        {"GetBoosterTripleDaub", GetBoosterTripleDaub()},
        {"GetBoosterInstantWin", GetBoosterInstantWin()},
        {"GetCurrent_XP", GetCurrent_XP()},
        {"GetCurrent_Lvl", GetCurrent_Lvl()},
    };
}

}  // namespace dab
