#include "platform/AmbientMotion.h"

#include <cmath>
#include <numbers>

namespace dab {
namespace {

// Where a shown element's named motion stands at time t (at rest: none).
void Place(Element& e, double t, bool resting) {
    e.motionScale = 1;
    e.motionOffsetY = 0;
    if (resting || e.animation.empty()) return;
    if (e.animation == "pulse") {
        e.motionScale = PulseScale(t, AmbientMotion::kPulseTo, AmbientMotion::kPulsePeriod);
    } else if (e.animation == "bounce") {
        const double phase = std::fmod(t, AmbientMotion::kBouncePeriod) / AmbientMotion::kBouncePeriod;
        e.motionOffsetY =
            -AmbientMotion::kBounceHeight * static_cast<float>(std::sin(std::numbers::pi * phase));
    }
}

// Places every shown element under e; true when one of them has a motion.
bool PlaceShown(Element& e, double t, bool resting) {
    if (!e.Visible()) return false;
    Place(e, t, resting);
    bool any = e.animation == "pulse" || e.animation == "bounce";
    for (const auto& child : e.Children()) any = PlaceShown(*child, t, resting) || any;
    return any;
}

}  // namespace

float PulseScale(double t, float to, double period) {
    const double phase = std::fmod(t, period) / period;
    return 1 + (to - 1) * static_cast<float>((1 - std::cos(2 * std::numbers::pi * phase)) / 2);
}

void AmbientMotion::Advance(Element& root, double dt) {
    time_ += dt;
    sinceInput_ += dt;
    if (!moving_ && sinceInput_ >= kRestAfter) return;  // at rest: nothing to step
    if (time_ + 1e-9 < nextStep_) return;
    Step(root);
}

void AmbientMotion::Step(Element& root) {
    // Whole steps of the scene clock: the same time gives the same picture.
    const double step = std::floor(time_ * kStepsPerSecond + 1e-6);
    const double t = step / kStepsPerSecond;
    const bool resting = sinceInput_ >= kRestAfter;
    const bool any = PlaceShown(root, t, resting);
    moving_ = any && !resting;
    nextStep_ = (step + 1) / kStepsPerSecond;
}

std::optional<double> AmbientMotion::NextStepIn() const {
    if (!moving_) return std::nullopt;
    return std::max(0.0, nextStep_ - time_);
}

}  // namespace dab
