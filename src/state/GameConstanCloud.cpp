// The player state's cloud record: every upload does nothing while logged out; the record that
// comes back is untrusted data, parsed strictly and clamped before it reaches the store.
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/DataFile.h"
#include "state/GameConstan.h"
#include "state/PlayerStore.h"

namespace dab {
using namespace store;
namespace {

// Copies the player state between the local store and the backend's user record, whose entries are
// all text. Uploads turn stored or cached values into numbers and JSON lists. On the way back,
// PlayfabReceiveUserData asks for the record, OnDataReceived keeps it in tempReceivedResult if it
// is ahead of the local state, and SyncData applies it and rereads the cached fields from the
// store. An entry the record lacks goes the other way, from local to cloud. The Get methods read
// the kept record too, so they do nothing until there is one.
constexpr int kAchieveEntries = 50;
constexpr int kMaxInt = std::numeric_limits<int>::max();

// One single-value entry of the record: its local key and the range the game can hold.
struct CloudInt {
    // The cloud name and the local name can differ: "Current_XP" is stored as "CurrentXP" and
    // "Credits" as "PlayerGems1". Swapping the two would read and write the wrong entries.
    const char* entry;
    const char* key;
    // A table row with just two names takes these defaults, so a negative cloud value becomes 0
    // and there is no upper limit below the int range.
    int low = 0;
    int high = kMaxInt;
};

// In the order the record is applied; the two text entries sit between them (see SyncData).
constexpr CloudInt kProgressInts[] = {
    {"Current_XP", "CurrentXP"},    {"Current_Lvl", "CurrentLvl", 1, kHighestLevel},
    {"TotalBingos", "TotalBingos"}, {"TotalTickets", "TotalTickets"},
    {"Coins", "PlayerCoins"},       {"Credits", "PlayerGems1"},
};
constexpr CloudInt kBoosterInts[] = {
    {"PlayerBoostersNr", "PlayerBoostersNr"},   {"BoosterTripleDaub", "BoosterTripleDaub"},
    {"BoosterInstantWin", "BoosterInstantWin"}, {"BoosterDoubleCoins", "BoosterDoubleCoins"},
    {"BoosterDoubleDaub", "BoosterDoubleDaub"}, {"BoosterSingleDaub", "BoosterSingleDaub"},
    {"BoosterDoubleXP", "BoosterDoubleXP"},     {"BoosterTreasure", "BoosterTreasure"},
};
// The upper bound is the last valid index, one less than the number of styles, since the flags are
// numbered from 0.
constexpr CloudInt kDaubInt{"DaubId", "DaubId", 0, kDaubStyles - 1};
constexpr CloudInt kProfileInts[] = {
    {"AchieveNr", "AchieveNr"},
    {"AvatarId", "AvatarId", 0, kAvatarFlags - 1},
    {"AvatarBorderId", "AvatarBorderId", 0, kBorderFlags - 1},
    {"TotalStars", "TotalStars", 0, 3 * kLocationSlots},
};

std::string LocalText(const CloudInt& e) { return std::to_string(ReadInt(e.key)); }

// Sends nothing itself: it puts the local value into the batch, and the caller sends the batch
// when it is complete.
void Upload(UserData& batch, const CloudInt& e) { batch[e.entry] = LocalText(e); }

// The flags and lists of the record, as their compact JSON text.
template <typename Element>
std::string JsonList(int count, Element element) {
    // With count 0 the result is "[]". Two flags give
    // [{"index":0,"unlocked":1},{"index":1,"unlocked":0}], since the comma goes before each
    // element but the first.
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) list += ",";
        list += "{" + element(i) + "}";
    }
    return list + "]";
}

// The first field of an object must pass first = true, or the object would open with a comma and
// be no valid JSON. The name is written without escaping, so it must hold no quotes or
// backslashes.
std::string Field(const char* name, int value, bool first = false) {
    return std::string(first ? "" : ",") + "\"" + name + "\":" + std::to_string(value);
}

