// The login reward: 2000 coins, once per installation, for a player logged in to the game
// backend with an e-mail account. The leaderboard screen opens it; once "LoginRewardClaimed"
// exists it never shows again.
#pragma once

#include "platform/Behaviour.h"

namespace dab {

class MyLoginReward : public Behaviour {
  public:
    static constexpr const char* kClaimedKey = "LoginRewardClaimed";
    static constexpr int kCoins = 2000;

    // Builds the popup under element (hidden).
    MyLoginReward(Scene& scene, Element& element);

    Element* claimBut = nullptr;
    Element* confetti = nullptr;

    // Shows the popup unless the reward was paid already.
    void Offer();
    void OnEnable() override;
    // Pays once, then hides the popup.
    void ClaimReward();
};

}  // namespace dab
