// The bar along the top of every main screen: avatar, name, level with its experience bar,
// gems, coins and the booster total. It reloads whenever the player state changes.
#pragma once

#include "platform/Behaviour.h"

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
};

}  // namespace dab
