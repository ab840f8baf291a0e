/*
 * Draws from Random with fixed seeds, so each run checks range, spread and replay on the same
 * numbers.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/Random.h"

namespace dab {
namespace {

TEST(Random, DrawIncludesLowerBoundExcludesUpperAndCoversTheRange) {
    Random random(7);
    std::array<int, 5> seen{};
    for (int i = 0; i < 10000; ++i) {
        const int v = random.Draw(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        // The checks above keep the index within 0 to 4, as 3 maps to 0 and 7 to 4.
        ++seen[v - 3];
    }
    // 10000 draws over five values give about 2000 each.
    for (int count : seen) EXPECT_NEAR(count, 2000, 200);
}

TEST(Random, EmptyRangeGivesTheLowerBound) {
    Random random(1);
    EXPECT_EQ(random.Draw(4, 4), 4);
    EXPECT_EQ(random.Draw(4, 2), 4);
}

TEST(Random, SameSeedReplaysTheSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Draw(0, 1000);
        EXPECT_EQ(x, b.Draw(0, 1000));
        differs |= x != c.Draw(0, 1000);
    }
    EXPECT_TRUE(differs);
    const double v = a.Value();
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
}

}  // namespace
}  // namespace dab
