// A slider: a track with a fill and a handle. Dragging or clicking the track sets the value at
// the pointer; with the focus (after a click), Left and Right step it.
#pragma once

#include <functional>

#include "platform/Behaviour.h"
#include "platform/Element.h"

namespace dab {

class Slider : public Behaviour {
  public:
    Slider(Scene& scene, Element& track, float minValue = 0, float maxValue = 1, float value = 0);

    bool wholeNumbers = false;                        // values snap to integers
    std::function<void(float value)> onValueChanged;  // after each change

    float Value() const { return value_; }
    float NormalizedValue() const;
    // Clamped to [min, max] (and rounded with wholeNumbers).
    void SetValue(float value, bool notify = true);
    // The step of one arrow key: one with whole numbers, a tenth of the range otherwise.
    float KeyStep() const;

  private:
    void SetFromPointer(Vec2 at);
    void Show();

    float min_, max_, value_;
    Element* fill_ = nullptr;
    Element* handle_ = nullptr;
};

}  // namespace dab
