// The game's one source of randomness: seedable, so a seed plus a script replays a game exactly.
#pragma once

#include <cstdint>

namespace dab {

class Random {
  public:
    explicit Random(uint64_t seed = 0x5eed);

    void Seed(uint64_t seed);

    // An integer from a included to b excluded: Draw(3, 8) gives 3 to 7. Returns a when b <= a.
    int Draw(int a, int b);

    // A real number uniformly in [0, 1).
    double Value();

    // A float uniformly in [a, b], for tween jitter and effects.
    float Range(float a, float b);

  private:
    uint64_t Next();

    uint64_t state_[4];
};

}  // namespace dab
