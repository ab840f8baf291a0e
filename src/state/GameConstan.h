// The process-wide player state: persistent keys read and written through the preferences store,
// cached fields loaded when the map opens, and the run-time values of the game being played.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Backend.h"
#include "state/Datas.h"

namespace dab {

enum class BuildType { GooglePlay = 0, Amazon = 1, IOS = 2, Mac = 3, Windows = 4 };
enum class DownloadType { Drive = 0, Dropbox = 1 };

// "GooglePlay", "Amazon", "IOS", "Mac", "Windows": the text stored under "DeviceOS".
std::string_view BuildTypeName(BuildType type);

inline constexpr int kLocationSlots = 40;  // length of every per-location array
inline constexpr int kXpEntries = 63;      // experience table, index 0 to 62
inline constexpr int kHighestLevel = 61;
inline constexpr int kAvatarFlags = 60;
inline constexpr int kBorderFlags = 40;
inline constexpr int kDaubStyles = 22;  // entries of the cloud record's daub list
inline constexpr int kLastDifficultyStep = kDifficultySteps - 1;

// Where the player state reaches the screens above it, which it must not include. A screen sets
// its hook when it is enabled and clears it when it is disabled; an empty hook means "not there".
struct StateHooks {
    // Redraws run by RefreshStuff, in this order.
    std::function<void()> mapScreenLoad;         // the map screen reruns LoadStuff
    std::function<void()> topbarReload;          // the top bar reloads
    std::function<void()> boosterInventory;      // the booster inventory panel rewrites its counts
    std::function<void()> gameBoosterInventory;  // the running game's own booster panel

    // The achievements tracker of the running scene; updates are dropped while it is empty.
    std::function<void(const std::string& achievId, float value)> achievementsTracker;

    // The platform game-services leaderboard score report; empty: only logged (the desktop has
    // no such service).
    std::function<void(int totalBingos)> platformLeaderboardScore;

    // The settings screen's boosters switch; while it is empty LoadStuff sets boostersOn itself.
    std::function<void(bool on)> switchBoosters;

