/*
 * Turns a request for a rewarded clip into a payment, and holds the popups that offer and hand out
 * the gems. A request passes through ShowClip, and the outcome comes back in a callback that pays
 * when the clip was completed. The gem offer goes through the shared controller, which finds the
 * popup to pay through its watchAd pointer, while the map's clip button handles its own outcome.
 * GameConstan::watchAds marks a gem request in progress and GameConstan::isGemReward a gem that is
 * won but not yet paid, so both must be set before the step that reads them. The gift box needs no
 * clip and draws its own amount.
 */
#include "rewards/AdsC.h"

#include <memory>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "rewards/GetCupcakes.h"
#include "rewards/RewardPopup.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// Empty until Instance() is first called and again after DestroyInstance(). The next call then
// builds a fresh controller, with no kind chosen and no popup registered.
std::unique_ptr<AdsC> gAds;
const ProcessWide kAdsCInstance(AdsC::DestroyInstance);

// Without a clip service, done runs with Failed before this function returns. Callers must
// therefore set their busy flags before calling, or the callback would clear a flag that is set
// again afterwards and stays set.
void ShowClip(Scene& scene, std::function<void(ClipOutcome)> done) {
    if (RewardedClip* clips = Platform().clips) {
        clips->Show(scene, std::move(done));
        return;
    }
    Log("Rewarded clip: none on this platform");
    done(ClipOutcome::Failed);
}

}  // namespace

// One value for the whole type: it starts at 0 and keeps the last amount until OnEnable sets it
// again.
int watchVideoForEarn::numberReward = 0;
const ProcessWide kNumberReward(watchVideoForEarn::numberReward);

bool ClipButtonsShown() {
    return GameConstan::buildType == BuildType::GooglePlay || GameConstan::buildType == BuildType::IOS;
}

AdsC& AdsC::Instance() {
    if (!gAds) gAds = std::make_unique<AdsC>();
    return *gAds;
}

void AdsC::DestroyInstance() { gAds.reset(); }

void AdsC::DebugLog(const std::string& line) {
    Log(line);
    if (OnDebugLog) OnDebugLog(line);
}

void AdsC::showReward(Scene& scene) {
    // Copied now, because adsFree can be given another kind while the clip is running; the payment
    // must match the kind that was asked for.
    const std::string kind = adsFree;
    ShowClip(scene, [this, kind](ClipOutcome outcome) {
        DebugLog("showReward " + kind + ": " + std::string(ClipOutcomeName(outcome)));
        GameConstan::watchAds = false;  // the request is answered, whatever the outcome
        // Only a clip watched to its end pays.
        if (outcome == ClipOutcome::Completed) PayReward(kind);
    });
}

// A kind whose receiver is absent pays nothing. Both gem kinds take the same path, so the name
// does not set the amount: watchVideoForEarn::OnEnable sets it to 1.
void AdsC::PayReward(const std::string& kind) {
    if (kind == "free1gem" || kind == "free2gem") {
        if (watchAd) watchAd->RewardGemForVideo();
    } else if (kind == "CupcakesSkip1HourEarnings") {
        if (GetCupcakes::instance) GetCupcakes::instance->RewardCallBack();
    }
}

MyShowRewardAdsButton::MyShowRewardAdsButton(Scene& scene, Element& element) : Behaviour(scene, element) {
    element.onClick = [this] { ShowRewardedVideo(); };
    // Half the buttons built stay hidden, on the builds that show them at all.
    if (!ClipButtonsShown() || Platform().random->Draw(1, 3) == 1) element.SetVisible(false);
}

void MyShowRewardAdsButton::ShowRewardedVideo() {
    if (!element().interactable) return;  // a clip is showing already
    // Locked before the clip starts, since OnShowComplete unlocks it and may run inside the
    // ShowClip call.
    element().interactable = false;
    SoundManager::Instance().SoundButtonClick();
    ShowClip(scene(), [this](ClipOutcome outcome) { OnShowComplete(outcome); });
}

