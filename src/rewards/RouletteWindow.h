// The roulette's window: the wheel with its prize labels and pointer, the spin button, and the
// reward popup with the prize, its counting amount and the claim button.
#pragma once

#include <string>

#include "rewards/RouletteSpin.h"

namespace dab {

class Scene;
class Element;

// The wheel's artwork: the wedges at the sector table's angles.
std::string RouletteArtwork();

// Builds the window hidden under parent, named "roulette" (or "roulettePremium"), and the wheel
// that drives it. Showing the window shows the wheel.
RouletteSpin& BuildRoulette(Scene& scene, Element& parent, RType type);

}  // namespace dab
