// The popups that open by themselves when a screen opens wait their turn instead of stacking: the
// most urgent opens first and each next one opens once the one before it has closed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Behaviour.h"

namespace dab {

// The turn of each popup that opens by itself on the map, first first.
enum class PopupTurn {
    FirstRunProfile,  // the new player's name and avatar
    WhatsNew,         // the update notes and their reward
    DailyCalendar,    // the day's reward, then its roulette
    LoyaltyPrize,     // the loyalty prizes due, one after another
    NewAchievement,   // an achievement that waits for its claim
    ReviewRequest,    // the request, now and then, to rate the game
};

class PopupQueue : public Behaviour {
  public:
    using Behaviour::Behaviour;

    // The queue of the screen on show; none outside the map.
    static PopupQueue* instance;

    // Opens the popup in its turn: open shows it; showing answers whether it, or what follows
    // it within the same popup, is still up. Without a queue open runs at once.
    static void OpenInTurn(PopupTurn turn, std::function<void()> open, std::function<bool()> showing);

    // Whether a queued popup is up or waiting.
    bool Busy() const;

    void Update(double dt) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Entry {
        PopupTurn turn;
        std::function<void()> open;
        std::function<bool()> showing;
    };
    void Offer(Entry entry);
    // Opens the next when the one up has closed, and watches while more wait.
    void Next();

    std::optional<Entry> current_;
    std::vector<Entry> waiting_;  // by turn; equal turns in the order offered
    uint64_t watch_ = 0;          // the timer that looks at the one up while others wait
};

}  // namespace dab
