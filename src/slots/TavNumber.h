// A number display that rolls toward its target, faster the longer it rolls, and lands on it
// exactly; the bound text shows the value with thousands separators.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Element.h"
#include "shell/NumberCounter.h"

namespace dab {

class TavNumber {
  public:
    TavNumber(double minimum, double maximum, double start)
        : min_(minimum), max_(maximum), value_(start), target_(start) {}

    Element* text = nullptr;
    std::string prefix;  // shown before the number: "🪙 "

    void ChangeTo(double target) {
        target_ = std::clamp(target, min_, max_);
        if (!rolling_) rolling_ = true, age_ = 0, step_ = 1;
    }
    void Update(double dt) {
        if (rolling_) {
            age_ += 6 * dt;
            step_ += std::exp(age_);
            const double dir = target_ >= value_ ? 1 : -1;
            value_ += dir * step_;
            if ((dir > 0 && value_ >= target_) || (dir < 0 && value_ <= target_))
                value_ = target_, rolling_ = false;
        }
        if (text) text->text = prefix + Format(value_);
    }
    double Value() const { return value_; }
    bool Rolling() const { return rolling_; }

    // "#,##0": whole number with thousands separators.
    static std::string Format(double v) { return FormatNumber(std::llround(std::trunc(v)), "N0"); }

  private:
    double min_, max_, value_, target_;
    bool rolling_ = false;
    double age_ = 0, step_ = 1;
};

}  // namespace dab
