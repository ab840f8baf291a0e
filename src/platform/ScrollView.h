// A scroll view: a viewport that clips a larger content element and moves it by drag, mouse
// wheel and arrow keys, within the content's bounds. Reports every move.
#pragma once

#include <functional>

#include "platform/Behaviour.h"
#include "platform/Element.h"

namespace dab {

class ScrollView : public Behaviour {
  public:
    // viewport: the element this sits on; content: its child that moves. The viewport clips.
    ScrollView(Scene& scene, Element& viewport, Element& content);

    bool horizontal = true;
    bool vertical = false;
    float wheelStep = 160;  // design units per wheel notch
    float keyStep = 320;    // design units per arrow key
    // > 0: when a drag ends the content settles on a multiple of this many design units.
    float snapInterval = 0;
    // After every move, with the normalised position (0 start .. 1 end, per axis).
    std::function<void(Vec2 normalized)> onValueChanged;

    Element& Content() const { return content_; }
    // The content's offset in the viewport, design units (0 or negative).
    Vec2 ContentPosition() const { return {content_.rect.x, content_.rect.y}; }
    // Moves the content, clamped to its bounds.
    void SetContentPosition(Vec2 position);
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 normalized);
    // Centres target, a descendant of the content, as far as the bounds allow.
    void SnapTo(const Element& target);

    // Left/Right (horizontal) or Up/Down (vertical) while the viewport is interactable.
    void OnKey(std::string_view key) override;

  private:
    Vec2 MinPosition() const;
    void Scroll(float amount);
    void Settle();

    Element& content_;
};

}  // namespace dab
