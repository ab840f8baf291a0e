// The request to rate the game, in three placements: the popup the map opens now and then by a
// count of its openings, the prompt over the result screen of a won game, and the settings' rate
// button. Five stars open the build's store page; fewer compose a feedback mail to support. Once
// the player has answered, no placement asks again.
#pragma once

#include <string_view>

#include "platform/Behaviour.h"
#include "platform/Element.h"

namespace dab {

class myReview : public Behaviour {
  public:
    // Openings of the periodic host; 5 once the store page was opened.
    static constexpr std::string_view kAlreadyReviewed = "AlreadyReviewed";
    // 1 once the player opened the store page or sent the feedback mail.
    static constexpr std::string_view kReviewSent = "ReviewSent";
    static constexpr double kAfterWinDelay = 4;  // seconds from the result screen to the prompt

    using Behaviour::Behaviour;

    // ---- Set by the scene that places it ----
    Element* actualPopup = nullptr;  // the rating popup: a backdrop whose "window" scales in and out
    bool isSettingsBut = false;      // the element is the settings' rate button
    bool isWinGameBut = false;       // the element is shown over the result screen of a won game
    // Neither: the periodic host, on a screen the player opens often.
    Element* butsIos = nullptr;     // the popup's answers on the IOS and Mac builds
    Element* butsNonIos = nullptr;  // and on the others

    void Start() override;

    // The periodic host opens the popup at its n-th opening (counted from 0) when this holds.
    static bool ConditionShowRatePop(int n);
    // Whether the result screen of a won game asks.
    static bool ConditionShowAfterWin();

    // Opens the popup, unless the build has no store page to send the player to.
    void ActualShowPopup();
    void ClosePopup();
    // The five-star answer (and the settings' button): the build's store page.
    void OpenReview();
    // The answer below five stars: a mail to support.
    void OpenUnderFiveStarsReview();
    // A star of the popup: 5 opens the store page, 1 to 4 the feedback mail.
    void Rate(int stars);

  private:
    void HideSettingsButtonOrClosePopup();

    float fullScale_ = 1;  // the popup's size once open: smaller on tablets
};

// Builds a hidden rating popup under parent with its title, two groups of five stars and a
// not-now button, and its host: the periodic one (shown at once, so it counts this opening) or,
// with afterWin, the result screen's (hidden: show it over a won game's result screen).
myReview& BuildReviewPrompt(Scene& scene, Element& parent, bool afterWin);

// The settings' rate button on parent at rect.
myReview& BuildReviewButton(Scene& scene, Element& parent, Rect rect);

}  // namespace dab
