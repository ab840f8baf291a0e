// Confetti on a layer of its own: ribbons, stars and dots of our own images in party colours. A
// burst flings pieces out of a point and lets them fall; a shower drops them across the layer.
// It draws from a generator of its own, so the game's seeded draws stay untouched.
#pragma once

#include <cstdint>

#include "platform/Element.h"
#include "platform/Pool.h"
#include "platform/Random.h"

namespace dab {

class Scene;

class Confetti {
  public:
    // layer: where the pieces live (design units of the layer); it must outlive this.
    Confetti(Scene& scene, Element& layer, uint64_t seed);

    // pieces thrown out of centre, reaching about reach design units before they fall.
    void Burst(Vec2 centre, int pieces, float reach);
    // pieces falling from above the layer's top, spread between left and right.
    void Shower(float left, float right, int pieces);

    size_t PiecesMade() const { return pool_.Created(); }

  private:
    Element& Piece();
    // Moves piece from its place with velocity (units per second) under gravity for seconds,
    // fading over the last part, then gives it back to the pool.
    void Fly(Element& piece, Vec2 velocity, float gravity, double seconds);

    Scene& scene_;
    ElementPool pool_;
    Random random_;
};

}  // namespace dab
