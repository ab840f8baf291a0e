/*
 * Formats whole numbers and runs a text from one number to another through chained one-shot
 * timers. CountText stops the running count, works out a fixed step and calls Step, which shows a
 * number and arms the next timer until the target is reached. shown_ carries the visible number
 * into the next count.
 */
#include "shell/NumberCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Element.h"
#include "platform/Scene.h"

namespace dab {

std::string FormatNumber(long long value, std::string_view format) {
    // Negated as unsigned, because the lowest long long has no positive counterpart.
    const std::string digits = std::to_string(value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                        : static_cast<unsigned long long>(value));
    const bool grouped = format == "N0";
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0) out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in 1220 that is at i = 1.
        if (grouped && i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

NumberCounter::NumberCounter(Scene& scene, Element& element) : Behaviour(scene, element), Text(&element) {}

void NumberCounter::SetValue(int value) {
    CountText(value);
    _value = value;
}

void NumberCounter::UpdateText(int value) { CountText(value); }

void NumberCounter::CountText(int newValue) {
    scene().timers.Cancel(running_);
    running_ = 0;
    // At least one step, so a Duration of 0 jumps straight to the target.
    const double steps = std::max(1.0, static_cast<double>(Duration) * std::max(1, CountFPS));
    const double diff = static_cast<double>(newValue) - shown_;
    if (diff == 0) {
        if (Text) Text->text = FormatNumber(newValue, NumberFormat);
        return;
    }
    const double rawStep = diff / steps;
    // Rounded away from zero, so the step is never 0: 100 in 30 steps is 3.33, taken as 4, and
    // arrives after 25.
    const int step = static_cast<int>(diff > 0 ? std::ceil(rawStep) : std::floor(rawStep));
    Step(Count{shown_, newValue, step});
}

void NumberCounter::Step(Count count) {
    // In a wider type, so a step near the int range clamps instead of wrapping.
    const long long next = static_cast<long long>(count.shown) + count.step;
    count.shown = static_cast<int>(count.step > 0 ? std::min<long long>(next, count.target)
                                                  : std::max<long long>(next, count.target));
    shown_ = count.shown;
    if (Text) Text->text = FormatNumber(count.shown, NumberFormat);
    running_ = count.shown != count.target
                   ? scene().timers.After(1.0 / std::max(1, CountFPS), [this, count] { Step(count); })
                   : 0;
}

}  // namespace dab
