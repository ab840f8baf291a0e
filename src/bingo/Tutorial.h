// The game's tutorial panels: how to play, on the first game ever, and the booster, with the
// first ready booster. Each is shown once per player.
#pragma once

#include <array>

#include "platform/Behaviour.h"

namespace dab {

class Element;

class Tutorial : public Behaviour {
  public:
    // Builds the two panels under holder, which is shown with the board.
    Tutorial(Scene& scene, Element& holder);

    void Start() override;  // panel 0, the first time
    void ShowPanel(int i);

    std::array<Element*, 2> tuts{};
};

}  // namespace dab
