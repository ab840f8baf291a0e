/*
 * Keeps the on state and redraws track and knob from it; clicks and code both go through SetIsOn,
 * which calls back only on a real change.
 */
#include "platform/Toggle.h"

namespace dab {

Toggle::Toggle(Scene& scene, Element& element, bool isOn) : Behaviour(scene, element), isOn_(isOn) {
    const Rect r = element.rect;
    element.cornerRadius = r.h / 2;
    on_ = &element.Add("on", {0, 0, r.w, r.h});
    on_->cornerRadius = r.h / 2;
    knob_ = &element.Add("knob", {4, 4, r.h - 8, r.h - 8});
    knob_->fill = Color{255, 255, 255, 255};
    knob_->cornerRadius = (r.h - 8) / 2;
    element.onClick = [this] { SetIsOn(!isOn_); };
    Show();
}

void Toggle::SetIsOn(bool isOn, bool notify) {
    const bool changed = isOn != isOn_;
    isOn_ = isOn;
    Show();
    if (changed && notify && onValueChanged) onValueChanged(isOn_);
}

void Toggle::Show() {
    element().fill = offColor;
    on_->fill = onColor;
    on_->SetVisible(isOn_);
    // The knob keeps a margin of 4 on either side: in an 80 by 30 track it is 22 wide and sits at
    // 4 or at 54.
    knob_->rect.x = isOn_ ? element().rect.w - element().rect.h + 4 : 4;
}

}  // namespace dab
