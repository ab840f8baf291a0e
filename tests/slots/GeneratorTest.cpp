// The reel generators: the published MT19937 vector, the range draw, the weighted choice, and
// each generator kind's seeding from the platform generator.
#include "SlotFixture.h"

namespace dab::test {
namespace {

// The outputs are compared in sequence from a fresh generator, so one extra or missing draw during
// setup would fail the test as surely as a wrong formula.
TEST(MersenneTwister, MatchesTheReferenceOutputsForTheReferenceKey) {
    MersenneTwister mt;
    mt.InitByArray(MersenneTwister::kReferenceKey);
    for (uint32_t expected : {1067595299U, 955945823U, 477289528U, 4107218783U, 4228976476U})
        EXPECT_EQ(mt.genrand_int32(), expected);
}

TEST(MersenneTwister, MatchesTheReferenceThousandthOutput) {
    MersenneTwister mt;
    mt.InitByArray(MersenneTwister::kReferenceKey);
    uint32_t last = 0;
    for (int i = 0; i < 1000; ++i) last = mt.genrand_int32();
    EXPECT_EQ(last, 3460025646U);  // the last of the reference implementation's 1000 outputs
}

TEST(MersenneTwister, RandomRangeStaysWithinBothBounds) {
    MersenneTwister mt;
    // One counter for each value from 3 to 9, both ends included, at index v - 3. The bounds are
    // asserted first, so a stray value ends the test before it can index outside the array.
    std::array<int, 7> seen{};
    for (int i = 0; i < 7000; ++i) {
        const int v = mt.RandomRange(3, 9);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 9);
        ++seen[v - 3];
    }
    // 7000 draws over 7 values average 1000 each; 800 leaves room for chance but catches a bound
    // that is rarely or never drawn.
    for (int count : seen) EXPECT_GT(count, 800);
}

// The weights lie end to end: 4 covers 0 and 1, and 6 covers 2 to 4. A value below 0 or from the
// total of 5 upwards falls on no entry and gives -1.
TEST(TavChoice, WalksTheWeightsInOrder) {
    TavChoice choice;
    choice.Add(4, 2);
    choice.Add(5, 0);  // ignored
    choice.Add(6, 3);
    EXPECT_EQ(choice.ValueTotal, 5);
    const std::pair<int, int> cases[] = {{-1, -1}, {0, 4}, {1, 4}, {2, 6}, {4, 6}, {5, -1}};
    for (auto [v, id] : cases) EXPECT_EQ(choice.Choice(v), id) << v;
}

// Builds a new engine for each call, so two calls compare two separate seedings from the platform
// generator.
std::vector<Deck> Decks(const SlotMachine& machine, int count) {
    SlotGame game(machine);
    std::vector<Deck> decks;
    for (int i = 0; i < count; ++i) decks.push_back(game.GetDeck());
    return decks;
}

class GeneratorKind : public SlotTest, public ::testing::WithParamInterface<RNGType> {};

TEST_P(GeneratorKind, ReplaysFromTheSeedAndDiffersBetweenEngines) {
    SlotMachine machine = TestMachine();
    machine.rngType = GetParam();
    random.Seed(99);
    const auto first = Decks(machine, 20);
    const auto second = Decks(machine, 20);  // a second visit: the platform generator has moved on
    // Seeding again rewinds the platform generator to where it stood before the first batch, which
    // the second batch had moved on.
    random.Seed(99);
    const auto replay = Decks(machine, 20);
    EXPECT_EQ(first, replay) << "the same seed replays the same spins";
    EXPECT_NE(first, second) << "a new engine does not repeat the last one's spins";
}

INSTANTIATE_TEST_SUITE_P(Kinds, GeneratorKind,
                         ::testing::Values(RNGType::Platform, RNGType::Standard, RNGType::MersenneTwister),
                         [](const auto& info) {
                             return "kind" + std::to_string(static_cast<int>(info.param));
                         });

TEST_F(SlotTest, DrawsFollowTheReelWeights) {
    SlotMachine machine = TestMachine();
    for (auto& s : machine.Symbols) s.frequency = {0, 0, 0, 0, 0};
    // A's share on a reel is its weight over the reel's total: 1 of 2 on reel 1 and 3 of 4 on reel
    // 2. The zeros make reels 0 and 3 certain, so those are compared exactly.
    machine.Symbols[0].frequency = {1, 1, 3, 0, 1};  // A
    machine.Symbols[1].frequency = {0, 1, 1, 1, 1};  // B
    machine.rngType = RNGType::MersenneTwister;
    SlotGame game(machine);
    std::array<int, kSlotReels> aCount{};
    const int decks = 4000;
    for (int i = 0; i < decks; ++i) {
        const Deck d = game.GetDeck();
        // Cells are stored reel by reel, so dividing by the rows gives the reel: with 3 rows, cell
        // 7 is on reel 2. Symbol 0 is A, and the comparison adds 1 or 0.
        for (int c = 0; c < kSlotCells; ++c) aCount[c / kSlotRows] += d[c] == 0;
    }
    const int cells = decks * kSlotRows;
    EXPECT_EQ(aCount[0], cells) << "only A weighs on reel 0";
    EXPECT_EQ(aCount[3], 0) << "A weighs 0 on reel 3";
    EXPECT_NEAR(aCount[1] / double(cells), 0.5, 0.03);
    EXPECT_NEAR(aCount[2] / double(cells), 0.75, 0.03);
}

}  // namespace
}  // namespace dab::test
