// The bar along the top of every main screen: avatar (a tap opens the profile), name, level with
// its experience bar, the slot-game button, gems, coins and the booster total. It reloads
// whenever the player state changes.
#pragma once

#include <functional>
#include <optional>

#include "platform/Behaviour.h"
#include "shell/Teleport.h"

namespace dab {

class NumberCounter;

class Topbar : public Behaviour {
  public:
    Topbar(Scene& scene, Element& element);

    static Topbar* instance;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Level from the experience total (stored without upload), then every counter and the bar.
    void LoadStuff();
    // The slot-game button: the slot mini-game's intro.
    void GoToSlots();

    static constexpr int kSlotIntroScene = 6;
    // What a tap on the avatar opens (the profile); none: the avatar is no button.
    std::function<void()> openProfile;
    Element* btnSlots = nullptr;  // shown once the player has a bingo

  private:
    void Build();

    Element* avatar_ = nullptr;
    Element* nameTxt_ = nullptr;
    Element* lvlTxt_ = nullptr;
    Element* xpBar_ = nullptr;
    NumberCounter* xpTxt_ = nullptr;
    Element* xpMaxTxt_ = nullptr;
    NumberCounter* bingoCoinTxt_ = nullptr;  // gems
    NumberCounter* coinTxt_ = nullptr;
    NumberCounter* boosterTxt_ = nullptr;
    std::optional<Teleport> teleport_;
};

}  // namespace dab
