/*
 * Reads achievement definitions from a data file, then tracks their progress and claims against
 * the preferences store. LoadAchievementData checks the file entry by entry and returns either a
 * complete list or the first error. From there Load refreshes values from the store,
 * AchievementsUpdate moves one achievement forward and ClaimAchievmentReward pays it out. The
 * finished flag is worked out from value and target; only progress and claims have keys of their
 * own. A change ends by calling the changed callback, so a listener sees the new state already in
 * memory and handed to the store.
 */
#include "progression/Achievements.h"

#include <algorithm>
#include <set>

#include "platform/DataFile.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"
#include "state/GameConstan.h"

namespace dab {

Achievements* Achievements::instance = nullptr;
const ProcessWide kAchievementsInstance(Achievements::instance);

namespace {

// A type of None matches neither test, so an unused second reward pays nothing whatever its amount
// says.
void Pay(RewardType type, int amount) {
    if (type == RewardType::Gem) GameConstan::AddGem(amount);
    if (type == RewardType::Gold) GameConstan::AddCoin(amount);
}

std::string Found(const DataValue& v) { return "found " + std::string(v.KindName()); }

// Typed access to the fields of one entry. A getter that fails writes its message to error and
// returns false, so calls can be chained with && and the chain stops with the message of the first
// bad field. The out parameter is written only on success.
struct Reader {
    std::string where;  // "file: entry N"
    std::string error;

