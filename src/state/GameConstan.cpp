// The player state's fields, their reset and description, the reads and mutators over the
// preferences store, the redraw and achievement hooks and the top bar's rules.
#include "state/GameConstan.h"

#include "platform/ProcessState.h"
#include "platform/Random.h"
#include "platform/WallClock.h"
#include "state/PlayerStore.h"

namespace dab {
using namespace store;
namespace {

// Store keys of the kinds that ReconcileBoosterTotal sums. "PlayerBoostersNr" is left out because
// it is the total they are compared with.
constexpr std::string_view kBoosterKinds[] = {"BoosterTreasure",   "BoosterDoubleXP",   "BoosterDoubleCoins",
                                              "BoosterSingleDaub", "BoosterDoubleDaub", "BoosterTripleDaub",
                                              "BoosterInstantWin"};

// A stored name equal to this counts as no name in ApplyDefaultPlayerName.
constexpr std::string_view kNamePlaceholder = "Type Name Here...";

// A counter that never goes below 0: write, redraw, upload under the key's own name.
void AddFlooredCount(std::string_view key, int number) {
    // With 2 stored, adding -5 gives -3 and stores 0. The sum saturates first, so a huge grant
    // stays at the int limit instead of wrapping negative and being floored to 0.
    const int value = std::max(0, SaturatingAdd(ReadInt(key), number));
    Store().SetInt(key, value);
    // Runs after the write, so the screens' redraws read the new count.
    GameConstan::RefreshStuff();
    UploadInt(std::string(key), value);
}

// Both ids are included, and each achievement in the range gets the same value.
void FeedAchievements(int firstId, int lastId, float value) {
    for (int id = firstId; id <= lastId; ++id) GameConstan::AchievementsUpdate(std::to_string(id), value);
}

// Each field's type as a plain value of the description.
StateValue Described(int value) { return value; }
StateValue Described(bool value) { return value; }
StateValue Described(const std::string& value) { return value; }
// Enums are described by their text, copied into a string because StateValue has no string_view
// alternative.
StateValue Described(BuildType value) { return std::string(BuildTypeName(value)); }
StateValue Described(DownloadType value) {
    return std::string(value == DownloadType::Drive ? "Drive" : "Dropbox");
}
// Gives the vector of the same element type, so flags stay bools and counts stay ints. An element
// type without a matching vector in StateValue does not compile.
template <class T, std::size_t N>
StateValue Described(const std::array<T, N>& values) {
    return std::vector<T>(values.begin(), values.end());
}
// Flattens the record to text such as "a=1; b=2", and gives an empty string when no record is
// waiting.
StateValue Described(const std::optional<UserData>& received) {
    if (!received) return std::string();
    std::string text;
    for (const auto& [entry, value] : *received) {
        if (!text.empty()) text += "; ";
        text += entry + "=" + value;
    }
    return text;
}

}  // namespace

const ProcessWide kPlayerState(GameConstan::ResetToProcessStart);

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

// The field lists expand to one assignment per field, so a field added to a list is reset here
// without further edits. The store is not touched.
void GameConstan::ResetToProcessStart() {
// Stays defined past this function because ResetGameTemporaries expands it too; it is undefined
// right after that.
#define DAB_RESET_STATE_FIELD(type, name, start) name = start;
    DAB_STATE_BUILD_FIELDS(DAB_RESET_STATE_FIELD)
    DAB_STATE_PROFILE_FIELDS(DAB_RESET_STATE_FIELD)
    DAB_STATE_PROGRESS_FIELDS(DAB_RESET_STATE_FIELD)
    DAB_STATE_SESSION_FIELDS(DAB_RESET_STATE_FIELD)
    ResetGameTemporaries();
    // Drops the screens' callbacks as well; a screen still in use has to set its hooks again.
    hooks = {};
}

void GameConstan::ResetGameTemporaries() { DAB_STATE_GAME_TEMPORARY_FIELDS(DAB_RESET_STATE_FIELD) }
#undef DAB_RESET_STATE_FIELD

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
    // Starts at 2 because level 1 has no threshold. The first entry above the total ends the
    // search: 200 passes 90 and 190 but not 350 at k = 4, so the level is 3. A total equal to a
    // threshold already counts as that level.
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
    // Only gains count for the achievements; spending passes a negative number and is not fed.
    if (number > 0) FeedAchievements(8, 12, static_cast<float>(number));
    RefreshStuff();
    // The uploaded entry is called "Coins" while the local key is "PlayerCoins"; AddGem likewise
    // uploads "PlayerGems1" as "Credits". The two names are not interchangeable.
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

// Raises only the counts of the kinds and leaves "PlayerBoostersNr" alone. Each grant is a full
// mutator call, so a count of 3 writes, redraws and uploads three times; zero or a negative count
// grants nothing.
void GameConstan::AddBoostersCommon(int count) {
    for (int i = 0; i < count; ++i) {
        switch (Platform().random->Draw(1, 4)) {
            case 1:
                AddBoosterDoubleXP(1);
                break;
            case 2:
                AddBoosterSingleDaub(1);
                break;
            // Treasure takes every draw other than 1 and 2.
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

// Writes the total and nothing else: the level, redraw and upload are left to AddCurrent_XP.
void GameConstan::SetCurrent_XP(int number) { Store().SetInt("CurrentXP", number); }

void GameConstan::AddCurrent_XP(int number) {
    const int total = SaturatingAdd(GetCurrent_XP(), number);
    SetCurrent_XP(total);
    // Read after the write above, because GetCurrent_Lvl works from the stored total. With
    // currentLvl 2 and 120 stored, adding 100 gives 220, which is level 3, so the level is raised.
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
    // Adds to the cached field, not to a fresh read of the store. The cached totals must be loaded
    // before this runs, or the write replaces the stored total with a sum that started from 0.
    // AddTotalTickets and NewAchievementsUnlocked work the same way.
    totalBingos = SaturatingAdd(totalBingos, value);
    Store().SetInt("TotalBingos", totalBingos);
    if (value > 0) FeedAchievements(1, 7, static_cast<float>(value));
    // Calls a copy of the hook, so the callback stays alive even if it clears the hook while
    // running.
    if (auto report = hooks.platformLeaderboardScore) {
        report(totalBingos);
    } else {
        // The platform's game-services leaderboard has no desktop counterpart.
        Log("SendGoogleIosScores: no game-services account here; " + std::to_string(totalBingos) +
            " not reported");
    }
    SendStatistic("All Time Bingos", totalBingos);
    UploadInt("TotalBingos", totalBingos);
    // The daily statistic is sent this call's amount, while the all-time one above is sent the new
    // total.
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

// Unlocking also selects the style: it becomes the current daub, in memory and in the store,
// besides getting its own unlocked flag.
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
    // The backend may be null while nobody has logged in, so it is only touched behind this check.
    // The local name is already stored by then and is kept when the backend call fails.
    if (LoggedIn())
        Platform().backend->UpdateDisplayName(
            value, [] {}, FailureCallback);
    PlayfabSendUserData("Username", value);
}

void GameConstan::SetAvatar(int value) {
    avatarId = value;
    Store().SetInt("AvatarId", value);
    // Reloads only the top bar instead of running every redraw as RefreshStuff does.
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
    // Without a tracker the update is lost, not queued for later.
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

// Once a random name is stored, later calls return at the check, so the name stays the same.
void GameConstan::ApplyDefaultPlayerName() {
    if (!username.empty() && username != kNamePlaceholder) return;
    SetUsername("Player_" + std::to_string(Platform().random->Draw(0, 1000)));
}

std::string GameConstan::ShortDateToday() {
    const CivilTime local = Platform().wallClock ? Platform().wallClock->LocalCivil() : CivilTime{};
    // Numbers are not padded with zeros: the third of July 2024 reads "7/3/2024".
    return std::to_string(local.month) + "/" + std::to_string(local.day) + "/" + std::to_string(local.year);
}

// ---- Description ----

std::vector<std::pair<std::string, StateValue>> GameConstan::Describe() {
    // The field lists supply each name and its current value. XP and locationStarsProgressMax are
    // constants outside those lists, so they are added by hand.
    std::vector<std::pair<std::string, StateValue>> fields = {
#define DAB_DESCRIBE_STATE_FIELD(type, name, start) {#name, Described(name)},
        DAB_STATE_FIELDS(DAB_DESCRIBE_STATE_FIELD)
#undef DAB_DESCRIBE_STATE_FIELD
            {"XP", Described(XP)},
        {"locationStarsProgressMax", Described(locationStarsProgressMax)},
    };
    // The reads, as the screens see them.
    const std::pair<const char*, int (*)()> reads[] = {
        {"GetCoin", GetCoin},
        {"GetGem", GetGem},
        {"GetBoostersNr", GetBoostersNr},
        {"GetBoosterTreasure", GetBoosterTreasure},
        {"GetBoosterDoubleXP", GetBoosterDoubleXP},
        {"GetBoosterDoubleCoins", GetBoosterDoubleCoins},
        {"GetBoosterSingleDaub", GetBoosterSingleDaub},
        {"GetBoosterDoubleDaub", GetBoosterDoubleDaub},
        {"GetBoosterTripleDaub", GetBoosterTripleDaub},
        {"GetBoosterInstantWin", GetBoosterInstantWin},
        {"GetCurrent_XP", GetCurrent_XP},
        {"GetCurrent_Lvl", GetCurrent_Lvl},
    };
    // Calls each read now, so these values come from the store and may differ from cached fields
    // such as currentLvl.
    for (const auto& [name, read] : reads) fields.emplace_back(name, read());
    return fields;
}

}  // namespace dab
