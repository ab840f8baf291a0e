/*
 * Turns one 64-bit seed into four state words, then steps that state once for each number it gives
 * out. Each draw shifts the sequence, so an added or dropped call changes every later result of a
 * replay.
 */
#include "platform/Random.h"

namespace dab {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
    // SplitMix moves seed on at each call, so the four words differ and can't all be zero, a state
    // Next could never leave.
    for (uint64_t& s : state_) s = SplitMix(seed);
}

// xoshiro256**: fast, tiny state, identical sequences on every platform.
uint64_t Random::Next() {
    const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

int Random::Draw(int a, int b) {
    // An empty range draws nothing and leaves the sequence where it was.
    if (b <= a) return a;
    // Widened first, as b - a can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Lemire's multiply-shift: unbiased enough for spans below 2^32 and branch-free.
    const unsigned __int128 wide = static_cast<unsigned __int128>(Next() >> 32) * span;
    // For Draw(3, 8) the span is 5; a half-way draw of 2^31 gives 2.5, cut to 2, so 5.
    return static_cast<int>(a + static_cast<int64_t>(wide >> 32));
}

double Random::Value() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

float Random::Range(float a, float b) { return a + static_cast<float>(Value()) * (b - a); }

}  // namespace dab
