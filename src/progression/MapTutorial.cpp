#include "progression/MapTutorial.h"

#include <algorithm>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"

namespace dab {
namespace {

constexpr Color kShade{10, 6, 24, 200};
constexpr float kSpotMargin = 18;  // design units of light round the target
constexpr Rect kBubble{0, 0, 760, 290};
constexpr float kHand = 80;
constexpr float kScreenMargin = 30;

}  // namespace

MapTutorial::MapTutorial(Scene& scene, Element& element, std::vector<Step> steps)
    : Behaviour(scene, element), steps_(std::move(steps)) {
    Build();
}

void MapTutorial::Build() {
    // The behaviour's own element stays shown so it hears keys; the overlay is hidden.
    element().rect = kFullScreen;
    overlay_ = &ui::Hidden(element().Add("overlay", kFullScreen));
    // Four shades round the spotlight and the spotlight itself cover the screen: every click lands
    // on the tutorial, and one on the lit part moves on as the button does.
    static constexpr const char* kShadeNames[] = {"above", "below", "left", "right"};
    for (size_t i = 0; i < shade_.size(); ++i) {
        shade_[i] = &ui::Panel(*overlay_, kShadeNames[i], {}, kShade, 0);
        shade_[i]->blocksClicks = true;
    }
    spot_ = &overlay_->Add("spot");
    spot_->blocksClicks = true;
    spot_->onClick = [this] { Next(); };
    // The shade's corners inside the square spotlight, so the light is as round as its ring.
    spot_->clipChildren = true;
    corners_ = &spot_->Add("corners");
    corners_->outline = kShade;
    ring_ = &overlay_->Add("ring");
    ring_->outline = ui::kGold;
    ring_->outlineWidth = 6;
    ring_->animation = "pulse";
    hand_ = &ui::Icon(*overlay_, "hand", {0, 0, kHand, kHand}, "emoji:👆");
    hand_->animation = "bounce";

    bubble_ = &ui::Panel(*overlay_, "bubble", kBubble, ui::kPanelRaised, 32);
    bubble_->outline = ui::kGold;
    bubble_->outlineWidth = 4;
    bubble_->blocksClicks = true;
    text_ = &ui::Label(*bubble_, "text", {40, 30, kBubble.w - 80, 140}, "", 32, ui::kWhite);
    counter_ = &ui::Label(*bubble_, "step", {40, 196, 140, 64}, "", 28, ui::kMuted, false, Align::Left);
    nextBut_ = &ui::Button(
        *bubble_, "nextBut", {kBubble.w - 340, 186, 300, 80}, TextKey{"UI.MapTutorial.Next"}, ui::kGreen,
        [this] { Next(); }, 36);
    ui::Button(
        *bubble_, "closeBut", {kBubble.w - 66, -24, 84, 84}, "✕", ui::kPink, [this] { Close(); }, 40);
}

void MapTutorial::Show() {
    Prefs& prefs = *Platform().prefs;
    if (prefs.HasKey(kShownKey) || IsOpen()) return;
    const int first = NextShownStep(0);
    if (first >= static_cast<int>(steps_.size())) return;
    // Written as it shows: a player who quits half-way has still seen it.
    prefs.SetInt(kShownKey, 1);
    overlay_->SetVisible(true);
    wantsUpdate = true;
    ShowStep(first);
}

bool MapTutorial::IsOpen() const { return step_ >= 0; }

int MapTutorial::NextShownStep(int nr) const {
    const int count = static_cast<int>(steps_.size());
    while (nr < count && !(steps_[nr].target && steps_[nr].target())) ++nr;
    return nr;
}

void MapTutorial::ShowStep(int nr) {
    step_ = nr;
    PlaceSpot();
    SetTextKey(*text_, steps_[nr].textKey);
    const int count = static_cast<int>(steps_.size());
    const bool last = NextShownStep(nr + 1) >= count;
    SetTextKey(*nextBut_, last ? "UI.MapTutorial.Play" : "UI.MapTutorial.Next");
    counter_->text = std::to_string(nr + 1) + " / " + std::to_string(count);
}

void MapTutorial::Update(double /*dt*/) {
    // The map may still scroll under it (the arrow keys): the light follows its target.
    if (IsOpen()) PlaceSpot();
}

void MapTutorial::PlaceSpot() {
    const Element* shown = steps_[step_].target();
    if (!shown) return;
    const Element& target = *shown;
    const Vec2 at = target.AbsolutePosition();
    const Rect spot{at.x - kSpotMargin, at.y - kSpotMargin, target.rect.w + 2 * kSpotMargin,
                    target.rect.h + 2 * kSpotMargin};
    const float right = spot.x + spot.w, bottom = spot.y + spot.h;
    shade_[0]->rect = {0, 0, kDesignWidth, std::max(0.0f, spot.y)};
    shade_[1]->rect = {0, bottom, kDesignWidth, std::max(0.0f, kDesignHeight - bottom)};
    shade_[2]->rect = {0, spot.y, std::max(0.0f, spot.x), spot.h};
    shade_[3]->rect = {right, spot.y, std::max(0.0f, kDesignWidth - right), spot.h};
    spot_->rect = spot;
    ring_->rect = spot;
    const float radius = std::min(spot.w, spot.h) / 2;
    ring_->cornerRadius = radius;
    // A band from the rounded light outward, wider than the square's corners reach (radius × 0.42).
    const float band = radius * 0.42f + 2;
    corners_->rect = {-band, -band, spot.w + 2 * band, spot.h + 2 * band};
    corners_->cornerRadius = radius + band;
    corners_->outlineWidth = band;

    // The guidance below the spotlight when it fits, else above it, with the hand between.
    const bool below = bottom + kHand + kBubble.h + kScreenMargin <= kDesignHeight;
    const float centre = spot.x + spot.w / 2;
    const float x =
        std::clamp(centre - kBubble.w / 2, kScreenMargin, kDesignWidth - kScreenMargin - kBubble.w);
    const float y = below ? bottom + kHand : spot.y - kHand - kBubble.h;
    bubble_->rect = {x, y, kBubble.w, kBubble.h};
    hand_->rect = {centre - kHand / 2, below ? bottom : spot.y - kHand, kHand, kHand};
    hand_->image = below ? "emoji:👆" : "emoji:👇";
}

void MapTutorial::Next() {
    if (!IsOpen()) return;
    const int next = NextShownStep(step_ + 1);
    if (next < static_cast<int>(steps_.size())) {
        SoundManager::Instance().SoundButtonClick();
        ShowStep(next);
        return;
    }
    End();
    // The card it opens clicks for itself.
    if (finished)
        finished();
    else
        SoundManager::Instance().SoundButtonClick();
}

void MapTutorial::Close() {
    if (!IsOpen()) return;
    SoundManager::Instance().SoundButtonClosed();
    End();
}

void MapTutorial::End() {
    step_ = -1;
    wantsUpdate = false;
    overlay_->SetVisible(false);
}

}  // namespace dab
