// The booster button of the board: counted daubs charge it, after three it shows a kind drawn
// from those the player owns, and firing it (a press or the Space key) applies that kind to every
// card still in play. It also flies the item icons from itself to their cells.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "platform/Pool.h"
#include "state/BoosterKinds.h"

namespace dab {

class Brain;
class Tutorial;

class BoosterBut : public Behaviour {
  public:
    static constexpr float kChargeToReady = 3;

    // Builds the button's elements under button; the flying icons and their target markers live
    // under flightLayer, which lies over the cards at the origin of the design space.
    BoosterBut(Scene& scene, Element& button, Brain& brain, Element& flightLayer);

    void Start() override { ResetValues(); }
    void OnKey(std::string_view key) override;

    void ResetValues();
    void RefreshAvailableBoosters();
    void CounterIncrease();
    void ProgressProgressive(double time);
    void BoosterReady();
    void ClickedBooster();
    // A target marker at a point of the design space, for MoveBoosteranim.
    Element& PlaceTarget(Vec2 at);
    // Flies a copy of boostId's icon from the button to newParent, a target marker of PlaceTarget
    // standing at recticleEndPos; both go back to their pools when the icon lands.
    void MoveBoosteranim(Element& newParent, Vec2 recticleEndPos, int boostId);
    // What a daubed item paid, popping up from a point of the design space over the cards.
    void ShowPrize(Vec2 at, const std::string& icon, const std::string& amount);

    bool Ready() const { return counter >= kChargeToReady; }

    Element* symbol = nullptr;
    Element* bar = nullptr;  // its first element is the ready marker
    Element* particles = nullptr;
    Element* spacebarInfo = nullptr;
    std::array<std::string, item::kHighestBooster + 1> symbolsImgs = BoosterIcons();
    float counter = 0;
    float previousProgress = 0;
    int curBoosterId = 0;
    Brain& brain;
    std::vector<int> availableBoosters;
    Tutorial* tutorial = nullptr;
    bool canSpacebar = true;

  private:
    void Build();
    void ShowReadyLook(bool ready);
    std::string FlyingIcon(int boostId) const;

    bool kindDrawn_ = false;  // since the last reset
    Element& flightLayer_;
    ElementPool boosterMoving_;
    ElementPool empty_;
    ElementPool prizes_;
};

}  // namespace dab
