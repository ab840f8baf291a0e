/*
 * Asks the player for a star rating and passes the answer on: five stars go to the store page,
 * fewer to a mail to support. One class serves three uses, told apart by two flags: a prompt
 * counted over starts, a prompt after a win, and a settings button that goes straight to the
 * store. Start decides from the flags, the build type and the saved keys what to show. The
 * builders set flags and pointers after spawning, so Start has to run after them. A saved
 * kReviewSent ends the requests in all three uses.
 */
#include "shell/myReview.h"

#include <string>

#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "settings/Addresses.h"
#include "settings/SoundManager.h"
#include "settings/SupportMail.h"
#include "shell/PopupQueue.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr double kPopupSeconds = 0.2;
constexpr int kStoreAnswer = 5;
constexpr const char* kFeedbackClosing = "Please tell us how we can improve the game!";
constexpr Rect kReviewWindow{510, 290, 900, 500};

Prefs& Store() { return *Platform().prefs; }

bool IosLike() {
    return GameConstan::buildType == BuildType::IOS || GameConstan::buildType == BuildType::Mac;
}

const std::string& StorePage() { return Addresses::configured.StorePage(GameConstan::buildType); }

void Open(const std::string& url) {
    if (UrlOpener* urls = Platform().urls) urls->Open(url);
}

// One row of five stars; star i answers i.
Element& Stars(Element& window, const std::string& name, myReview& review) {
    constexpr float kStar = 116, kGap = 24;
    // 5 * 116 + 4 * 24 = 676, which leaves 112 on either side of the 900 wide window; star 3 then
    // starts at 280 within the row.
    const float width = 5 * kStar + 4 * kGap;
    Element& row = window.Add(name, {(kReviewWindow.w - width) / 2, 200, width, kStar});
    for (int stars = 1; stars <= 5; ++stars) {
        Element& star = row.Add(std::to_string(stars), {(stars - 1) * (kStar + kGap), 0, kStar, kStar});
        star.image = "star";
        star.tint = ui::kGold;
        star.onClick = [&review, stars] { review.Rate(stars); };
    }
    return row;
}

}  // namespace

// n is the count that Start keeps. Google Play asks at 4, 6, 8, Amazon at 16, 32, and iOS, Mac and
// Windows at 4, 8, 12; the last return covers build types without a case.
bool myReview::ConditionShowRatePop(int n) {
    if (n < 3 || Store().GetInt(kReviewSent) == 1) return false;
    switch (GameConstan::buildType) {
        case BuildType::GooglePlay:
            return n % 2 == 0;
        case BuildType::Amazon:
            return n % 16 == 0;
        case BuildType::IOS:
        case BuildType::Mac:
        case BuildType::Windows:
            return n % 4 == 0;
    }
    return false;
}

// Builds other than Amazon say yes at once and rely on Start to check kReviewSent; the Amazon
// build checks it here and then leaves the request to a random draw.
bool myReview::ConditionShowAfterWin() {
    if (GameConstan::buildType != BuildType::Amazon) return true;
    if (Store().HasKey(kReviewSent)) return false;
    return Platform().random->Draw(0, 4) < 2;
}

void myReview::Start() {
    const bool periodic = !isSettingsBut && !isWinGameBut;
    if (periodic && (GameConstan::isTablet || GameConstan::isFoldedPhone))
        fullScale_ = GameConstan::buildType == BuildType::IOS ? 0.7f : 0.9f;
    if (butsIos) butsIos->SetVisible(IosLike());
    if (butsNonIos) butsNonIos->SetVisible(!IosLike());
    const int n = Store().GetInt(kAlreadyReviewed);
    if (isSettingsBut) {
        // Nothing to rate without a store page; the IOS build asks through the system instead.
        if (Store().HasKey(kReviewSent) || GameConstan::buildType == BuildType::IOS || StorePage().empty())
            element().SetVisible(false);
    } else if (periodic) {
        // Judged on the count before this start is added: counting from 0, Google Play first asks
        // at the fifth start, when n is 4. The second callback reports whether the popup is still
        // up.
        if (ConditionShowRatePop(n))
            PopupQueue::OpenInTurn(
                PopupTurn::ReviewRequest, [this] { ActualShowPopup(); },
                [this] { return actualPopup && actualPopup->Visible(); });
        // Raised whether or not the prompt came up, or n would never move on to its next turn.
        Store().SetInt(kAlreadyReviewed, n + 1);
    } else if (!Store().HasKey(kReviewSent) && ConditionShowAfterWin()) {
        scene().timers.After(kAfterWinDelay, [this] { ActualShowPopup(); });
    }
}

