/*
 * Seeds a state of N words and hands them out one at a time, mixing the bits of each on the way
 * out. mti_ ties the two halves together: seeding leaves it at N, so the next draw first rewrites
 * the whole state.
 */
#include "slots/MersenneTwister.h"

#include <cstdlib>

namespace dab {

void MersenneTwister::InitGenrand(uint32_t seed) {
    mt_[0] = seed;
    for (mti_ = 1; mti_ < N; ++mti_)
        mt_[mti_] = 1812433253U * (mt_[mti_ - 1] ^ (mt_[mti_ - 1] >> 30)) + static_cast<uint32_t>(mti_);
}

// The key needs at least one word, since key[j] is read before j is compared with length.
void MersenneTwister::InitByArray(std::span<const uint32_t> key) {
    InitGenrand(19650218U);
    int i = 1, j = 0;
    const int length = static_cast<int>(key.size());
    for (int k = N > length ? N : length; k; --k) {
        mt_[i] =
            (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1664525U)) + key[j] + static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= N) {
            mt_[0] = mt_[N - 1];
            i = 1;
        }
        if (j >= length) j = 0;
    }
    for (int k = N - 1; k; --k) {
        mt_[i] = (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1566083941U)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= N) {
            mt_[0] = mt_[N - 1];
            i = 1;
        }
    }
    mt_[0] = 0x80000000U;  // non-zero initial array, as the reference does
}

uint32_t MersenneTwister::genrand_int32() {
    constexpr uint32_t kMatrixA = 0x9908b0dfU, kUpper = 0x80000000U, kLower = 0x7fffffffU;
    if (mti_ >= N) {
        if (mti_ == N + 1) InitGenrand(5489U);
        int k = 0;
        const auto twist = [&](int a, int b, int c) {
            const uint32_t y = (mt_[a] & kUpper) | (mt_[b] & kLower);
            mt_[a] = mt_[c] ^ (y >> 1) ^ ((y & 1U) ? kMatrixA : 0U);
        };
        // Three steps keep the indices inside the array without a modulo: from k = 227 on, k + M
        // would pass the end, so it reads from word 0 again, and the last word pairs with the
        // first.
        for (; k < N - M; ++k) twist(k, k + 1, k + M);
        for (; k < N - 1; ++k) twist(k, k + 1, k + (M - N));
        twist(N - 1, 0, M - 1);
        mti_ = 0;
    }
    uint32_t y = mt_[mti_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
}

int MersenneTwister::RandomRange(int lo, int hi) {
    // 64-bit arithmetic keeps the full int range from overflowing. For 1 to 6, a signed draw of -8
    // gives -8 % 6 = -2, then 2 + 1 = 3.
    const int64_t span = static_cast<int64_t>(hi) - lo + 1;
    const int64_t signedDraw = static_cast<int32_t>(genrand_int32());
    return static_cast<int>(std::llabs(signedDraw % span) + lo);
}

}  // namespace dab