    // The sync popup of the running screen: a cloud record ahead of the local state has arrived.
    std::function<void()> cloudRecordAhead;
};

// Every field of the player state as a plain value, for the headless script.
using StateValue =
    std::variant<int, float, bool, std::string, std::vector<int>, std::vector<bool>, std::vector<float>>;

using LocationFlags = std::array<bool, kLocationSlots>;
using LocationCounts = std::array<int, kLocationSlots>;
using AvatarFlags = std::array<int, kAvatarFlags>;
using BorderFlags = std::array<int, kBorderFlags>;

// Locations 0 and 1 are open from the start.
inline constexpr LocationFlags kStartUnlocked{true, true};

// The player state's fields, grouped by what resets them; each entry is (type, name, value at
// process start). A field is written once, here: the class declares it from this entry,
// ResetToProcessStart and ResetGameTemporaries put its start value back, and Describe lists it.
// (Comments inside the lists are block comments: a line comment would swallow the line break.)

// What this build is (its version and what is new in it), and the device class found at start.
#define DAB_STATE_BUILD_FIELDS(FIELD)                                                      \
    FIELD(BuildType, buildType, BuildType::GooglePlay)                                     \
    FIELD(DownloadType, downloadType, DownloadType::Dropbox)                               \
    FIELD(bool, isTablet, false)      /* set by CheckIfTablet */                           \
    FIELD(bool, isFoldedPhone, false) /* set by IsFoldedPhone */                           \
    FIELD(int, version, 2035)         /* this build, compared with the stored "version" */ \
    FIELD(std::string, updateLog, "-Collectibles! Bug Fixes, New voices, Visual improvements")

// The player's profile and totals, loaded when the map opens.
#define DAB_STATE_PROFILE_FIELDS(FIELD) \
    FIELD(std::string, username, "")    \
    FIELD(int, avatarId, 0)             \
    FIELD(int, avatarBorderId, 0)       \
    FIELD(int, daubId, 0)               \
    FIELD(int, achieveNr, 0)            \
    FIELD(int, totalBingos, 0)          \
    FIELD(int, totalStars, 0)           \
    FIELD(int, totalTickets, 0)         \
    FIELD(int, currentLvl, 1)

// The map and its locations; event bingos that finish each seasonal event.
#define DAB_STATE_PROGRESS_FIELDS(FIELD)                                                           \
    FIELD(int, instantNrTickets, 1) /* cards of the game being set up or played, 1 to 4 */         \
    FIELD(int, openedLocation, 0)   /* the selected map location */                                \
    FIELD(LocationFlags, unlockedLocation, kStartUnlocked)                                         \
    FIELD(LocationCounts, locationStars, {})                                                       \
    FIELD(LocationCounts, locationDifficultyLvls, {}) /* steps 0 to 6 */                           \
    FIELD(int, eventDifficultyLvls, 0) /* step of the seasonal-event games; not loaded at start */ \
    FIELD(AvatarFlags, collectibleAvatars, {})                                                     \
    FIELD(BorderFlags, collectibleBorders, {})                                                     \
    FIELD(int, eventThanksgivingGoal, 30)                                                          \
    FIELD(int, eventHalloweenGoal, 30)                                                             \
    FIELD(int, eventSpringGoal, 30)                                                                \
    FIELD(int, eventChristmasGoal, 10)

// The results of the game being played, paid by the result screen; ResetGameTemporaries zeroes
// them at game setup and after the payout.
#define DAB_STATE_GAME_TEMPORARY_FIELDS(FIELD) \
    FIELD(int, tempCoins, 0)                   \
    FIELD(int, tempGems, 0)                    \
    FIELD(int, tempXp, 0)                      \
    FIELD(int, tempBoosters, 0)                \
    FIELD(int, tempProgress, 0)                \
    FIELD(int, tempPlace, 0)                   \
    FIELD(int, tempNumbers, 0)                 \
    FIELD(bool, tempDoubleXp, false)           \
    FIELD(bool, tempDoubleCoins, false)

// The rest of the run: switches, the cloud record waiting for a choice, and the state between a
// rewarded video and the popup that pays it.
#define DAB_STATE_SESSION_FIELDS(FIELD)                                                                 \
    FIELD(int, tempBingos, 0) /* the bingos of the game being played, kept past the payout */           \
    FIELD(bool, boostersOn, false)                                                                      \
    FIELD(bool, vibrationOn, false)                                                                     \
    FIELD(bool, voiceOn, false)                                                                         \
    FIELD(bool, fullscreenOn, false)                                                                    \
    FIELD(bool, syncAvailable, false) /* the cloud record is ahead and waits for the player's choice */ \
    FIELD(std::optional<UserData>, tempReceivedResult, std::nullopt) /* that cloud record */            \
    FIELD(int, curWeeklyBingoStat, -1) /* last known weekly-leaderboard position, -1 unknown */         \
    FIELD(bool, watchAds, false)                                                                        \
    FIELD(bool, Earn1GemVideo, false)                                                                   \
    FIELD(bool, isGemReward, false)                                                                     \
    FIELD(bool, isHeartReward, false)

#define DAB_STATE_FIELDS(FIELD)            \
    DAB_STATE_BUILD_FIELDS(FIELD)          \
    DAB_STATE_PROFILE_FIELDS(FIELD)        \
    DAB_STATE_PROGRESS_FIELDS(FIELD)       \
    DAB_STATE_GAME_TEMPORARY_FIELDS(FIELD) \
    DAB_STATE_SESSION_FIELDS(FIELD)

// Star progress needed for the third star, per location.
constexpr LocationCounts StarsProgressTable() {
    LocationCounts table{};
    for (int i = 0; i < kLocationSlots; ++i) table[i] = i < 30 ? 300 + 100 * i : 3200 + 200 * (i - 29);
    return table;
}

// REQUIRES: Platform().prefs is set before any operation; Platform().random before the random
// booster grants and the default player name. Platform().backend may be null (never logged in).
class GameConstan {
  public:
    GameConstan() = delete;

#define DAB_DECLARE_STATE_FIELD(type, name, start) static inline type name = start;
    DAB_STATE_FIELDS(DAB_DECLARE_STATE_FIELD)
#undef DAB_DECLARE_STATE_FIELD

