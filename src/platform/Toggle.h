// An on/off switch: a click flips it. Its look is a track with a knob; the child "on" shows
// while it is on, so a screen (and the headless script) can see its state.
#pragma once

#include <functional>

#include "platform/Behaviour.h"
#include "platform/Element.h"

namespace dab {

class Toggle : public Behaviour {
  public:
    Toggle(Scene& scene, Element& element, bool isOn = false);

    Color onColor{58, 196, 106, 255};
    Color offColor{90, 80, 120, 255};
    std::function<void(bool isOn)> onValueChanged;  // after each change by click or SetIsOn

    bool IsOn() const { return isOn_; }
    // notify false: sets the state without calling onValueChanged (a screen showing a stored value).
    void SetIsOn(bool isOn, bool notify = true);

  private:
    void Show();

    bool isOn_;
    Element* on_ = nullptr;
    Element* knob_ = nullptr;
};

}  // namespace dab
