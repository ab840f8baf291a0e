/*
 * Keeps a queue of due tiers and works through it one popup at a time. CheckTiers fills due_,
 * ShowNext shows its front, and ClaimButton removes and pays that tier, then closes with ShowNext
 * as the follow-up until the queue is empty. currentVariant is nonzero while a prize can be
 * claimed.
 */
#include "rewards/LoyalityPrizes.h"

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "rewards/RewardPopup.h"
#include "rewards/StoredTime.h"
#include "settings/SoundManager.h"
#include "shell/PopupQueue.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {

LoyalityPrizes::LoyalityPrizes(Scene& scene, Element& element) : Behaviour(scene, element) {
    Element& window = RewardPopup::Window(scene, element, {560, 250, 800, 560}, "UI.Loyalty.Title", "");
    ui::Label(window, "description", {40, 110, 720, 80}, TextKey{"UI.Loyalty.Description"}, 32, ui::kMuted);
    ui::Icon(window, "gemIcon", {250, 200, 140, 140}, "emoji:💎");
    numberTxt = &ui::Label(window, "numberTxt", {400, 200, 250, 140}, "", 80, ui::kWhite, true, Align::Left);
    claimBut = &ui::Button(
        window, "claimBut", {250, 410, 300, 100}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
        [this] { ClaimButton(); }, 46);
}

void LoyalityPrizes::CheckTiers() {
    Prefs& prefs = *Platform().prefs;
    due_.clear();
    for (int tier = 1; tier <= static_cast<int>(kLoyaltyTiers.size()); ++tier) {
        const LoyaltyTier& t = kLoyaltyTiers[tier - 1];
        if (prefs.HasKey(t.comeBackKey) && prefs.GetInt(t.comeBackKey) != 1) continue;
        const StoredWait wait{t.started, t.finishes};
        // A timer begun now is not tested in the same pass. On a check 192 hours later, with none
        // paid yet, tiers 1 to 3 (5, 72 and 168 hours) are due together: 5 + 20 + 30 gems.
        if (!wait.Started()) {
            wait.Start(int64_t{t.hours} * 3600);
            continue;
        }
        if (wait.Remaining() <= 0) due_.push_back(tier);
    }
    if (due_.empty()) return;
    // The tiers due follow one another within one turn.
    PopupQueue::OpenInTurn(
        PopupTurn::LoyaltyPrize, [this] { ShowNext(); }, [this] { return element().Visible(); });
}

void LoyalityPrizes::ShowNext() {
    if (due_.empty()) {
        currentVariant = 0;
        return;
    }
    currentVariant = due_.front();
    // prizes is indexed by the tier number, kLoyaltyTiers by tier - 1: tier 3 pays prizes[3] = 30.
    numberTxt->text = std::to_string(prizes[currentVariant]);
    claimBut->interactable = true;
    RewardPopup::Open(scene(), element());
}

void LoyalityPrizes::ClaimButton() {
    if (currentVariant == 0 || due_.empty()) return;  // nothing on show, or a second press
    const int tier = currentVariant;
    // Taken off before the close, whose follow-up shows the new front; currentVariant at 0 turns
    // away presses while the popup shrinks.
    due_.pop_front();
    currentVariant = 0;
    claimBut->interactable = false;
    SoundManager::Instance().Sound_CollectGem();
    GameConstan::AddGem(prizes[tier]);
    Platform().prefs->SetInt(kLoyaltyTiers[tier - 1].comeBackKey, 2);
    RewardPopup::Close(
        scene(), element(), [this] { ShowNext(); }, true);
}

}  // namespace dab