    // XP[L] is the experience total at which level L begins (L = 2 to 61); 62 closes the table.
    static constexpr std::array<float, kXpEntries> XP = {
        0,      0,      90,     190,    350,    540,    770,    1040,   1190,   1390,   1600,
        1820,   2050,   2400,   3000,   3500,   4000,   4500,   5000,   5600,   6400,   7200,
        9000,   11000,  13000,  15500,  19000,  22000,  26000,  30000,  35000,  41000,  47000,
        53000,  60000,  70000,  80000,  90000,  100000, 110000, 120000, 130000, 140000, 150000,
        160000, 170000, 180000, 190000, 200000, 210000, 220000, 230000, 240000, 250000, 260000,
        270000, 280000, 290000, 300000, 310000, 320000, 330000, 5000000};
    static constexpr LocationCounts locationStarsProgressMax = StarsProgressTable();

    static inline StateHooks hooks;

    // Puts every field and hook back to its process-start value; the store is left alone.
    static void ResetToProcessStart();

    // Zeroes tempCoins to tempDoubleCoins (not tempBingos): at game setup and after the payout.
    static void ResetGameTemporaries();

    // ---- Reads: the stored integer, 0 when absent; nothing is cached ----
    static int GetCoin();
    static int GetGem();
    static int GetBoostersNr();
    static int GetBoosterTreasure();
    static int GetBoosterDoubleXP();
    static int GetBoosterDoubleCoins();
    static int GetBoosterSingleDaub();
    static int GetBoosterDoubleDaub();
    static int GetBoosterTripleDaub();
    static int GetBoosterInstantWin();
    static int GetCurrent_XP();
    // The level of the stored experience total; totals past the table hold the highest level.
    static int GetCurrent_Lvl();
    static int LevelForExperience(int experience);

    // ---- Mutators: store write, then side effects, then upload ----
    // Sums saturate at the int range rather than wrapping.
    static void AddCoin(int number);
    static void AddGem(int number);
    static void AddBoosterNr(int number);  // floors at 0
    // Each kind floors at 0.
    static void AddBoosterTreasure(int number);
    static void AddBoosterDoubleXP(int number);
    static void AddBoosterDoubleCoins(int number);
    static void AddBoosterSingleDaub(int number);
    static void AddBoosterDoubleDaub(int number);
    static void AddBoosterTripleDaub(int number);
    static void AddBoosterInstantWin(int number);
    // count random kinds, one each: treasure, double-experience or single-daub.
    static void AddBoostersCommon(int count);
    // count random kinds, one each: double-coins or double-daub.
    static void AddBoostersUncommon(int count);
    static void SetCurrent_XP(int number);
    static void AddCurrent_XP(int number);  // raises the level, never lowers it
    static void SetCurrent_Lvl(int number);
    static void AddTotalBingos(int value);
    static void AddTotalTickets(int value);
    static void ChangeDaub(int value);
    static void UnlockDaub(int value);
    static void SetUsername(const std::string& value);
    static void SetAvatar(int value);
    static void SetAvatarBorder(int value);
    static void NewAchievementsUnlocked();

    // ---- Redraws and feeds ----
    static void AchievementsUpdate(const std::string& achievId, float value);
    static void RefreshStuff();
    static void StartVibrate() {}  // vibration has no effect on this platform

    // ---- Top bar rules ----
    // Brings "PlayerBoostersNr" back to the sum of the seven kinds; run before the top bar loads.
    static void ReconcileBoosterTotal();
    // Names the player "Player_" + 0..999 while the name is empty or the input placeholder.
    static void ApplyDefaultPlayerName();

