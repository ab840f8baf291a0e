/*
 * Drives a window with two faces, waiting and ready, from one stored wait. Redraw picks the face
 * from the seconds left, and opening, frame updates, claims and cuts all lead into it. Claiming
 * starts a new wait; a watched clip or coins shorten the running one. The clip path has two
 * halves: Skipped1Hour raises the shared GameConstan::watchAds flag and asks for the clip, and
 * RewardCallBack lowers it and makes the cut.
 */
#include "rewards/GetCupcakes.h"

#include <cstdio>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "rewards/AdsC.h"
#include "rewards/RewardPopup.h"
#include "rewards/StoredTime.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {

GetCupcakes* GetCupcakes::instance = nullptr;
const ProcessWide kGetCupcakesInstance(GetCupcakes::instance);

namespace {

constexpr StoredWait kWait{GetCupcakes::kClaimedKey, GetCupcakes::kReadyKey};
constexpr int64_t kVideoCut = 60 * 60;
constexpr int64_t kCoinCut = 240 * 60;  // whatever cupcakeTimer is

// Hours wrap at 24, so each field has two digits and the text fits the buffer: 14399 s gives
// 03:59:59, 86400 s gives 00:00:00. Negative input counts as zero.
std::string Clock(double seconds) {
    const long long s = seconds > 0 ? static_cast<long long>(seconds) : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600 % 24, s / 60 % 60, s % 60);
    return text;
}

}  // namespace

GetCupcakes::GetCupcakes(Scene& scene, Element& element) : Behaviour(scene, element) {
    instance = this;
    Element& window = RewardPopup::Window(scene, element, {560, 200, 800, 660}, "UI.Cupcake.Title");
    waitingIcon = &ui::Icon(window, "waitingIcon", {300, 110, 200, 200}, "emoji:⏳");
    readyIcon = &ui::Hidden(ui::Icon(window, "readyIcon", {300, 110, 200, 200}, "emoji:🧁"));
    readyIcon->animation = "pulse";
    cupcakeAnim = &ui::Hidden(ui::Icon(window, "cupcakeAnim", {500, 110, 120, 120}, "emoji:🚀"));
    cupcakeAnim->animation = "bounce";
    ui::Label(window, "description", {40, 320, 720, 60}, TextKey{"UI.Cupcake.Description"}, 30, ui::kMuted);
    timer = &ui::Panel(window, "timer", {200, 390, 400, 80}, ui::kPlate, 40);
    ui::Label(*timer, "timerTxt", {0, 0, 400, 80}, "", 48, ui::kWhite, true);
    claimBut = &ui::Button(
        window, "claimBut", {250, 500, 300, 100}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
        [this] { ClaimedCupcakes(); }, 46);
    getNowBut = &ui::Button(window, "getNowBut", {60, 500, 340, 100}, "", ui::kGold, [this] { GetNow(); });
    ui::Icon(*getNowBut, "coinIcon", {20, 18, 64, 64}, "emoji:🪙");
    getNowTxt_ = &ui::Label(*getNowBut, "text", {84, 0, 246, 100}, TextKey{"UI.Cupcake.GetNow", {"100"}}, 34,
                            ui::kInkOnGold, true);
    skipBut = &ui::Button(
        window, "skipBut", {410, 500, 330, 100}, TextKey{"UI.Cupcake.WatchClip"}, ui::kPink,
        [this] { Skipped1Hour(); }, 30);
}

GetCupcakes::~GetCupcakes() {
    // A newer window may already have taken over instance; its pointer must stay.
    if (instance == this) instance = nullptr;
}

void GetCupcakes::OnEnable() {
    GameConstan::watchAds = false;  // a clip asked for in an earlier opening no longer waits
    SetTextKey(*getNowTxt_, "UI.Cupcake.GetNow", {std::to_string(GetNowCost)});
    wantsUpdate = true;  // the countdown, every frame while the window shows
    Redraw();
}

void GetCupcakes::OnDisable() { wantsUpdate = false; }

void GetCupcakes::Update(double) { Redraw(); }

bool GetCupcakes::Ready() const { return kWait.Remaining() <= 0; }

