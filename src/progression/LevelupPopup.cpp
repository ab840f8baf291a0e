/*
 * Builds a reward popup once and replays its reveal each time it is shown. Showing it runs
 * OnEnable, which resets the elements, reads the current level, works out the reward and schedules
 * the boxes one second apart; the last one also brings up the claim button. Pressing that button
 * credits the stored amounts, may open the next-location popup and hides this one. The amounts
 * live in members, so the timers, the counters and the payment use the same numbers.
 */
#include "progression/LevelupPopup.h"

#include "platform/Element.h"
#include "platform/Scene.h"
#include "progression/Topbar.h"
#include "settings/SoundManager.h"
#include "shell/NumberCounter.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr Color kLevelupShade{10, 6, 26, 200};
constexpr double kOpenSeconds = 0.2;

using ui::Hidden;

}  // namespace

LevelupPopup::LevelupPopup(Scene& scene, Element& popup, const DataBase& table)
    : Behaviour(scene, popup), dataBase_(table) {
    Build();
}

void LevelupPopup::Build() {
    Element& popup = element();
    popup.rect = kFullScreen;
    Element& window =
        ui::ModalPopup(popup, {460, 170, 1000, 740},
                       {.shade = kLevelupShade, .edge = ui::kGold, .edgeWidth = 5, .radius = 48});
    window_ = &window;
    Element& badge = window.Add("badge", {380, -90, 240, 240});
    badge.image = "star";
    badge.tint = ui::kGold;
    placeVar = &badge.Add("placeVar", {0, 30, 240, 200});
    placeVar->fontSize = 96;
    placeVar->bold = true;
    placeVar->textColor = ui::kInkOnGold;
    Element& title = window.Add("title", {0, 160, 1000, 90});
    SetTextKey(title, "UI.LevelUp.Title");
    title.fontSize = 76;
    title.bold = true;
    title.textColor = ui::kGold;
    // The three boxes are 260 wide and start 300 apart, which leaves gaps of 40 and a margin of 70
    // on both sides of the 1000 wide window.
    rewGems = &RewardBox(window, "rewGems", 70, "emoji:💎", "UI.Result.Gems", gemsVar);
    rewCoins = &RewardBox(window, "rewCoins", 370, "emoji:🪙", "UI.Result.Coins", coinsVar);
    rewBoost = &RewardBox(window, "rewBoost", 670, "emoji:🚀", "UI.Result.Boosters", boostersVar);
    claimBut = &Hidden(window.Add("claimBut", {330, 600, 340, 104}));
    claimBut->fill = ui::kGreen;
    claimBut->cornerRadius = 52;
    claimBut->outline = Color{255, 255, 255, 110};
    claimBut->outlineWidth = 4;
    SetTextKey(*claimBut, "UI.Tag.Claim");
    claimBut->fontSize = 52;
    claimBut->bold = true;
    claimBut->onClick = [this] {
        Claimed();
        if (claimButtonPressed) claimButtonPressed();
    };
}

Element& LevelupPopup::RewardBox(Element& window, const char* name, float x, const char* icon,
                                 const char* labelKey, NumberCounter*& counter) {
    Element& box = Hidden(window.Add(name, {x, 290, 260, 270}));
    box.fill = ui::kPlate;
    box.cornerRadius = 36;
    box.outline = Color{255, 255, 255, 60};
    box.outlineWidth = 3;
    box.Add("icon", {80, 18, 100, 100}).image = icon;
    Element& amount = box.Add("amount", {0, 124, 260, 80});
    amount.text.assign(1, '0');
    amount.fontSize = 66;
    amount.bold = true;
    // Each tile says what it pays, as the result screen's do.
    ui::Label(box, "label", {0, 208, 260, 44}, TextKey{labelKey}, 26, ui::kMuted, true);
    counter = &scene().Spawn<NumberCounter>(amount);
    return box;
}

