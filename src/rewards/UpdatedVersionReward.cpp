/*
 * Turns an existing what's-new popup into a one-time gift of gems and coins. The constructor hides
 * the popup's own buttons and adds the two amounts and a claim button, whose click runs
 * ClaimReward. That pays at once, pulses the icons, and a second later hides the popup and calls
 * RewardPopup::SyncMap.
 */
#include "rewards/UpdatedVersionReward.h"

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Scene.h"
#include "rewards/RewardPopup.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {

UpdatedVersionReward::UpdatedVersionReward(Scene& scene, Element& element) : Behaviour(scene, element) {
    // The popup must have a child named "window", as the result is dereferenced unchecked; its ok
    // and close buttons may be missing.
    Element& window = *element.Find("window");
    if (Element* ok = window.Find("okBut")) ok->SetVisible(false);
    // Closing without the claim would lose the reward for good: the claim is the way out.
    if (Element* close = window.Find("closeBut")) close->SetVisible(false);
    const float w = window.rect.w;
    Element& gifts = window.Add("rewards", {0, 270, w, 60});
    gemIcon = &ui::Icon(gifts, "gemIcon", {w / 2 - 220, 0, 60, 60}, "emoji:💎");
    // The amounts shown here and below are literal texts, so a change to kGems or kCoins needs the
    // same change here.
    ui::Label(gifts, "gems", {w / 2 - 150, 0, 140, 60}, "100", 40, ui::kWhite, true, Align::Left);
    coinIcon = &ui::Icon(gifts, "coinIcon", {w / 2 + 20, 0, 60, 60}, "emoji:🪙");
    ui::Label(gifts, "coins", {w / 2 + 90, 0, 140, 60}, "300", 40, ui::kWhite, true, Align::Left);
    claimBut = &ui::Button(
        window, "claimBut", {w / 2 - 150, window.rect.h - 110, 300, 96}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
        [this] { ClaimReward(); }, 44);
}

void UpdatedVersionReward::ClaimReward() {
    if (paid_) return;  // a double click pays once
    paid_ = true;
    GameConstan::AddGem(kGems);
    GameConstan::AddCoin(kCoins);
    SoundManager::Instance().Sound_CollectGem();
    gemIcon->animation = coinIcon->animation = "pulse";
    claimBut->interactable = false;
    scene().timers.After(1, [this] {
        element().SetVisible(false);
        RewardPopup::SyncMap();
    });
}

}  // namespace dab
