// The daily reward calendar's clock and series: one reward a day, the next one 24 hours after the
// last claim, the series starting over at day 1 after a gap of 48 hours or more and after its
// last day. The claim state lives in "LastReward" and "LastRewardTime" (a UTC moment).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace dab {

// One day of the series.
struct Reward {
    std::string unit;    // "Coins" or "Gems"
    int reward = 0;      // the amount
    std::string sprite;  // the image of the day cell
};

// The series in file order (day d is entry d - 1); an error names the file, the entry and the field.
Result<std::vector<Reward>> LoadDailyRewardSeries(const std::filesystem::path& file);

class DailyRewards {
  public:
    static constexpr const char* kLastRewardKey = "LastReward";
    static constexpr const char* kLastRewardTimeKey = "LastRewardTime";
    static constexpr int64_t kDay = 24 * 3600;

    explicit DailyRewards(std::vector<Reward> series) : rewards(std::move(series)) {}

    std::vector<Reward> rewards;
    std::optional<int64_t> lastRewardTime;  // UTC seconds of the last claim
    int lastReward = 0;                     // the day last claimed, 0 for none
    int availableReward = 0;                // the day that can be claimed now, 0 for none
    bool keepOpen = false;                  // the calendar shows again after the reward panel
    std::function<void(int day)> onClaimPrize;

    // Recomputes availableReward from the stored claim and the wall clock.
    void CheckRewards();
    // Claims availableReward when it is above 0; true when it did.
    bool ClaimPrize();
    // Entry day - 1; REQUIRES: 1 <= day <= rewards.size().
    const Reward& GetReward(int day) const { return rewards[static_cast<size_t>(day - 1)]; }
    // Seconds until the next day can be claimed; 0 when one can be now.
    int64_t TimeLeft() const;
};

}  // namespace dab