// Unlocks the button first, so a skipped or failed clip can be tried again. After a completed
// clip, a cupcake window on screen takes the reward and the button stays visible. Otherwise the
// reward popup opens and the button hides, its offer used up. With neither a cupcake window nor a
// popup, nothing more happens.
void MyShowRewardAdsButton::OnShowComplete(ClipOutcome outcome) {
    element().interactable = true;
    if (outcome != ClipOutcome::Completed) return;  // skipped or failed: no reward, the offer stays
    GetCupcakes* cupcakes = GetCupcakes::instance;
    if (cupcakes && cupcakes->element().Shown()) {
        cupcakes->RewardCallBack();
        return;
    }
    if (!rewardPopup) return;
    if (openRewardPopup)
        openRewardPopup();
    else
        rewardPopup->SetVisible(true);
    element().SetVisible(false);
}

WatchAd::WatchAd(Scene& scene, Element& element, Element& reward)
    : Behaviour(scene, element), ReWardPopUp(&reward) {
    Element& window =
        RewardPopup::Window(scene, element, {560, 300, 800, 460}, "UI.WatchAd.Title", "closeBut", nullptr);
    window.Find("closeBut")->onClick = [this] { Closed(); };
    ui::Icon(window, "icon", {340, 100, 120, 120}, "emoji:🎬");
    ui::Label(window, "TimeWatchAds", {40, 230, 720, 60}, TextKey{"UI.WatchAd.Description"}, 30, ui::kMuted);
    watchBut = &ui::Button(
        window, "watchBut", {250, 320, 300, 100}, TextKey{"UI.WatchAd.Watch"}, ui::kGreen,
        [this] { WatchVideo(); }, 44);
    // Registers this popup as the receiver of gem payments. WatchVideo registers it again, in case
    // another popup was built since.
    AdsC::Instance().watchAd = this;
}

WatchAd::~WatchAd() {
    // Clears the pointer only if it is still this popup's, so a popup registered later keeps its
    // place.
    if (AdsC::Instance().watchAd == this) AdsC::Instance().watchAd = nullptr;
}

// With withTime left at true this changes nothing; when false, it hides the description line and
// makes sure the reward popup starts hidden.
void WatchAd::OnEnable() {
    if (!withTime) {
        if (Element* time = element().FindDeep("TimeWatchAds")) time->SetVisible(false);
        ReWardPopUp->SetVisible(false);
    }
}

void WatchAd::WatchVideo() {
    SoundManager::Instance().SoundButtonClick();
    if (GameConstan::watchAds) return;  // a clip asked for already
    // Set before showReward, whose callback clears it and can run before showReward returns.
    GameConstan::watchAds = true;
    AdsC& ads = AdsC::Instance();
    ads.adsFree = "free1gem";
    ads.watchAd = this;
    ads.showReward(scene());
}

// Called by AdsC::PayReward once the clip is completed. It pays nothing itself: it marks the gem
// as won and swaps the offer for the reward popup, whose closing adds the gem.
void WatchAd::RewardGemForVideo() {
    // Must come before the reward popup is shown, because watchVideoForEarn::OnEnable reads it to
    // set the amount.
    GameConstan::isGemReward = true;
    element().SetVisible(false);
    ReWardPopUp->SetVisible(true);
    if (WatchAdsPopup) {
        WatchAdsPopup->SetVisible(false);
        WatchAdsPopup->interactable = false;
    }
    GameConstan::watchAds = false;
    RewardPopup::SyncMap();
}

void WatchAd::Closed() {
    // Dropping the request flag lets the next WatchVideo go through.
    GameConstan::watchAds = false;
    RewardPopup::Close(scene(), element());
}

watchVideoForEarn::watchVideoForEarn(Scene& scene, Element& element) : Behaviour(scene, element) {
    Element& window = RewardPopup::Window(scene, element, {660, 320, 600, 420}, "UI.WatchAd.Reward", "");
    ui::Icon(window, "gemIcon", {150, 110, 130, 130}, "emoji:💎");
    numberTxt = &ui::Label(window, "numberTxt", {290, 110, 220, 130}, "", 72, ui::kWhite, true, Align::Left);
    ui::Button(
        window, "closeBut", {150, 290, 300, 100}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
        [this] { ClosedPopup(); }, 46);
}

