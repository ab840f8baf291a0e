// The daily reward calendar's window on the map: one cell per day of the series, the claim
// button while a day waits and the countdown to the next one otherwise, the reward panel that
// shows what a claim paid, and the roulette wheel after that panel closes. It opens by itself
// when the map opens with a reward waiting for a player who has played.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Behaviour.h"
#include "rewards/DailyRewards.h"

namespace dab {

// One day cell of the calendar.
class DailyRewardUI {
  public:
    enum class State { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

    DailyRewardUI(Element& cell, int day, Reward reward);
    void Refresh();

    Element& cell;
    int day;  // 1-based
    Reward reward;
    State state = State::UNCLAIMED_UNAVAILABLE;
};

class DailyRewardsInterface : public Behaviour {
  public:
    // Builds the window under element (the calendar popup, hidden).
    DailyRewardsInterface(Scene& scene, Element& element, std::vector<Reward> series);

    DailyRewards rewards;
    Element* panelReward = nullptr;
    Element* textReward = nullptr;
    Element* imageReward = nullptr;
    Element* panelCoin = nullptr;
    Element* panelGem = nullptr;
    Element* claimBut = nullptr;
    Element* closeBut = nullptr;
    Element* rewardCloseBut = nullptr;
    Element* textTimeDue = nullptr;
    Element* notificationDot = nullptr;  // the red dot on the map's calendar button
    Element* roulette2 = nullptr;        // the wheel shown after the reward panel
    bool readyToClaim = false;
    std::vector<DailyRewardUI> days;

    // Schedules the daily reminder for a UTC moment; empty: no reminders.
    std::function<void(int64_t utc)> scheduleReminder;
    // Clears the general reminders' counters after a claim, so they start again.
    std::function<void()> claimedPrize;

    void Update(double dt) override;
    void OnEnable() override;
    void OnDisable() override;

    // The map runs it once it is built: the cells, the window opened for a player who has played
    // when a day waits, and the reminder of a waiting day.
    void OnInitialize();
    void UpdateUI();
    void OnClaimPrize(int day);
    void Open();
    void ClaimButton();
    void CloseWindow();
    void CloseRewardPanel();

  private:
    int64_t dueAt_ = 0;     // when the countdown reaches the next day
    uint64_t refresh_ = 0;  // the timer that redraws then
};

}  // namespace dab
