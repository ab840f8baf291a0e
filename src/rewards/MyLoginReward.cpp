#include "rewards/MyLoginReward.h"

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

bool Paid() { return Platform().prefs->HasKey(MyLoginReward::kClaimedKey); }

}  // namespace

MyLoginReward::MyLoginReward(Scene& scene, Element& element) : Behaviour(scene, element) {
    Element& window = RewardPopup::Window(scene, element, {610, 280, 700, 520}, "UI.LoginReward.Title");
    ui::Label(window, "description", {40, 110, 620, 80}, TextKey{"UI.LoginReward.Description"}, 32,
              ui::kMuted);
    ui::Icon(window, "coinIcon", {180, 200, 130, 130}, "emoji:🪙");
    ui::Label(window, "amount", {320, 200, 300, 130}, "2,000", 72, ui::kWhite, true, Align::Left);
    confetti = &ui::Hidden(ui::Icon(window, "confetti", {0, 0, 700, 520}, "emoji:🎉"));
    claimBut = &ui::Button(
        window, "claimBut", {200, 380, 300, 100}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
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
        element().SetVisible(false);
        element().animation.clear();
        confetti->SetVisible(false);
    });
}

}  // namespace dab