void watchVideoForEarn::OnEnable() {
    SoundManager::Instance().SoundButtonClick();
    if (GameConstan::isGemReward) numberReward = 1;
    numberTxt->text = "x " + std::to_string(numberReward);
}

// The flag stands for the unpaid gem. When it is not set, the popup just closes and no gem is
// added.
void watchVideoForEarn::ClosedPopup() {
    if (GameConstan::isGemReward) {
        // Cleared before the payment: a second close pays nothing.
        GameConstan::isGemReward = false;
        SoundManager::Instance().Sound_CollectGem();
        GameConstan::AddGem(numberReward);
    }
    RewardPopup::Close(scene(), element(), nullptr, true);
}

RewardsFreeGem::RewardsFreeGem(Scene& scene, Element& element) : Behaviour(scene, element) {
    Element& window = RewardPopup::Window(scene, element, {660, 260, 600, 540}, "UI.Gift.Title", "");
    giftBox = &ui::Icon(window, "giftBox", {175, 110, 250, 250}, "emoji:🎁");
    giftBox->animation = "bounce";
    // The box goes only once opened and claimed, so it has no close button: a pulsing gold plate
    // under it says what to do.
    tapText = &ui::Panel(*giftBox, "tapText", {-115, 270, 480, 76}, ui::kGold, 38);
    ui::Label(*tapText, "text", {20, 0, 440, 76}, TextKey{"UI.Gift.Tap"}, 36, ui::kInkOnGold, true)
        .shrinkToFit = true;
    gemIcon = &ui::Hidden(ui::Icon(window, "gemIcon", {150, 140, 150, 150}, "emoji:💎"));
    // ShowReward writes the amount through gemIcon->Child(0), so this label must remain the icon's
    // first child.
    ui::Label(*gemIcon, "amount", {160, 0, 200, 150}, "", 80, ui::kWhite, true, Align::Left);
    claimBut = &ui::Hidden(ui::Button(
        window, "claimBut", {150, 400, 300, 100}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
        [this] { ClaimGemReward(); }, 46));
    // Drawn last: a tap anywhere on the closed box opens it.
    tapArea = &window.Add("tapArea", {0, 0, 600, 540});
    tapArea->onClick = [this] { ShowReward(); };
}

// Puts the box back to its closed look each time it is enabled. The claim button is made
// interactable again because the previous claim switched it off.
void RewardsFreeGem::OnEnable() {
    giftBox->SetVisible(true);
    tapArea->SetVisible(true);
    gemIcon->SetVisible(false);
    claimBut->SetVisible(false);
    claimBut->interactable = true;
    ui::Pulse(scene().tweens, *tapText, kPulseScale, kPulseSeconds);
}

// An amount drawn but not claimed is dropped here. Cancelling a pulse can leave an element partly
// enlarged, so the scale is put back to 1.
void RewardsFreeGem::OnDisable() {
    customGemValue = 0;
    for (Element* e : {tapText, claimBut}) {
        scene().tweens.CancelAll(*e);
        e->scale = 1;
    }
}

void RewardsFreeGem::ShowReward() {
    // The tap area covers the whole 600 by 540 window. Hiding it uncovers the claim button and
    // prevents a second tap from drawing again.
    tapArea->SetVisible(false);
    // The upper bound is exclusive, so the draw gives 1 or 2 gems.
    customGemValue = Platform().random->Draw(1, 3);
    claimBut->SetVisible(true);
    scene().tweens.CancelAll(*tapText);
    ui::Pulse(scene().tweens, *claimBut, kPulseScale, kPulseSeconds);
    gemIcon->Child(0)->text = " + " + std::to_string(customGemValue);
    gemIcon->SetVisible(true);
    giftBox->SetVisible(false);
}

void RewardsFreeGem::ClaimGemReward() {
    if (customGemValue <= 0) return;  // nothing drawn, or paid already
    const int gems = customGemValue;
    // Zeroed before the payment, so another press while the popup closes stops at the check above.
    customGemValue = 0;
    claimBut->interactable = false;
    SoundManager::Instance().Sound_CollectGem();
    GameConstan::AddGem(gems);
    RewardPopup::Close(scene(), element(), nullptr, true);
}

}  // namespace dab