std::string FlagList(const char* prefix, int count) {
    return JsonList(count, [prefix](int i) {
        return Field("index", i, true) + Field("unlocked", ReadInt(Key(prefix, i)));
    });
}

// The objects of a list entry, or none (logged) when the text is no JSON list.
std::optional<DataValue::Array> ListOf(const UserData& record, const char* entry) {
    const auto it = record.find(entry);
    // A missing entry is no error and is not logged; SyncData answers it by uploading the local
    // list.
    if (it == record.end()) return std::nullopt;
    Result<DataValue> parsed = ParseDataText(it->second, entry);
    const DataValue::Array* list = parsed.ok() ? parsed.value.As<DataValue::Array>() : nullptr;
    if (!list) {
        LogWarning(std::string("Cloud record: \"") + entry + "\" is no list; the local one is kept");
        return std::nullopt;
    }
    // Returned as a copy, because the pointer leads into parsed, which is gone when the function
    // returns.
    return *list;
}

// A whole-number field of a list element, clamped to [low, high]; none when it is missing or
// no whole number in the int range.
std::optional<int> IntField(const DataValue& element, const char* name, int low, int high) {
    const DataValue* field = element.Find(name);
    const std::int64_t* number = field ? field->As<std::int64_t>() : nullptr;
    // Checked before the clamp, so 3000000000 is refused as malformed and not turned into the
    // upper bound. A value that fits an int but not [low, high] is pulled to the nearer end.
    if (!number || *number < std::numeric_limits<int>::min() || *number > kMaxInt) return std::nullopt;
    return static_cast<int>(std::clamp<std::int64_t>(*number, low, high));
}

void SkippedElement(const char* entry, std::size_t k) {
    LogWarning(std::string("Cloud record: element ") + std::to_string(k) + " of \"" + entry +
               "\" is malformed; it is skipped");
}

// Restores a flag list: element k writes prefix + k, for the local list's count only.
bool RestoreFlags(const UserData& record, const char* entry, const char* prefix, int count) {
    // The result tells whether there was a list at all, not whether each element was good; callers
    // use it to decide if their cached array needs rereading.
    const auto list = ListOf(record, entry);
    if (!list) return false;
    // A longer cloud list is cut at count, and a shorter one leaves the remaining local flags as
    // they are. The position decides the key; the element's own "index" is not read.
    for (std::size_t k = 0; k < list->size() && k < static_cast<std::size_t>(count); ++k) {
        const auto unlocked = IntField((*list)[k], "unlocked", 0, 1);
        if (!unlocked) {
            SkippedElement(entry, k);
            // Skipping does not shift the rest: if element 3 is malformed, flag 3 keeps its local
            // value and element 4 still goes to flag 4.
            continue;
        }
        Store().SetInt(Key(prefix, static_cast<int>(k)), *unlocked);
    }
    return true;
}

}  // namespace

// ---- Uploads ----

void GameConstan::PlayfabSendUserData(const std::string& dataName, const std::string& value) {
    if (!LoggedIn()) return;
    SendUserData({{dataName, value}, {"SavedDate", ShortDateToday()}});
}

void GameConstan::SaveLocationToPlayfab() {
    if (!LoggedIn()) return;
    // The unlocked state and the stars come from the cached arrays but the progress from the
    // store, so the arrays must be loaded before this is called.
    SendUserData({{"Location", JsonList(kLocationSlots, [](int i) {
                       return Field("index", i, true) + Field("unlocked", unlockedLocation[i] ? 1 : 0) +
                              Field("star", locationStars[i]) +
                              Field("progress", ReadInt(Key("LocationStarsProgress_", i)));
                   })}});
}

void GameConstan::SaveUnlockedDaubsToPlayfab() {
    if (!LoggedIn()) return;
    SendUserData({{"DaubsUnlocked", FlagList("DaubUnlocked_", kDaubStyles)}});
}

