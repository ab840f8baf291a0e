// The published MT19937 generator with its own array seeding (init_by_array), so a machine that
// names this generator draws the same sequence as the reference implementation for the same key.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace dab {

class MersenneTwister {
  public:
    MersenneTwister() { InitByArray(kReferenceKey); }

    static constexpr std::array<uint32_t, 4> kReferenceKey = {0x123, 0x234, 0x345, 0x456};

    void InitGenrand(uint32_t seed);
    void InitByArray(std::span<const uint32_t> key);
    uint32_t genrand_int32();
    // |(genrand_int32 as a signed 32-bit value) mod (hi - lo + 1)| + lo, both bounds included.
    // REQUIRES: lo <= hi.
    int RandomRange(int lo, int hi);

  private:
    static constexpr int N = 624, M = 397;
    std::array<uint32_t, N> mt_{};
    int mti_ = N + 1;
};

}  // namespace dab
