// The weekly prize popup: fills itself for a prize number and pays it once. The service marks the
// week's winners in "Weekly Bingo"; the claim clears the marker. Paying before the service has
// confirmed the clear leaves a marker here ("WeeklyPrizePaid") until it has, so a lost clear
// never pays the same prize twice.
#pragma once

#include <memory>
#include <string>

#include "platform/Behaviour.h"

namespace dab {

class Element;

inline constexpr const char* kWeeklyStatistic = "Weekly Bingo";
inline constexpr const char* kWeeklyPrizePaidKey = "WeeklyPrizePaid";

struct WeeklyPrize {
    int nr = 0;
    const char* rankText = "Error";
    int gems = 0;
    int coins = 0;
};

// The prize of a prize number: 1, 2, 3 and 10 pay; any other number is the empty "Error" prize.
WeeklyPrize PrizeFor(int nr);

// Sends "Weekly Bingo" = 0; once the service confirms it the paid marker goes.
void ClearWeeklyMarker();

class RankingPrize : public Behaviour {
  public:
    static constexpr int kCoinsCap = 1500001;  // at or over this many coins and
    static constexpr int kGemsCap = 10001;     // this many gems the prize pays nothing
    static constexpr double kHideDelay = 0.4;

    RankingPrize(Scene& scene, Element& popup) : Behaviour(scene, popup) {}

    int prizeNr = 0;
    int gemValue = 0;
    int coinValue = 0;
    Element *rankText = nullptr, *coinText = nullptr, *gemText = nullptr;
    Element *claimBut = nullptr, *coinIcon = nullptr, *gemIcon = nullptr;

    // Fills the popup for prize nr and shows it.
    void Prize(int nr);
    // Pays once (when the player is not rich already), clears the marker, hides after 0.4 s.
    void ClaimReward();

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dab