void myReview::ActualShowPopup() {
    // The desktop has no in-app review dialog of its own.
    Log("Native iOS review request wasn't performed due to incompatible platform.");
    if (!actualPopup || StorePage().empty()) return;
    Element* window = actualPopup->Find("window");
    if (!window) return;
    // A close still running would go on shrinking the window and hide the popup at its end, so it
    // is cancelled before the opening begins.
    scene().tweens.CancelAll(*window);
    // Set before the popup is visible, so that the window grows from nothing and is not seen at
    // its old size first.
    window->scale = 0;
    actualPopup->SetVisible(true);
    scene().tweens.ScaleTo(*window, fullScale_, kPopupSeconds, Ease::OutBack, TweenOptions{true, 0, nullptr});
    SoundManager::Instance().SoundButtonClick();
}

void myReview::ClosePopup() {
    if (!actualPopup || !actualPopup->Visible()) return;
    Element* window = actualPopup->Find("window");
    if (!window) return;
    scene().tweens.CancelAll(*window);
    Element* popup = actualPopup;
    // The popup stays visible, and the visibility check that Start gave the queue stays true,
    // until the shrink has ended and its callback hides it.
    scene().tweens.ScaleTo(*window, 0, kPopupSeconds, Ease::InBack,
                           TweenOptions{true, 0, [popup] { popup->SetVisible(false); }});
    SoundManager::Instance().SoundButtonClosed();
}

void myReview::HideSettingsButtonOrClosePopup() {
    if (isSettingsBut)
        element().SetVisible(false);
    else
        ClosePopup();
}

void myReview::OpenReview() {
    if (!StorePage().empty()) Open(StorePage());
    Store().SetInt(kAlreadyReviewed, 5);
    Store().SetInt(kReviewSent, 1);
    HideSettingsButtonOrClosePopup();
    SoundManager::Instance().SoundButtonClick();
}

// Takes one to four stars. Without a support address no mail opens, yet the answer still counts as
// given.
void myReview::OpenUnderFiveStarsReview() {
    const std::string& address = Addresses::configured.supportMail;
    if (!address.empty())
        Open(SupportMailLink(address, FeedbackSubject(GameConstan::buildType), kFeedbackClosing));
    Store().SetInt(kReviewSent, 1);
    ClosePopup();
    SoundManager::Instance().SoundButtonClick();
}

void myReview::Rate(int stars) {
    if (stars == kStoreAnswer)
        OpenReview();
    else
        OpenUnderFiveStarsReview();
}

myReview& BuildReviewPrompt(Scene& scene, Element& parent, bool afterWin) {
    Element& holder = parent.Add(afterWin ? "reviewAfterWin" : "review", kFullScreen);
    if (afterWin) holder.SetVisible(false);
    auto& review = scene.Spawn<myReview>(holder);
    review.isWinGameBut = afterWin;
    Element& popup = ui::Hidden(holder.Add("ratePopup", kFullScreen));
    Element& window =
        ui::ModalPopup(popup, kReviewWindow, {.shade = ui::kShadeLight, .edge = ui::kGold, .radius = 44});
    ui::PopupTitle(window, TextKey{"UI.Review.Title"}, 36, 72, 52);
    ui::Label(window, "question", {40, 112, kReviewWindow.w - 80, 64}, TextKey{"UI.Review.Question"}, 34,
              ui::kWhite);
    // Both rows lie in the same place; Start shows one of them by build type.
    review.butsIos = &Stars(window, "butsIos", review);
    review.butsNonIos = &Stars(window, "butsNonIos", review);
    ui::Button(
        window, "laterBut", {(kReviewWindow.w - 320) / 2, 370, 320, 84}, TextKey{"UI.Review.Later"},
        Color{80, 110, 240, 255}, [&review] { review.ClosePopup(); }, 34);
    // The ✕ answers as "Later" does; Escape taps it.
    ui::Button(
        window, "closeBut", {kWindow.w - 90, -20, 110, 110}, "✕", Color{220, 70, 110, 255},
        [&review] { review.ClosePopup(); }, 52);
    review.actualPopup = &popup;
    return review;
}

myReview& BuildReviewButton(Scene& scene, Element& parent, Rect rect) {
    Element& button =
        ui::Button(parent, "rateBut", rect, TextKey{"UI.Settings.Rate"}, ui::kGold, nullptr, 30);
    button.textColor = ui::kInkOnGold;
    auto& review = scene.Spawn<myReview>(button);
    review.isSettingsBut = true;
    // This button has no popup, so a tap skips the stars and counts as a five-star answer.
    button.onClick = [&review] { review.OpenReview(); };
    return review;
}

}  // namespace dab