void GameConstan::SaveUnlockedAvatarsToPlayfab() {
    if (!LoggedIn()) return;
    SendUserData({{"AvatarsUnlocked", FlagList("Collectible_avatar_", kAvatarFlags)}});
}

void GameConstan::SaveUnlockedBordersToPlayfab() {
    if (!LoggedIn()) return;
    SendUserData({{"BordersUnlocked", FlagList("Collectible_border_", kBorderFlags)}});
}

void GameConstan::SaveAchieveToPlayfab() {
    if (!LoggedIn()) return;
    SendUserData({{"Achieve", JsonList(kAchieveEntries, [](int i) {
                       const float progress = Store().GetFloat(Key("_Achievement_", i));
                       // A damaged store may hold no number, or a negative one: that goes up as 0.
                       const int whole = !std::isfinite(progress) || progress <= 0 ? 0
                                         : progress >= static_cast<float>(kMaxInt)
                                             ? kMaxInt
                                             : static_cast<int>(progress);
                       // The casts above stay in range because kMaxInt as a float rounds up to
                       // 2147483648: any progress at or above that becomes kMaxInt, and the next
                       // smaller float, 2147483520, still fits an int.
                       return Field("index", i, true) + Field("Progress", whole) +
                              Field("Claimed", ReadInt(Key("_AchievementClaimed_", i)));
                   })}});
}

void GameConstan::ChangeActualPlayfabUsername(const std::string& newUsername) {
    // The display name and the "Username" entry are two separate requests, so one can succeed
    // without the other. The second needs no test here, as PlayfabSendUserData makes its own.
    if (LoggedIn())
        Platform().backend->UpdateDisplayName(
            newUsername, [] {}, FailureCallback);
    PlayfabSendUserData("Username", newUsername);
}

void GameConstan::ReplaceAllCloudData() {
    if (!LoggedIn()) return;
    // Read once, so that all three batches carry the same date even if midnight passes between
    // them.
    const std::string today = ShortDateToday();
    UserData progress{{"SavedDate", today}};
    // Covers the single-value entries; the JSON lists go up through their own Save methods.
    for (const CloudInt& e : kProgressInts) Upload(progress, e);
    SendUserData(progress);
    UserData boosters{{"SavedDate", today}};
    for (const CloudInt& e : kBoosterInts) Upload(boosters, e);
    SendUserData(boosters);
    UserData profile{{"SavedDate", today},
                     {"Username", Store().GetString("Username")},
                     {"StartDate", Store().GetString("StartDate")}};
    Upload(profile, kDaubInt);
    for (const CloudInt& e : kProfileInts) Upload(profile, e);
    SendUserData(profile);
}

// The dab:: is needed: inside the class the plain name finds this method, which would then call
// itself without end.
void GameConstan::FailureCallback(const BackendError& error) { dab::FailureCallback(error); }

// ---- The record coming back ----

void GameConstan::PlayfabReceiveUserData() {
    if (!LoggedIn()) return;
    Platform().backend->GetUserData(OnDataReceived, FailureCallback);
}

void GameConstan::OnDataReceived(const UserData& receivedResult) {
    Log("Successfully received Data");
    // A record that is not ahead is dropped here, and an earlier kept one stays as it was.
    if (!DataOnServerIsBetter(receivedResult)) return;
    // Nothing is written to the store yet; SyncData does that. The record and the flag are set
    // before the hook runs, so the hook may already rely on both.
    tempReceivedResult = receivedResult;
    syncAvailable = true;
    if (auto ahead = hooks.cloudRecordAhead) ahead();
}

std::optional<int> GameConstan::ParseCloudInt(const std::string& entry, const std::string& value) {
    int parsed = 0;
    const char* end = value.data() + value.size();
    const auto [at, error] = std::from_chars(value.data(), end, parsed);
    // The whole text must be used up: "12" gives 12 and "-3" gives -3, but "12a", " 12", "+12", an
    // empty text and a number too large for an int are all refused.
    if (value.empty() || error != std::errc() || at != end) {
        LogWarning("Cloud record: \"" + entry + "\" is no whole number; the local value is kept");
        return std::nullopt;
    }
    return parsed;
}