// Nothing here sets watchedVideo back, so after one cut this window object offers no further clip,
// even when reopened.
bool GetCupcakes::SkipOffered() const {
    return !watchedVideo && ClipButtonsShown() && !GameConstan::watchAds;
}

void GetCupcakes::Redraw() {
    timeLeft = static_cast<double>(kWait.Remaining());
    timer->Find("timerTxt")->text = Clock(timeLeft);
    const bool ready = timeLeft <= 0;
    // Claiming tests Ready() after this, so a cleared wait must still read as zero or less.
    if (ready) kWait.Clear();
    claimBut->SetVisible(ready);
    getNowBut->SetVisible(!ready);
    skipBut->SetVisible(!ready && SkipOffered());
    // Reads the visibility set just above, so it has to come after it; (800 - 340) / 2 = 230
    // centres the button.
    getNowBut->rect.x = skipBut->Visible() ? 60 : 230;  // alone, it sits in the middle
    timer->SetVisible(!ready);
    waitingIcon->SetVisible(!ready);
    readyIcon->SetVisible(ready);
}

void GetCupcakes::ClaimedCupcakes() {
    if (!Ready()) return;  // a second press of the claim button
    SoundManager::Instance().Sound_CollectGem();
    GameConstan::AddBoostersCommon(1);
    GameConstan::AddBoosterNr(1);
    SoundManager::Instance().Sound_Booster(1);
    cupcakeAnim->SetVisible(true);
    scene().timers.After(1.5, [this] { cupcakeAnim->SetVisible(false); });
    // Minutes become seconds, 240 * 60 = 14400 by default. The running wait is what stops a second
    // claim, and the reminder reads the stored moment, so it has to be scheduled after this.
    kWait.Start(static_cast<int64_t>(cupcakeTimer * 60));
    Redraw();
    ScheduleReminderSoon();
}

void GetCupcakes::Skipped1Hour() {
    SoundManager::Instance().SoundButtonClick();
    if (GameConstan::watchAds || !SkipOffered() || Ready()) return;
    // Raised before the request, so that a callback arriving during showReward still has the last
    // word on the flag.
    GameConstan::watchAds = true;
    skipBut->SetVisible(false);
    AdsC& ads = AdsC::Instance();
    ads.adsFree = "CupcakesSkip1HourEarnings";
    ads.showReward(scene());  // a skipped or failed clip leaves the offer as it was
}

void GetCupcakes::RewardCallBack() {
    GameConstan::watchAds = false;
    watchedVideo = true;
    // With 02:30:00 left, 9000 - 3600 leaves 5400 s, shown as 01:30:00.
    kWait.Shorten(kVideoCut);
    Redraw();
    ScheduleReminderSoon();
}

void GetCupcakes::GetNow() {
    // Tested before any coin moves: a ready cupcake or too few coins costs the player nothing.
    if (Ready() || GameConstan::GetCoin() < GetNowCost) return;
    GameConstan::AddCoin(-GetNowCost);
    SoundManager::Instance().SoundButtonClick();
    kWait.Shorten(kCoinCut);
    ScheduleReminderSoon();
    Redraw();
}

void GetCupcakes::ScheduleReminderSoon() {
    // Read back from the store: the moment the window counts down to is the one the reminder names.
    const auto ready = GetStoredTime(kReadyKey);
    // Without a stored moment there is nothing to name. Otherwise its value is copied into the
    // timer, so a later cut does not change a reminder already queued.
    if (!ready) return;
    scene().timers.After(RewardPopup::kReminderDelay, [this, at = *ready] {
        if (scheduleReminder) scheduleReminder(at);
    });
}

CupCake::CupCake(Scene& scene, Element& element, Element& window)
    : Behaviour(scene, element), window_(window) {
    // Opening the window plays the click.
    element.onClick = [this] { RewardPopup::Open(this->scene(), window_); };
}

// A missing level counts as 1, so a new player sees no icon; 2 hides it, 3 shows it.
void CupCake::Start() { element().SetVisible(Platform().prefs->GetInt("CurrentLvl", 1) > 2); }

}  // namespace dab
