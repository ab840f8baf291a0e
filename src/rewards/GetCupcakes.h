// The cupcake reward: one free booster every cupcakeTimer minutes (from level 3). While the player
// waits, a watched clip cuts 60 minutes once per window, or GetNowCost coins end the wait. The
// state lives in two stored moments only, so it survives restarts; the window redraws it every
// frame while it shows.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Behaviour.h"

namespace dab {

class GetCupcakes : public Behaviour {
  public:
    static constexpr const char* kClaimedKey = "ClaimedCupcakes";
    static constexpr const char* kReadyKey = "reactivateClaimedCupcakesTime";

    // Builds the window under element (shown by the map's CupCake icon).
    GetCupcakes(Scene& scene, Element& element);
    ~GetCupcakes() override;

    static GetCupcakes* instance;  // the one current cupcake window

    float cupcakeTimer = 240;  // minutes between cupcakes
    int GetNowCost = 100;      // coins that end the wait
    double timeLeft = 0;       // seconds
    bool watchedVideo = false;

    Element* claimBut = nullptr;
    Element* skipBut = nullptr;  // watch a clip: 60 minutes less
    Element* getNowBut = nullptr;
    Element* timer = nullptr;  // the countdown area, its text "timerTxt"
    Element* waitingIcon = nullptr;
    Element* readyIcon = nullptr;
    Element* cupcakeAnim = nullptr;

    // Schedules the cupcake reminder for a UTC moment; empty: no reminders.
    std::function<void(int64_t readyUtc)> scheduleReminder;

    void OnEnable() override;
    void OnDisable() override;
    void Update(double dt) override;

    void ClaimedCupcakes();
    void Skipped1Hour();
    void GetNow();
    // A clip for the cut was watched to its end: the wait is 60 minutes shorter.
    void RewardCallBack();
    bool Ready() const;

  private:
    void Redraw();
    void ScheduleReminderSoon();
    bool SkipOffered() const;

    Element* getNowTxt_ = nullptr;
};

// The map icon that opens the cupcake window; hidden below level 3.
class CupCake : public Behaviour {
  public:
    CupCake(Scene& scene, Element& element, Element& window);
    void Start() override;

  private:
    Element& window_;
};

}  // namespace dab
