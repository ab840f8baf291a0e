// The named motions an element carries in `animation`: "pulse" grows and shrinks it, "bounce" hops
// it up and down. They play on the scene's clock in steps at a modest rate, so an idle window wakes
// only for those steps, and come to rest once the player has left the screen alone for a while.
#pragma once

#include <optional>

#include "platform/Element.h"

namespace dab {

// Scale at t seconds of a pulse that grows to `to` and back over each period (eased in and out).
float PulseScale(double t, float to, double period);

class AmbientMotion {
  public:
    // Each step redraws the whole window (some 25 ms of CPU with Mesa's software OpenGL), so they
    // come at a modest rate and for three pulses after an input: an idle map costs a player's
    // computer next to nothing.
    static constexpr double kStepsPerSecond = 10;
    static constexpr float kPulseTo = 1.08f;
    static constexpr double kPulsePeriod = 1.2;
    static constexpr double kRestAfter = 3 * kPulsePeriod;  // seconds without input before they rest
    static constexpr float kBounceHeight = 14;              // design units
    static constexpr double kBouncePeriod = 0.8;

    // Moves the shown elements under root on by dt scene seconds.
    void Advance(Element& root, double dt);
    // The player did something: the motions play again.
    void Wake() { sinceInput_ = 0; }
    // Scene seconds until the next step while something moves; none at rest.
    std::optional<double> NextStepIn() const;

  private:
    void Step(Element& root);

    double time_ = 0, sinceInput_ = 0, nextStep_ = 0;
    bool moving_ = true;  // until a step finds nothing to move
};

}  // namespace dab