bool GameConstan::DataOnServerIsBetter(const UserData& receivedResult) {
    // One entry above its local value is enough, even if others are below. With level 5 on both
    // sides and 40 bingos against 38, the level does not decide but the bingos do. Missing or
    // malformed entries count as not ahead.
    for (const char* entry : {"Current_Lvl", "TotalBingos", "TotalTickets"}) {
        const auto it = receivedResult.find(entry);
        if (it == receivedResult.end()) continue;
        // The level is the one entry here whose local key is spelled differently.
        const std::string localKey = std::string(entry) == "Current_Lvl" ? "CurrentLvl" : entry;
        const auto cloud = ParseCloudInt(entry, it->second);
        const int local = ReadInt(localKey);
        if (cloud && *cloud > local) {
            Log(std::string(entry) + ": cloud " + std::to_string(*cloud) + ", local " +
                std::to_string(local));
            return true;
        }
    }
    return false;
}

void GameConstan::SyncData() {
    if (!tempReceivedResult) return;
    // A reference, not a copy, and the Get methods below read the same record, so
    // tempReceivedResult must not be replaced or cleared before the last loop ends.
    const UserData& record = *tempReceivedResult;
    UserData missing;
    const auto applyInt = [&](const CloudInt& e) {
        const auto it = record.find(e.entry);
        if (it == record.end()) return Upload(missing, e);
        // Three cases: a missing entry is queued with its local value, a malformed one changes
        // neither side, and a number out of range is clamped, so a "DaubId" of "-3" is stored as
        // 0.
        if (const auto value = ParseCloudInt(e.entry, it->second))
            Store().SetInt(e.key, std::clamp(*value, e.low, e.high));
    };
    const auto applyText = [&](const char* entry) {
        const auto it = record.find(entry);
        if (it == record.end()) return void(missing[entry] = Store().GetString(entry));
        Store().SetString(entry, it->second);
    };
    for (const CloudInt& e : kProgressInts) applyInt(e);
    for (const CloudInt& e : kBoosterInts) applyInt(e);
    applyInt(kDaubInt);
    applyText("Username");
    for (const CloudInt& e : kProfileInts) applyInt(e);
    applyText("StartDate");
    // The cached fields follow the store; the reloaded scene's map load reads the rest.
    totalBingos = ReadInt("TotalBingos");
    totalTickets = ReadInt("TotalTickets");
    currentLvl = ReadInt("CurrentLvl");
    daubId = ReadInt("DaubId");
    username = Store().GetString("Username");
    achieveNr = ReadInt("AchieveNr");
    avatarId = ReadInt("AvatarId");
    avatarBorderId = ReadInt("AvatarBorderId");
    totalStars = ReadInt("TotalStars");
    // One entry at a time, as every other upload: each with "SavedDate".
    for (const auto& [entry, value] : missing) PlayfabSendUserData(entry, value);

    // The two tables are matched by position, so a new list must go into both at the same place.
    // Only the names in this one are looked up in the record.
    const std::pair<const char*, void (*)()> lists[] = {
        {"Location", SaveLocationToPlayfab},
        {"DaubsUnlocked", SaveUnlockedDaubsToPlayfab},
        {"AvatarsUnlocked", SaveUnlockedAvatarsToPlayfab},
        {"BordersUnlocked", SaveUnlockedBordersToPlayfab},
        {"Achieve", SaveAchieveToPlayfab},
    };
    const std::pair<const char*, void (*)()> restores[] = {
        {"Location", GetLocationFromPlayfab},
        {"DaubsUnlocked", GetUnlockedDaubsFromPlayfab},
        {"AvatarsUnlocked", GetUnlockedAvatarsFromPlayfab},
        {"BordersUnlocked", GetUnlockedBordersFromPlayfab},
        {"Achieve", GetAchieveFromPlayfab},
    };
    for (std::size_t i = 0; i < std::size(lists); ++i) {
        // Presence alone decides: an entry that is there but unreadable keeps the local list and
        // does not cause an upload.
        if (record.contains(lists[i].first)) {
            restores[i].second();
        } else {
            lists[i].second();
        }
    }
    // Comes last, when the cached fields and the lists have been brought up to date.
    RefreshStuff();
}

