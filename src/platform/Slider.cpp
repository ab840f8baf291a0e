/*
 * Holds a value between two bounds and shows it as a filled track with a handle. Clicks, drags and
 * arrow keys all go through SetValue, which clamps, redraws and then reports a change.
 */
#include "platform/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/FrameLoop.h"

namespace dab {

// A maximum below the minimum is raised to it, because clamp needs ordered bounds.
Slider::Slider(Scene& scene, Element& track, float minValue, float maxValue, float value)
    : Behaviour(scene, track), min_(minValue), max_(std::max(minValue, maxValue)), value_(minValue) {
    const Rect r = track.rect;
    track.cornerRadius = r.h / 2;
    fill_ = &track.Add("fill", {0, 0, r.w, r.h});
    fill_->cornerRadius = r.h / 2;
    // Twice the track's height and moved up by half of it, so it is centred on the track.
    handle_ = &track.Add("handle", {0, -r.h / 2, r.h * 2, r.h * 2});
    handle_->fill = Color{255, 255, 255, 255};
    handle_->cornerRadius = r.h;
    track.onDrag = [this](DragPhase, Vec2 at, Vec2) { SetFromPointer(at); };
    track.onClick = [this] {
        // A click brings no position, so the pointer's is asked for.
        SetFromPointer(this->scene().Loop().PointerAt());
        this->scene().Loop().Focus(&element());
    };
    track.onFocusedKey = [this](std::string_view key) {
        if (key == "Left")
            SetValue(value_ - KeyStep());
        else if (key == "Right")
            SetValue(value_ + KeyStep());
        else
            return false;
        return true;
    };
    SetValue(value, false);
    Show();
}

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

float Slider::KeyStep() const { return wholeNumbers ? 1.0f : (max_ - min_) / 10; }

void Slider::SetValue(float value, bool notify) {
    // NaN would pass through clamp and stay as the value.
    if (!std::isfinite(value)) return;
    float v = std::clamp(value, min_, max_);
    if (wholeNumbers) v = std::round(v);
    // Compared after rounding, so a small drag within one whole number reports nothing.
    const bool changed = v != value_;
    value_ = v;
    Show();
    if (changed && notify && onValueChanged) onValueChanged(value_);
}

void Slider::SetFromPointer(Vec2 at) {
    const Rect r = element().rect;
    if (r.w <= 0) return;
    const float x = at.x - element().AbsolutePosition().x;
    // 50 units into a track of 200 with bounds 0 and 10 gives 2.5.
    SetValue(min_ + std::clamp(x / r.w, 0.0f, 1.0f) * (max_ - min_));
}

void Slider::Show() {
    const Rect r = element().rect;
    fill_->fillAmount = NormalizedValue();
    // Centres the handle on the value, so half of it overhangs at either end.
    handle_->rect.x = NormalizedValue() * r.w - handle_->rect.w / 2;
}

}  // namespace dab
