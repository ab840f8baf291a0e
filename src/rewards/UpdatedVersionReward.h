// The update reward: 100 gems and 300 coins on the map's what's-new popup, which shows when the
// stored game version is lower than the running one. The version check keeps it from coming back.
#pragma once

#include "platform/Behaviour.h"

namespace dab {

class UpdatedVersionReward : public Behaviour {
  public:
    static constexpr int kGems = 100, kCoins = 300;

    // Turns the what's-new popup (element) into the reward: its ok button gives way to a claim.
    UpdatedVersionReward(Scene& scene, Element& element);

    Element* claimBut = nullptr;
    Element* gemIcon = nullptr;
    Element* coinIcon = nullptr;

    // Pays once, then hides the popup after 1 s.
    void ClaimReward();

  private:
    bool paid_ = false;
};

}  // namespace dab
