/*
 * Reads and checks the reward series, then works out from the stored claim and the clock which day
 * can be claimed. CheckRewards is the one place that decides this, and ClaimPrize and TimeLeft
 * rely on the fields it last filled, so it has to run before them. A claim writes the day and time
 * to the preferences, runs CheckRewards again and then reports the day through onClaimPrize, which
 * does the paying.
 */
#include "rewards/DailyRewards.h"

#include <algorithm>

#include "platform/DataFile.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "platform/WallClock.h"
#include "rewards/StoredTime.h"

namespace dab {
namespace {

// Missing and unreadable times both come back empty, which CheckRewards treats as no claim yet.
std::optional<int64_t> ReadClaimTime() {
    const Prefs& prefs = *Platform().prefs;
    const std::string text = prefs.GetString(DailyRewards::kLastRewardTimeKey);
    if (text.empty()) return std::nullopt;
    const auto parsed = ParseIsoTime(text);
    if (!parsed) {
        LogWarning("Stored time LastRewardTime is unreadable ('" + text + "'): taken as missing");
        return std::nullopt;
    }
    return parsed->utc;
}

void WriteClaimTime(int64_t utc) {
    Platform().prefs->SetString(DailyRewards::kLastRewardTimeKey, FormatIsoTime(ZonedTime{utc, 0}));
}

}  // namespace

// Stops at the first entry that breaks a rule, so a series is returned whole or not at all.
// Messages count days from 1: a bad entry at index 0 is reported as "day 1".
Result<std::vector<Reward>> LoadDailyRewardSeries(const std::filesystem::path& file) {
    using R = Result<std::vector<Reward>>;
    Result<DataValue> read = ReadDataFile(file.string());
    if (!read.ok()) return R::Failed(read.error);
    const std::string name = file.string();
    const DataValue* days = read.value.Find("days");
    const auto* list = days ? days->As<DataValue::Array>() : nullptr;
    if (!list || list->empty() || list->size() > 31)
        return R::Failed(name + ": field \"days\" must be a list of 1 to 31 days");
    std::vector<Reward> series;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = name + ": day " + std::to_string(i + 1) + ": ";
        const DataValue& entry = (*list)[i];
        const DataValue* unit = entry.Find("unit");
        const std::string* unitText = unit ? unit->As<std::string>() : nullptr;
        if (!unitText || (*unitText != "Coins" && *unitText != "Gems"))
            return R::Failed(where + "field \"unit\" must be \"Coins\" or \"Gems\"");
        const DataValue* amount = entry.Find("reward");
        const int64_t* amountValue = amount ? amount->As<int64_t>() : nullptr;
        // The range is checked on the 64-bit value, so the later cast to int cannot lose anything.
        if (!amountValue || *amountValue < 1 || *amountValue > 100000)
            return R::Failed(where + "field \"reward\" must be a whole number from 1 to 100000");
        const DataValue* sprite = entry.Find("sprite");
        const std::string* spriteText = sprite ? sprite->As<std::string>() : nullptr;
        if (!spriteText || spriteText->empty())
            return R::Failed(where + "field \"sprite\" must be a non-empty image name");
        series.push_back({*unitText, static_cast<int>(*amountValue), *spriteText});
    }
    return series;
}

void DailyRewards::CheckRewards() {
    const int count = static_cast<int>(rewards.size());
    lastReward = Platform().prefs->GetInt(kLastRewardKey, 0);
    // A stored day outside the series (a damaged store, a shorter series) starts it over.
    if (lastReward < 0 || lastReward > count) lastReward = 0;
    lastRewardTime = ReadClaimTime();
    // Without a claim time the gap cannot be measured, so day 1 is offered whatever lastReward
    // says.
    if (!lastRewardTime) {
        availableReward = 1;
        return;
    }
    const int64_t now = NowUtc();
    if (now < *lastRewardTime) {
        // The clock went back past the claim: the day starts again from now, and nothing is paid.
        lastRewardTime = now;
        WriteClaimTime(now);
    }
    // Counts full 24-hour spans since the claim, not calendar dates. 86399 seconds give 0 and
    // nothing to claim, 90000 give 1 and the next day, 172800 give 2 and a restart at day 1. With
    // a series of 7 and day 7 claimed last, one span also leads back to day 1.
    const int64_t days = (now - *lastRewardTime) / kDay;
    if (days == 0)
        availableReward = 0;
    else if (days == 1)
        availableReward = lastReward >= count ? 1 : lastReward + 1;
    else
        availableReward = 1;
}

// The day is kept in a local because CheckRewards overwrites availableReward, normally with 0
// straight after a claim.
bool DailyRewards::ClaimPrize() {
    if (availableReward <= 0 || availableReward > static_cast<int>(rewards.size())) return false;
    const int day = availableReward;
    // Stored first: a second press, or a crash inside the payment, cannot claim the day again.
    Platform().prefs->SetInt(kLastRewardKey, day);
    WriteClaimTime(NowUtc());
    // Run before the callback, so that onClaimPrize already sees this claim in lastReward and
    // lastRewardTime.
    CheckRewards();
    if (onClaimPrize) onClaimPrize(day);
    return true;
}

// For a claim at 1000 and a clock at 51000, this gives 1000 + 86400 - 51000 = 36400 seconds. The
// lower limit of 0 covers the moment when the day is due but CheckRewards has not run again.
// Without any claim it is 0 too.
int64_t DailyRewards::TimeLeft() const {
    if (availableReward > 0 || !lastRewardTime) return 0;
    return std::max<int64_t>(0, *lastRewardTime + kDay - NowUtc());
}

}  // namespace dab
