// The level-up popup: shown by the result screen's claim when the level rose, it reveals a reward
// that grows with the new level, pays it on its claim and makes the next-location check.
#pragma once

#include <functional>

#include "platform/Behaviour.h"
#include "progression/ResultRules.h"
#include "state/Datas.h"

namespace dab {

class Element;
class NumberCounter;

class LevelupPopup : public Behaviour {
  public:
    // Builds the popup under popup, which must be hidden; it opens each time popup is shown.
    // table: the scene's location table; it must outlive the popup.
    LevelupPopup(Scene& scene, Element& popup, const DataBase& table);

    void OnEnable() override;

    void FinishValues();
    void GraphicsUpdate();
    void PrintNewPlaceNr();
    void DelayRewardGems(double time);
    void DelayRewardCoins(double time);
    void DelayRewardBoosters(double time);
    // Pays the reward once per showing and hides the popup.
    void Claimed();
    void CheckIfNewLocationUnlocked();

    // ---- Set by the scene ----
    bool eventGame = false;                    // the scene's game belongs to a seasonal event
    std::function<void()> claimButtonPressed;  // every press of the claim button, after Claimed
    Element* newLocationUnlockedPopup = nullptr;
    std::function<void(int location)> forceNextLocator;

    int curLvl = 0;
    int curRewCoins = 0, curRewGems = 0, curRewBoosters = 0;

    Element* placeVar = nullptr;
    NumberCounter* coinsVar = nullptr;
    NumberCounter* gemsVar = nullptr;
    NumberCounter* boostersVar = nullptr;
    Element* rewCoins = nullptr;
    Element* rewGems = nullptr;
    Element* rewBoost = nullptr;
    Element* claimBut = nullptr;

  private:
    void Build();
    Element& RewardBox(Element& window, const char* name, float x, const char* icon, const char* labelKey,
                       NumberCounter*& counter);
    void Reveal(double time, Element* box, NumberCounter* counter, const int* amount, bool last);

    const DataBase& dataBase_;
    Element* window_ = nullptr;
    bool paid_ = false;
};

}  // namespace dab