    // ---- Device class, from Platform().device ----
    static float DeviceDiagonalSizeInInches();  // 0 when the dpi is unknown (0 or less)
    // The game setup runs the same test without the log line.
    static void CheckIfTablet(bool logResult = true);
    static bool IsFoldedPhone();

    // ---- Map screen ----
    // The player-state load, with the first-run values; mapTable is the map's location table.
    static void LoadStuff(const DataBase& mapTable);
    // Stores this build's version; true when the player has not seen it before and the map's
    // version-update popup should show.
    static bool CheckVersion();

    // ---- Progress records ----
    static void UnlockLocation(int nr);
    static void UnlockStars(int locationNr, int starsNr);
    static void UnlockStarsProgress(int locationNr, int progress);
    // The location before the first locked one (-1 when location 0 is locked); the last index when
    // every location is unlocked.
    static int GetLatestLocation();
    static void LocationNextLvlDifficulty(int locationNr);
    static void EventNextLvlDifficulty();
    // Stars 0 to 3 that a progress total earns on a location.
    static int StarsForProgress(int locationNr, int progress);
    // Unlocks location n of table when level reaches its unlockLvl, previousStars (the stars of
    // location n - 1, as the caller reads them) is at least 2 and n is still locked. Returns
    // whether it unlocked n now.
    static bool CheckLocationUnlock(const DataBase& table, int n, int level, int previousStars);
    // The check for the location after openedLocation, with its stars from locationStars: the
    // result screen passes GetCurrent_Lvl(), the level-up popup the new level.
    static bool CheckNextLocationUnlock(const DataBase& table, int level);

    // ---- Cloud record and statistics; each does nothing while logged out ----
    static void PlayfabSendUserData(const std::string& dataName, const std::string& value);
    // Each uploads its list entry whole.
    static void SaveLocationToPlayfab();
    static void SaveUnlockedDaubsToPlayfab();
    static void SaveUnlockedAvatarsToPlayfab();
    static void SaveUnlockedBordersToPlayfab();
    static void SaveAchieveToPlayfab();
    // The backend display name, then the "Username" entry.
    static void ChangeActualPlayfabUsername(const std::string& newUsername);
    // Keeps the local progress: uploads every single-value entry (the lists are current already).
    static void ReplaceAllCloudData();
    static void FailureCallback(const BackendError& error);

    // ---- The cloud record coming back ----
    // Requests the whole record; the answer goes to OnDataReceived.
    static void PlayfabReceiveUserData();
    // Keeps a record that is ahead in tempReceivedResult and sets syncAvailable.
    static void OnDataReceived(const UserData& receivedResult);
    // Ahead: a higher level, else more bingos, else more cards played than here. Values that are
    // no whole number in the int range never count.
    static bool DataOnServerIsBetter(const UserData& receivedResult);
    // Writes tempReceivedResult over the local state and redraws; entries the record lacks are
    // uploaded from here. The record is untrusted: a value that is no whole number is skipped
    // (the local one kept) and logged, values are clamped to what the game can hold, list
    // elements past the local lists are ignored, and locations 0 and 1 never lock. The caller
    // reloads the scene.
    static void SyncData();
    static void GetLocationFromPlayfab();
    static void GetUnlockedDaubsFromPlayfab();
    static void GetUnlockedAvatarsFromPlayfab();
    static void GetUnlockedBordersFromPlayfab();
    static void GetAchieveFromPlayfab();
    // A cloud value as a whole number in the int range; none (and a log line) otherwise.
    static std::optional<int> ParseCloudInt(const std::string& entry, const std::string& value);

    // Today's date of the platform's wall clock in the device's short format ("M/d/yyyy"); the
    // epoch's date when there is no clock.
    static std::string ShortDateToday();

    // Every field and read by name, in table order, then the reads.
    static std::vector<std::pair<std::string, StateValue>> Describe();
};

}  // namespace dab
