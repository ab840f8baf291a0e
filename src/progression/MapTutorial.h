// The map's first steps, shown once right after the first-run panel: a spotlight walks over the
// parts of the map a new player needs (their picture, the gems, the latest location), each with a
// line of guidance, and ends on that location's card with its Play button. "MapTutorialShown"
// keeps it from ever showing again, even when the game is closed half-way.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"

namespace dab {

class MapTutorial : public Behaviour {
  public:
    struct Step {
        std::function<const Element*()> target;  // what the spotlight lies on; none: the step is left out
        std::string textKey;
    };

    // Builds the (hidden) overlay under element.
    MapTutorial(Scene& scene, Element& element, std::vector<Step> steps);

    static constexpr const char* kShownKey = "MapTutorialShown";

    // Shows the first step, unless the tutorial was shown before.
    void Show();
    // The next step; after the last, ends the tutorial and calls finished.
    void Next();
    // The close button and Escape: ends the tutorial where it is.
    void Close();
    bool IsOpen() const;
    int CurrentStep() const { return step_; }
    void Update(double dt) override;

    std::function<void()> finished;  // the last step's button: opens the location's card

  private:
    void Build();
    void ShowStep(int nr);
    // The light, its shades, the hand and the guidance round the current step's target.
    void PlaceSpot();
    void End();
    // The next step from nr on whose target exists; the step count when none is left.
    int NextShownStep(int nr) const;

    std::vector<Step> steps_;
    int step_ = -1;  // -1 while not shown
    Element* overlay_ = nullptr;
    std::array<Element*, 4> shade_{};  // above, below, left and right of the spotlight
    Element* spot_ = nullptr;
    Element* corners_ = nullptr;
    Element* ring_ = nullptr;
    Element* hand_ = nullptr;
    Element* bubble_ = nullptr;
    Element* text_ = nullptr;
    Element* counter_ = nullptr;
    Element* nextBut_ = nullptr;
};

}  // namespace dab
