/*
 * Shows a one-time coin prize whose paid state is the presence of a stored key. Offer, OnEnable
 * and ClaimReward each ask Paid() first, so a paid prize is not offered, left visible on enabling
 * or paid again. A claim pays and stores the key at once; the hiding follows on a timer.
 */
#include "rewards/MyLoginReward.h"

#include <algorithm>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "rewards/RewardPopup.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// The key's presence counts, not its value: a stored 0 would also mean paid.
bool Paid() { return Platform().prefs->HasKey(MyLoginReward::kClaimedKey); }

}  // namespace

MyLoginReward::MyLoginReward(Scene& scene, Element& element) : Behaviour(scene, element) {
    // Centred on the place it is given (the leaderboards' panel, or the whole screen), as wide as fits.
    const float w = std::min(700.0f, element.rect.w - 20), h = 520;
    // On a place 800 wide the window is 700 with 50 at each side; at 400 it is 380 with 10.
    Element& window = RewardPopup::Window(
        scene, element, {(element.rect.w - w) / 2, (element.rect.h - h) / 2, w, h}, "UI.LoginReward.Title");
    ui::Label(window, "description", {30, 110, w - 60, 80}, TextKey{"UI.LoginReward.Description"}, 30,
              ui::kMuted);
    ui::Icon(window, "coinIcon", {w / 2 - 170, 200, 130, 130}, "emoji:🪙");
    // Fixed text, while the payment comes from kCoins: change both together.
    ui::Label(window, "amount", {w / 2 - 30, 200, 220, 130}, "2,000", 72, ui::kWhite, true, Align::Left);
    confetti = &ui::Hidden(ui::Icon(window, "confetti", {0, 0, w, h}, "emoji:🎉"));
    claimBut = &ui::Button(
        window, "claimBut", {w / 2 - 150, 380, 300, 100}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
        [this] { ClaimReward(); }, 46);
}

void MyLoginReward::Offer() {
    if (Paid()) return;
    claimBut->interactable = true;
    RewardPopup::Open(scene(), element());
}

void MyLoginReward::OnEnable() {
    if (Paid()) element().SetVisible(false);
}

void MyLoginReward::ClaimReward() {
    if (Paid()) return;  // a double click pays once
    GameConstan::AddCoin(kCoins);
    Platform().prefs->SetInt(kClaimedKey, 1);
    claimBut->interactable = false;
    element().animation = "PopDisAppear";
    confetti->SetVisible(true);
    SoundManager::Instance().Sound_cash();
    scene().timers.After(0.25, [this] {
        // The popup stays up for the 0.25 s of its exit, then the animation and confetti are reset
        // with it.
        element().SetVisible(false);
        element().animation.clear();
        confetti->SetVisible(false);
    });
}

}  // namespace dab
