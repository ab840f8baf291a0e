// The nine one-off gem prizes that fall due 5 hours, 3, 7, 14, 21, 30, 45, 60 and 90 days after the
// game first ran. Every timer starts at the first map visit; a due prize is offered at the next
// map visit. Several due at one visit are offered and paid one after another, and each is marked
// offered (its come-back key set to 2) only when it is claimed.
#pragma once

#include <array>
#include <deque>

#include "platform/Behaviour.h"

namespace dab {

struct LoyaltyTier {
    const char* started;
    const char* finishes;
    const char* comeBackKey;  // shared with the come-back reminder: missing or 1 open, 2 paid
    int hours;
};

inline constexpr std::array<LoyaltyTier, 9> kLoyaltyTiers = {{
    {"5hLoyalityStarted", "5hLoyalityFinishes", "5HPushNotifSent", 5},
    {"3dLoyalityStarted", "3dLoyalityFinishes", "3DPushNotifSent", 72},
    {"7dLoyalityStarted", "7dLoyalityFinishes", "7DPushNotifSent", 168},
    {"14dLoyalityStarted", "14dLoyalityFinishes", "14DPushNotifSent", 336},
    {"21dLoyalityStarted", "21dLoyalityFinishes", "21DPushNotifSent", 504},
    {"30dLoyalityStarted", "30dLoyalityFinishes", "30DPushNotifSent", 720},
    {"45dLoyalityStarted", "45dLoyalityFinishes", "45DPushNotifSent", 1080},
    {"60dLoyalityStarted", "60dLoyalityFinishes", "60DPushNotifSent", 1440},
    {"90dLoyalityStarted", "90dLoyalityFinishes", "90DPushNotifSent", 2160},
}};

class LoyalityPrizes : public Behaviour {
  public:
    // Gems by tier number; tiers 1 to 9 use entries 1 to 9.
    static constexpr std::array<int, 12> prizes = {0, 5, 20, 30, 50, 50, 75, 100, 150, 200, 250, 300};

    // Builds the prize popup under element (the popup itself, hidden).
    LoyalityPrizes(Scene& scene, Element& element);

    int currentVariant = 0;  // the tier on show, 0 for none
    Element* numberTxt = nullptr;
    Element* claimBut = nullptr;

    // Starts the timers not yet started and queues the due prizes; shows the first. The map runs
    // it once each time it is built.
    void CheckTiers();
    // Pays the tier on show and offers the next due one.
    void ClaimButton();
    const std::deque<int>& Due() const { return due_; }

  private:
    void ShowNext();

    std::deque<int> due_;  // tiers waiting for their claim, in order
};

}  // namespace dab