void LevelupPopup::OnEnable() {
    paid_ = false;
    // The elements survive from one showing to the next, so what the last reveal made visible must
    // be hidden again before the new one starts.
    for (Element* hidden : {rewGems, rewCoins, rewBoost, claimBut}) hidden->SetVisible(false);
    window_->scale = 0;
    scene().tweens.ScaleTo(*window_, 1, kOpenSeconds, Ease::OutBack, TweenOptions{true, 0, {}});
    // Must come before GraphicsUpdate, which prints curLvl and schedules the reveals of these
    // amounts.
    FinishValues();
    GraphicsUpdate();
    SoundManager::Instance().SoundLevelup();
}

void LevelupPopup::FinishValues() {
    curLvl = GameConstan::GetCurrent_Lvl();
    const LevelReward reward = LevelupReward(curLvl);
    curRewCoins = reward.coins;
    curRewGems = reward.gems;
    curRewBoosters = reward.boosters;
}

// Gems appear after 1 second, coins after 2 and boosters after 3. The boosters carry the last
// flag, so their delay must stay the longest or the claim button would show before all the boxes.
void LevelupPopup::GraphicsUpdate() {
    PrintNewPlaceNr();
    DelayRewardGems(1);
    DelayRewardCoins(2);
    DelayRewardBoosters(3);
}

void LevelupPopup::PrintNewPlaceNr() { placeVar->text = std::to_string(curLvl); }

void LevelupPopup::DelayRewardGems(double time) { Reveal(time, rewGems, gemsVar, &curRewGems, false); }
void LevelupPopup::DelayRewardCoins(double time) { Reveal(time, rewCoins, coinsVar, &curRewCoins, false); }
void LevelupPopup::DelayRewardBoosters(double time) {
    Reveal(time, rewBoost, boostersVar, &curRewBoosters, true);
}

void LevelupPopup::Reveal(double time, Element* box, NumberCounter* counter, const int* amount, bool last) {
    // The lambda keeps a pointer to the amount and reads it when the timer fires, so the pointer
    // must refer to a member, not to a local value.
    scene().timers.After(time, [this, box, counter, amount, last] {
        // The popup may have been hidden while the timer was waiting; then nothing is revealed and
        // no sound plays.
        if (!element().Shown()) return;
        box->SetVisible(true);
        box->scale = 0.3f;
        scene().tweens.ScaleTo(*box, 1, 0.35, Ease::OutBack);
        counter->SetValue(*amount);
        SoundManager::Instance().Sound_CoinsFall();
        if (!last) return;
        claimBut->SetVisible(true);
        claimBut->scale = 0.3f;
        scene().tweens.ScaleTo(*claimBut, 1, 0.35, Ease::OutBack);
    });
}

void LevelupPopup::Claimed() {
    if (paid_) return;
    // Set before anything is paid, so that a second call in the same showing returns at once.
    // OnEnable clears it for the next level.
    paid_ = true;
    GameConstan::AddCoin(curRewCoins);
    GameConstan::AddGem(curRewGems);
    GameConstan::AddBoosterNr(curRewBoosters);
    // Refreshed after the three additions so that the bar can pick up the new totals. A scene may
    // have no top bar.
    if (Topbar::instance) Topbar::instance->LoadStuff();
    if (!eventGame) CheckIfNewLocationUnlocked();
    element().SetVisible(false);
    SoundManager::Instance().SoundButtonClick();
}

void LevelupPopup::CheckIfNewLocationUnlocked() {
    // Asked before the popup pointer is tested, so the check is made even in a scene that has no
    // next-location popup.
    if (!GameConstan::CheckNextLocationUnlock(dataBase_, curLvl)) return;
    if (!newLocationUnlockedPopup) return;
    newLocationUnlockedPopup->SetVisible(true);
    // Runs after the popup is made visible, so the location passed here replaces whatever it
    // filled in on opening. With location 2 open, the callback gets 3.
    if (forceNextLocator) forceNextLocator(GameConstan::openedLocation + 1);
}

}  // namespace dab
