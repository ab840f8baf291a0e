/*
 * Runs animations as a list of tweens, each calling an apply function with eased progress. Move,
 * ScaleTo and FadeTo only build such a function and pass it to Run, which appends the tween;
 * nothing moves until Advance is called. Advance spends the delay first, then adds to the elapsed
 * time, applies the curve and removes tweens that are done. Starting a tween does not cancel
 * earlier ones on the same element, so when two write the same value, the one started later wins
 * in each step.
 */
#include "platform/Tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace dab {

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kBack = 1.70158f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        // The Back curves leave the range 0 to 1 on the way: InBack at 0.5 is about -0.088 and
        // OutBack about 1.088, so an apply function must cope with such values.
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        // Four parabolas joined where each reaches 1, at 1/d, 2/d and 2.5/d. Shifting t centres
        // each later arc on its low point, for example 0.75 at t = 1.5/d, and the last arc ends at
        // 1.
        case Ease::OutBounce: {
            constexpr float n = 7.5625f, d = 2.75f;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) {
                t -= 1.5f / d;
                return n * t * t + 0.75f;
            }
            if (t < 2.5f / d) {
                t -= 2.25f / d;
                return n * t * t + 0.9375f;
            }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
        case Ease::OutElastic: {
            // The ends are returned exactly because the formula at t = 1 still carries a small
            // swing and would give about 1.0005.
            if (t == 0 || t == 1) return t;
            constexpr float c = 2 * std::numbers::pi_v<float> / 3;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c) + 1;
        }
        case Ease::InOutSine:
            return -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2;
    }
    return t;
}

Tweens::Id Tweens::Run(Element& owner, double seconds, Ease ease, std::function<void(float)> apply,
                       TweenOptions options) {
    // The tween keeps only a weak reference to the owner's lifetime, so it can notice the owner's
    // end without prolonging it.
    tweens_.push_back(Tween{++next_, &owner, owner.Lifetime(), std::max(seconds, 0.0), 0,
                            std::max(options.delay, 0.0), ease, options.unscaled, std::move(apply),
                            std::move(options.onDone)});
    return next_;
}

Tweens::Id Tweens::Move(Element& element, Vec2 to, double seconds, Ease ease, TweenOptions options) {
    // The start is taken when the tween begins moving, so a delayed tween starts where the element is then.
    auto from = std::make_shared<std::optional<Vec2>>();
    return Run(
        element, seconds, ease,
        [&element, from, to](float k) {
            if (!*from) *from = Vec2{element.rect.x, element.rect.y};
            element.rect.x = (*from)->x + (to.x - (*from)->x) * k;
            element.rect.y = (*from)->y + (to.y - (*from)->y) * k;
        },
        std::move(options));
}

Tweens::Id Tweens::ScaleTo(Element& element, float to, double seconds, Ease ease, TweenOptions options) {
    // The start value lives behind a shared pointer because the lambda cannot change its own
    // captures, and copies of the function must share one start.
    auto from = std::make_shared<std::optional<float>>();
    return Run(
        element, seconds, ease,
        [&element, from, to](float k) {
            if (!*from) *from = element.scale;
            element.scale = **from + (to - **from) * k;
        },
        std::move(options));
}

Tweens::Id Tweens::FadeTo(Element& element, float to, double seconds, Ease ease, TweenOptions options) {
    auto from = std::make_shared<std::optional<float>>();
    return Run(
        element, seconds, ease,
        [&element, from, to](float k) {
            if (!*from) *from = element.opacity;
            element.opacity = **from + (to - **from) * k;
        },
        std::move(options));
}

// A cancelled tween stays at the value it last applied, and its onDone is not called.
void Tweens::Cancel(Id id) {
    std::erase_if(tweens_, [id](const Tween& t) { return t.id == id; });
}

void Tweens::CancelAll(const Element& element) {
    std::erase_if(tweens_, [&element](const Tween& t) { return t.owner == &element; });
}

void Tweens::Advance(double scaledDt, double unscaledDt) {
    // Callbacks may start new tweens; those wait for the next step.
    std::vector<std::function<void()>> finished;
    for (size_t i = 0; i < tweens_.size();) {
        Tween& t = tweens_[i];
        // This must come before apply, whose function may hold a plain reference to the element. A
        // tween whose owner is gone ends without onDone.
        if (t.alive.expired()) {
            tweens_.erase(tweens_.begin() + static_cast<long>(i));
            continue;
        }
        double dt = t.unscaled ? unscaledDt : scaledDt;
        if (t.delay > 0) {
            // Time left over from the delay goes into the motion: a delay of 0.3 and a step of 0.5
            // leave 0.2 for the first movement. While delay remains, apply is not called and no
            // start value is taken.
            const double used = std::min(t.delay, dt);
            t.delay -= used;
            dt -= used;
            if (t.delay > 0) {
                ++i;
                continue;
            }
        }
        t.elapsed += dt;
        // A duration of 0 is done at once, which also avoids the division by zero below. Passing
        // exactly 1 makes the last step land on the target even if the time overshoots.
        const bool done = t.elapsed >= t.duration;
        t.apply(ApplyEase(t.ease, done ? 1.0f : static_cast<float>(t.elapsed / t.duration)));
        if (done) {
            if (t.onDone) finished.push_back(std::move(t.onDone));
            tweens_.erase(tweens_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // By now the finished tweens are out of the list, so a cancel made in one onDone does not hold
    // back the others of this step.
    for (auto& done : finished) done();
}

}  // namespace dab