void GameConstan::GetLocationFromPlayfab() {
    if (!tempReceivedResult) return;
    const auto list = ListOf(*tempReceivedResult, "Location");
    if (!list) return;
    for (std::size_t k = 0; k < list->size() && k < static_cast<std::size_t>(kLocationSlots); ++k) {
        const DataValue& element = (*list)[k];
        // Not clamped to 1, because only an exact 1 counts as unlocked below: a 7 stays 7 and does
        // not open the location.
        const auto unlocked = IntField(element, "unlocked", 0, kMaxInt);
        const auto star = IntField(element, "star", 0, kMaxStars);
        const auto progress = IntField(element, "progress", 0, kMaxInt);
        // All three fields must be good before any is used, so a slot does not end up with stars
        // from the cloud and progress from the local store.
        if (!unlocked || !star || !progress) {
            SkippedElement("Location", k);
            continue;
        }
        const int i = static_cast<int>(k);
        if (*unlocked == 1) {
            unlockedLocation[i] = true;
            Store().SetInt(Key("UnlockedLocation_", i), 1);
        } else if (!kStartUnlocked[i]) {
            // Slots marked in kStartUnlocked do not get here, so a 0 in the record cannot close
            // them.
            unlockedLocation[i] = false;
        }
        locationStars[i] = *star;
        Store().SetInt(Key("LocationStars_", i), *star);
        Store().SetInt(Key("LocationStarsProgress_", i), *progress);
    }
}

void GameConstan::GetUnlockedDaubsFromPlayfab() {
    if (tempReceivedResult) RestoreFlags(*tempReceivedResult, "DaubsUnlocked", "DaubUnlocked_", kDaubStyles);
}

void GameConstan::GetUnlockedAvatarsFromPlayfab() {
    if (!tempReceivedResult) return;
    // The whole cached array is reread from the store, so elements that were skipped or absent
    // show their stored local value.
    if (RestoreFlags(*tempReceivedResult, "AvatarsUnlocked", "Collectible_avatar_", kAvatarFlags))
        for (int i = 0; i < kAvatarFlags; ++i) collectibleAvatars[i] = ReadInt(Key("Collectible_avatar_", i));
}

void GameConstan::GetUnlockedBordersFromPlayfab() {
    if (!tempReceivedResult) return;
    if (RestoreFlags(*tempReceivedResult, "BordersUnlocked", "Collectible_border_", kBorderFlags))
        for (int i = 0; i < kBorderFlags; ++i) collectibleBorders[i] = ReadInt(Key("Collectible_border_", i));
}

void GameConstan::GetAchieveFromPlayfab() {
    if (!tempReceivedResult) return;
    const auto list = ListOf(*tempReceivedResult, "Achieve");
    if (!list) return;
    for (std::size_t k = 0; k < list->size() && k < static_cast<std::size_t>(kAchieveEntries); ++k) {
        const auto progress = IntField((*list)[k], "Progress", 0, kMaxInt);
        const auto claimed = IntField((*list)[k], "Claimed", 0, kMaxInt);
        if (!progress || !claimed) {
            SkippedElement("Achieve", k);
            continue;
        }
        const int i = static_cast<int>(k);
        if (*claimed == 1) Store().SetInt(Key("_AchievementClaimed_", i), 1);  // a claim is never taken back
        // Progress is replaced even by a lower value, unlike the claim. Whole numbers above
        // 16777216 may be rounded, as a float cannot hold each of them.
        Store().SetFloat(Key("_Achievement_", i), static_cast<float>(*progress));
    }
}

}  // namespace dab