    bool Fail(const std::string& field, const std::string& what) {
        error = where + ": field \"" + field + "\": " + what;
        return false;
    }
    bool Text(const DataValue& entry, const char* field, std::string& out) {
        const DataValue* v = entry.Find(field);
        if (!v) return Fail(field, "missing");
        const std::string* s = v->As<std::string>();
        if (!s || s->empty()) return Fail(field, "expected a non-empty string, " + Found(*v));
        out = *s;
        return true;
    }
    bool Whole(const DataValue& entry, const char* field, std::int64_t min, std::int64_t max, int& out) {
        const DataValue* v = entry.Find(field);
        if (!v) return Fail(field, "missing");
        const std::int64_t* n = v->As<std::int64_t>();
        if (!n) return Fail(field, "expected a whole number, " + Found(*v));
        // The range is tested on the 64-bit number, before the cast below narrows it. The caller's
        // min and max must therefore fit an int themselves.
        if (*n < min || *n > max)
            return Fail(field, "expected " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
                                   std::to_string(*n));
        out = static_cast<int>(*n);
        return true;
    }
    // Names match exactly, including case: "Gold" is a reward, "gold" is an error that lists the
    // accepted names.
    template <class E>
    bool Choice(const DataValue& entry, const char* field,
                const std::vector<std::pair<std::string, E>>& names, E& out) {
        std::string text;
        if (!Text(entry, field, text)) return false;
        for (const auto& [name, value] : names)
            if (name == text) {
                out = value;
                return true;
            }
        std::string all;
        for (const auto& [name, value] : names) all += (all.empty() ? "" : ", ") + name;
        return Fail(field, "expected one of " + all + ", found \"" + text + "\"");
    }
};

const std::vector<std::pair<std::string, RewardType>> kRewardNames = {
    {"None", RewardType::None}, {"Gold", RewardType::Gold}, {"Gem", RewardType::Gem}};
// Keep this in the order of the AchievementFeed enum: LoadAchievementData uses the enum value as
// an index here when it names a feed in an error.
const std::vector<std::pair<std::string, AchievementFeed>> kFeedNames = {{"bingos", AchievementFeed::Bingos},
                                                                         {"coins", AchievementFeed::Coins},
                                                                         {"cards", AchievementFeed::Cards},
                                                                         {"stars", AchievementFeed::Stars}};

// The ids the player state feeds from each source; 19 and 20 are fed by both the card count and
// location 0's stars, so no achievement may use them.
bool FedBy(AchievementFeed feed, int id) {
    switch (feed) {
        case AchievementFeed::Bingos:
            return id >= 1 && id <= 7;
        case AchievementFeed::Coins:
            return id >= 8 && id <= 12;
        case AchievementFeed::Cards:
            return id >= 13 && id <= 18;
        case AchievementFeed::Stars:
            return id >= 21 && id < Achievements::kIdLimit;
    }
    return false;
}

}  // namespace

Result<std::vector<AchievementData>> LoadAchievementData(const std::filesystem::path& file) {
    using Loaded = Result<std::vector<AchievementData>>;
    const Result<DataValue> parsed = ReadDataFile(file.string());
    if (!parsed.ok()) return Loaded::Failed(parsed.error);
    const DataValue::Array* list = parsed.value.As<DataValue::Array>();
    if (!list)
        return Loaded::Failed(file.string() + ": expected a list of achievements, " + Found(parsed.value));
    if (list->empty() || list->size() > Achievements::kMaxAchievements)
        return Loaded::Failed(file.string() + ": expected 1 to " +
                              std::to_string(Achievements::kMaxAchievements) + " achievements, found " +
                              std::to_string(list->size()));
    std::vector<AchievementData> out;
    std::set<int> ids;
    for (size_t i = 0; i < list->size(); ++i) {
        const DataValue& entry = (*list)[i];
        Reader r{file.string() + ": entry " + std::to_string(i), ""};
        if (!entry.As<DataValue::Object>())
            return Loaded::Failed(r.where + ": expected an object, " + Found(entry));
        AchievementData a;
        int id = 0, target = 0;
        // The && order decides which error is reported when an entry has several bad fields. The
        // minimum target of 1 matters later: with a target of 0, an achievement without any
        // progress would count as finished at the first Load.
        const bool ok = r.Whole(entry, "id", 0, Achievements::kIdLimit - 1, id) &&
                        r.Choice(entry, "feed", kFeedNames, a.feed) &&
                        r.Text(entry, "title", a.titleLocalized) &&
                        r.Text(entry, "description", a.descriptionLocalized) &&
                        r.Whole(entry, "target", 1, 100000000, target) &&
                        r.Choice(entry, "rewardType", kRewardNames, a.rewardType) &&
                        r.Whole(entry, "reward", 0, 1000000, a.rewardInt) &&
                        r.Choice(entry, "rewardType2", kRewardNames, a.rewardType2) &&
                        r.Whole(entry, "reward2", 0, 1000000, a.rewardInt2);
        if (!ok) return Loaded::Failed(r.error);
        // Rejects an id the chosen feed does not cover. Id 9 with feed "bingos" fails, because
        // bingos cover 1 to 7 and 9 belongs to coins.
        if (!FedBy(a.feed, id))
            return Loaded::Failed(r.where + ": field \"id\": " + std::to_string(id) + " is not fed by " +
                                  kFeedNames[static_cast<int>(a.feed)].first);
        if (a.feed == AchievementFeed::Stars && target > 3)
            return Loaded::Failed(r.where + ": field \"target\": a location has at most 3 stars, found " +
                                  std::to_string(target));
        // Ids must be unique because the store keys are built from them: two entries with one id
        // would share their progress and claim, and FindAchievement would only ever return the
        // first.
        if (!ids.insert(id).second)
            return Loaded::Failed(r.where + ": field \"id\": " + std::to_string(id) + " is used twice");
        // Converting the checked number back gives plain decimal text, so 7 becomes "7" and its
        // progress key "_Achievement_7".
        a.id = std::to_string(id);
        a.finishedAtValue = static_cast<float>(target);
        out.push_back(std::move(a));
    }
    return out;
}

Achievements::Achievements(std::vector<AchievementData> definitions)
    : achievementData(std::move(definitions)) {}

// May be called repeatedly for the same achievement, as Load does each time it runs; the search
// keeps an id from being listed twice.
void Achievements::MarkFinished(AchievementData& a) {
    a.finished = true;
    if (std::find(achievementsUnlocked.begin(), achievementsUnlocked.end(), a.id) ==
        achievementsUnlocked.end())
        achievementsUnlocked.push_back(a.id);
}

void Achievements::Changed() const {
    if (changed) changed();
}

void Achievements::Load() {
    const Prefs& prefs = *Platform().prefs;
    for (AchievementData& a : achievementData) {
        a.value = prefs.GetFloat(ProgressKey(a.id), 0.0f);
        // Finished is derived again from the stored value, so a stored 115 against a target of 100
        // marks the achievement finished without a key for it.
        if (a.value >= a.finishedAtValue) MarkFinished(a);
        // The presence of the key is what counts, not the number stored under it.
        if (prefs.HasKey(ClaimedKey(a.id))) a.claimed = true;
    }
    Changed();
}

int Achievements::FindAchievement(const std::string& achievName) const {
    for (size_t i = 0; i < achievementData.size(); ++i)
        if (achievementData[i].id == achievName) return static_cast<int>(i);
    return kNone;
}

void Achievements::AchievementsUpdate(const std::string& achievName, float value) {
    const int i = FindAchievement(achievName);
    if (i == kNone) return;
    AchievementData& a = achievementData[i];
    if (a.finished || a.claimed) return;
    // Stars report a level reached, the other feeds an amount to add. With value 2 and an incoming
    // 1, a star achievement stays at 2 while a card achievement goes to 3. The sum is not capped:
    // 90 plus 25 against a target of 100 is stored as 115.
    a.value = a.feed == AchievementFeed::Stars ? std::max(a.value, value) : a.value + value;
    Platform().prefs->SetFloat(ProgressKey(a.id), a.value);
    // Finished as soon as the target is reached, so the claim and the sign show at once.
    if (a.value >= a.finishedAtValue) MarkFinished(a);
    GameConstan::SaveAchieveToPlayfab();
    Changed();
}

Achievements::Claim Achievements::ClaimAchievmentReward(int index) {
    if (index < 0 || index >= static_cast<int>(achievementData.size())) return Claim::NoSuchAchievement;
    AchievementData& a = achievementData[index];
    if (a.claimed) return Claim::AlreadyClaimed;
    // Tests the value rather than the finished flag, so a claim does not depend on MarkFinished
    // having run before.
    if (a.value < a.finishedAtValue) return Claim::NotFinished;
    // Claimed before paying: a coin reward feeds the coin achievements, which may include this.
    MarkFinished(a);
    a.claimed = true;
    // The claim is recorded ahead of the payment. If the game stops between the two, the next Load
    // finds the key and the reward cannot be claimed a second time.
    Platform().prefs->SetInt(ClaimedKey(a.id), 1);
    GameConstan::SaveAchieveToPlayfab();
    GameConstan::NewAchievementsUnlocked();
    Pay(a.rewardType, a.rewardInt);
    Pay(a.rewardType2, a.rewardInt2);
    Changed();
    return Claim::Paid;
}

// List order decides which achievement comes first, not the id or the time it was finished.
int Achievements::FirstClaimable() const {
    for (size_t i = 0; i < achievementData.size(); ++i)
        if (achievementData[i].finished && !achievementData[i].claimed) return static_cast<int>(i);
    return -1;
}

// The flags have to be reset here along with the keys, because a later Load would leave a set flag
// standing. The definitions stay in place, so indexes held by the window's rows remain valid.
void Achievements::ClearAchievs() {
    Prefs& prefs = *Platform().prefs;
    for (AchievementData& a : achievementData) {
        a.value = 0;
        a.finished = a.claimed = false;
        prefs.DeleteKey(ProgressKey(a.id));
        prefs.DeleteKey(ClaimedKey(a.id));
    }
    achievementsUnlocked.clear();
    Changed();
}

}  // namespace dab
