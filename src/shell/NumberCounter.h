// A text that counts up or down to a new value in small steps, as the reward boxes show their
// amounts.
#pragma once

#include <string>
#include <string_view>

#include "platform/Behaviour.h"
#include "platform/Timers.h"

namespace dab {

class Element;

// "N0" groups thousands with commas and drops decimals ("1,220"); any other format writes the
// plain decimal number.
std::string FormatNumber(long long value, std::string_view format);

class NumberCounter : public Behaviour {
  public:
    // Text defaults to the element the counter is attached to.
    NumberCounter(Scene& scene, Element& element);

    Element* Text;
    int CountFPS = 30;   // counting steps per second
    float Duration = 1;  // seconds a full count takes
    std::string NumberFormat = "N0";

    int Value() const { return _value; }
    // Counts from Value() to value, and Value() is value from now on.
    void SetValue(int value);
    // Counts from Value() to value but leaves Value() where it is.
    void UpdateText(int value);

  private:
    // One running count: where it stands and how far each step goes.
    struct Count {
        int shown;
        int target;
        int step;
    };

    // Runs its first step at once, from the number shown. A count already running on this
    // counter gives way to it, so the text never jumps back and counts the same amount twice.
    void CountText(int newValue);
    void Step(Count count);

    int _value = 0;
    int shown_ = 0;  // the number the text shows now
    Timers::Id running_ = 0;
};

}  // namespace dab
