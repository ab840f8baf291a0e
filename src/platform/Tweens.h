// Tweens of element position, scale and any other value, with the ease curves the screens use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Element.h"

namespace dab {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
    InOutSine
};

// t in [0, 1] -> eased value; 0 -> 0 and 1 -> 1 for every curve.
float ApplyEase(Ease ease, float t);

struct TweenOptions {
    bool unscaled = false;  // ignores the time scale (popups that open while the game is paused)
    double delay = 0;       // seconds before it starts
    std::function<void()> onDone;
};

class Tweens {
  public:
    using Id = uint64_t;

    Id Move(Element& element, Vec2 to, double seconds, Ease ease, TweenOptions options = {});
    Id ScaleTo(Element& element, float to, double seconds, Ease ease, TweenOptions options = {});
    Id FadeTo(Element& element, float to, double seconds, Ease ease, TweenOptions options = {});
    // Calls apply with the eased progress 0..1 each step; stops when owner is destroyed.
    Id Run(Element& owner, double seconds, Ease ease, std::function<void(float)> apply,
           TweenOptions options = {});

    void Cancel(Id id);
    void CancelAll(const Element& element);
    void Advance(double scaledDt, double unscaledDt);
    bool Active() const { return !tweens_.empty(); }

  private:
    struct Tween {
        Id id;
        const Element* owner;
        std::weak_ptr<void> alive;
        double duration, elapsed = 0, delay;
        Ease ease;
        bool unscaled;
        std::function<void(float)> apply;
        std::function<void()> onDone;
    };

    Id next_ = 0;
    std::vector<Tween> tweens_;
};

}  // namespace dab
