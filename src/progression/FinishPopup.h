// The result screen of a bingo game: it places the player, completes the winnings, plays them
// as a timed sequence of flying tokens, counters, the star bar and the collection, and pays
// them on its claim button.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "platform/Pool.h"
#include "platform/Random.h"
#include "platform/Timers.h"
#include "progression/ResultRules.h"
#include "shell/Confetti.h"
#include "state/Datas.h"

namespace dab {

class NumberCounter;

// The reward boxes' grid on the result screen: the first box, and the gap between boxes.
inline constexpr Rect kRewardGrid{800, 170, 320, 210};
inline constexpr float kRewardGap = 30;

class FinishPopup : public Behaviour {
  public:
    // Builds the screen under popup, which must be hidden; it opens each time popup is shown,
    // once per life of the screen. table: the scene's location table; it must outlive the screen.
    FinishPopup(Scene& scene, Element& popup, const DataBase& table);
    ~FinishPopup() override;

    void OnEnable() override;

    // ---- Set by the scene ----
    std::function<GameOutcome()> game;         // read once, when the screen opens
    std::function<void()> claimButtonPressed;  // every press of the claim button, after Claimed
    Element* levelupPopup = nullptr;           // shown when the claim raises the level
    Element* newLocationUnlockedPopup = nullptr;
    std::function<void(int location)> forceNextLocator;  // the next-location popup's selector
    Element* reviewAfterWin = nullptr;  // shown when the game is won: its prompt asks for a rating

    // ---- Results ----
    void FinishValues();
    int PlacesGemsBonuses() const;
    int PlacesXpBonuses() const;
    int TotalNumberBingosToGemsBonus() const;
    bool CheckIfHasAllCollectibles() const;
    void SaveNewCollectibles(int i);
    bool IsNotEvent() const;
    // The claim: pays once, then every later press does nothing.
    void Claimed();
    void CheckIfNewLocationUnlocked();

    // ---- Presentation ----
    void VisualAnimations();
    void PrintNewPlaceNr();
    void PrepareOwnedCollectibles();
    void ProgressUpdate();
    void UpdateProgressBar(bool init, float valueGrowing);
    void CheckStars();
    // Shows what the stars reached so far pay on the claim, once there is something.
    void ShowStarRewards();
    void LoopAddToProgressBar();
    void AnimationRewardsFinished();
    // At the end: the boxes won close up in the grid, or the summary spreads over a screen with none.
    void ArrangeRewardBoxes();

    bool finished = false;
    int starNr = 0;
    float maxStarProgress = 0, oldProgress = 0, curProgress = 0;
    bool completionBonusGranted = false;  // at this opening

    // The screen's elements, named as in the scene.
    Element* placeVar = nullptr;
    Element* placeBg = nullptr;
    Element* placePicture = nullptr;
    Element* confetti = nullptr;
    Element* rays = nullptr;
    Element* cardsPrize = nullptr;
    Element* rewCoins = nullptr;
    Element* rewGems = nullptr;
    Element* rewXp = nullptr;
    Element* rewBoost = nullptr;
    NumberCounter* coinsVar = nullptr;
    NumberCounter* gemsVar = nullptr;
    NumberCounter* xpVar = nullptr;
    NumberCounter* boostersVar = nullptr;
    Element* doubleXp = nullptr;
    Element* doubleCoins = nullptr;
    Element* starsProgressBar = nullptr;
    std::array<Element*, 4> Stars{};  // entries 1 to 3
    Element* starReward = nullptr;    // the rewards of the stars this game reaches
    Element* holderCollectibles = nullptr;
    Element* collectiblesVar = nullptr;
    Element* locationName = nullptr;
    Element* eventScore = nullptr;
    Element* headline = nullptr;  // the place, and whether it won
    Element* otherObj = nullptr;
    Element* butClaim = nullptr;

  private:
    enum class Token { Gems, Xp, Coins, Booster, Progress, Collectible };

    void Build();
    void BuildPlacePanel(Element& window);
    void BuildCardsPanel(Element& window);
    void BuildRewardBoxes(Element& window);
    void BuildStarBar(Element& window);
    void BuildCollection(Element& window);
    void BuildClosingPanel(Element& window);
    Element& RewardBox(Element& window, const std::string& name, Rect rect, const std::string& icon,
                       const std::string& labelKey, NumberCounter*& counter);

    void Open();
    void RunStep(const ScheduledStep& step);
    void SpawnMoving(Token token, int value, TokenSource source);
    void TokenArrived(Token token, int value);
    Element* TokenTarget(Token token, int value) const;
    Element* SourceOf(TokenSource source) const;
    // Confetti after time seconds for a winning place; first place gets more.
    void DelayConfetti(double time, bool firstPlace);
    void RemoveAnimationComp(int typ);
    void DelayHidePlacesOpenCardsArea();
    void DelayHideCardsAreaOpenChest();
    void DelayCheckDoubles();
    void DelayRewardXp(double time, int value);
    void DelayRewardCoins(double time, int value);
    void DelayStarAppear(double time, int index);
    void SlideDown(Element& panel);
    void ShowBox(Element& box);

    const Datas* Record() const;
    bool ChristmasGame() const { return outcome_.eventChristmas; }

    const DataBase& dataBase_;
    GameOutcome outcome_;
    bool opened_ = false;
    double progressTarget_ = 0;
    Timers::Id progressLoop_ = 0;
    std::array<std::unique_ptr<ElementPool>, 6> tokenPools_;
    std::unique_ptr<Confetti> confetti_;
    Element* window_ = nullptr;
    Element* tokens_ = nullptr;
    Element* summary_ = nullptr;
};

}  // namespace dab
