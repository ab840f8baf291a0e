// The game's tutorial panels: how to play, on the first game ever, and the booster, with the
// first ready booster. Each is shown once per player. While a panel is open the round's clock
// stands still, so nothing is called or taken behind it; none opens once the game is finishing.
#pragma once

#include <array>
#include <functional>

#include "platform/Behaviour.h"

namespace dab {

class Element;

class Tutorial : public Behaviour {
  public:
    // Builds the two panels under holder, which is shown with the board.
    Tutorial(Scene& scene, Element& holder);

    void Start() override;  // panel 0, the first time
    void OnDisable() override;
    // Opens panel i and stops the scene's game time until it is closed; false when it did not
    // open (unknown panel, or the game is finishing).
    bool ShowPanel(int i);
    void ClosePanel(int i);
    bool AnyOpen() const;

    std::array<Element*, 2> tuts{};
    // True once the game is finishing: a tip then would only cover the end of the game.
    std::function<bool()> gameFinishing;

  private:
    void ResumeTime();

    double heldTimeScale_ = 1;  // the time scale from before the first open panel
    bool holding_ = false;
};

}  // namespace dab
