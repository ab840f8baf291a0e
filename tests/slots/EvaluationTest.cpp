// Line evaluation: wild substitution and multipliers, full-column wilds, scatters anywhere,
// free-spin counting, and the line and bet steps.
#include "SlotFixture.h"

namespace dab::test {
namespace {

struct LineCase {
    const char* what;
    std::array<std::string, kSlotReels> reels;  // top row first; the middle row is line 0
    double win;                                 // at bet 1, line 0 only
    int matches;                                // of the recorded win; 0 for none
};

// The wins follow from A's rewards of 5, 10 and 20 for three, four and five in a row. Two 2x wilds
// in A 2 A 2 B make a match of four, 10 x 2 x 2 = 40. With a 3x wild present the 2x ones don't
// multiply: five in a row give 20 x 3 = 60, not 240. A full-column wild needs no place on the
// line, as its F in the bottom row already turns the middle cell wild.
const LineCase kLineCases[] = {
    {"three A pay A's reward for 3", {"XAX", "XAX", "XAX", "XBX", "XBX"}, 5, 3},
    {"five A pay A's reward for 5", {"XAX", "XAX", "XAX", "XAX", "XAX"}, 20, 5},
    {"leading wilds join the match", {"XWX", "XWX", "XAX", "XAX", "XBX"}, 10, 4},
    {"a line of wilds only pays nothing", {"XWX", "XWX", "XWX", "XWX", "XWX"}, 0, 0},
    {"two in a row pays B's reward for 2", {"XBX", "XBX", "XAX", "XAX", "XAX"}, 2, 2},
    {"a reward of 0 pays nothing", {"XAX", "XAX", "XBX", "XAX", "XAX"}, 0, 0},
    {"a filler with no rewards pays nothing", {"AXA", "AXA", "AXA", "AXA", "AXA"}, 0, 0},
    {"one 2x wild doubles", {"XAX", "X2X", "XAX", "XBX", "XBX"}, 10, 3},
    {"a 2x wild outside the match still doubles", {"XAX", "XAX", "XAX", "XBX", "X2X"}, 10, 3},
    {"two 2x wilds multiply by 4", {"XAX", "X2X", "XAX", "X2X", "XBX"}, 40, 4},
    {"a 3x wild with two 2x wilds triples only", {"X3X", "X2X", "X2X", "XAX", "XAX"}, 60, 5},
    {"a scatter on the line pays nothing", {"XSX", "XSX", "XSX", "XAX", "XAX"}, 0, 0},
    {"a bonus on the line pays nothing", {"XOX", "XOX", "XOX", "XOX", "XOX"}, 0, 0},
    {"a full-column wild turns its reel wild", {"XAX", "XXF", "XAX", "XAX", "XBX"}, 10, 4},
    {"full-column wilds on every reel pay nothing", {"FXX", "FXX", "FXX", "FXX", "FXX"}, 0, 0},
};

class LineEvaluation : public SlotTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineEvaluation, PaysTheLine) {
    const SlotMachine machine = TestMachine();
    SlotGame game(machine);
    GameResult result = GameResult::ForGame(1, 1);
    Deck deck = DeckOf(machine, GetParam().reels);
    // The deck is handed over directly, so no coins, reels or random draws take part in these
    // cases.
    game.CheckSpinWin(deck, result);
    EXPECT_DOUBLE_EQ(result.SpinWin, GetParam().win);
    if (GetParam().matches == 0) {
        EXPECT_TRUE(result.Wins.empty());
    } else {
        ASSERT_EQ(result.Wins.size(), 1u);
        EXPECT_EQ(result.Wins[0].Matches, GetParam().matches);
        EXPECT_EQ(result.Wins[0].Line, 0);
    }
}

// Test names may hold only letters, digits and underscores, so a case is named by its index and
// not by its description.
INSTANTIATE_TEST_SUITE_P(Cases, LineEvaluation, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(SlotTest, OnlyActiveLinesPayAndTheBetScalesTheWin) {
    const SlotMachine machine = TestMachine();
    SlotGame game(machine);
    GameResult result = GameResult::ForGame(1, 5);
    // A on the middle and the top row, B on the bottom row.
    const std::array<std::string, kSlotReels> reels = {"AAB", "AAB", "AAB", "AAB", "AAB"};
    // Five A at bet 5 pay 20 x 5 = 100, on the middle line and again on the top one. The bottom
    // line adds five B, 8 x 5 = 40, for 240 in all.
    for (auto [lines, win] : {std::pair{1, 100.0}, {2, 200.0}, {3, 240.0}}) {
        // The same result serves the three rounds. Expecting 200 and not 300 in the second also
        // shows that an evaluation starts the spin's win and its list of wins afresh.
        result.Line = lines;
        Deck deck = DeckOf(machine, reels);
        game.CheckSpinWin(deck, result);
        EXPECT_DOUBLE_EQ(result.SpinWin, win) << lines << " lines";
        EXPECT_EQ(result.Wins.size(), static_cast<size_t>(lines));
    }
}

// Scatters are counted by cell over the whole window, not by reel or line: 3, 4 and 5 of them
// grant 10, 15 and 20 spins.
TEST_F(SlotTest, ScattersCountAnywhereAndGrantFreeSpins) {
    const SlotMachine machine = TestMachine();
    SlotGame game(machine);
    const struct {
        std::array<std::string, kSlotReels> reels;
        int freeSpins;
    } cases[] = {
        {{"SXX", "XXX", "XXS", "XXX", "XXX"}, 0},   // two
        {{"SXX", "XXX", "XSX", "XXX", "XXS"}, 10},  // three on any rows
        {{"SSX", "XXX", "XSX", "XXX", "XXS"}, 15},  // four, two on one reel
        {{"SXX", "XSX", "XXS", "SXX", "XSX"}, 20},  // five
        {{"SSX", "XSX", "XXS", "SXX", "XSX"}, 0},   // six: more than the reels, none
    };
    for (const auto& c : cases) {
        GameResult result = GameResult::ForGame(3, 1);
        Deck deck = DeckOf(machine, c.reels);
        game.CheckSpinWin(deck, result);
        EXPECT_EQ(result.NewFreeSpinCount, c.freeSpins) << c.reels[0] << c.reels[1] << c.reels[2];
        EXPECT_EQ(result.FreeSpinTotalCount, c.freeSpins);
        // The position in a run counts from 1, so it is already 1 after the spin that grants the
        // run, and 0 means there is none.
        EXPECT_EQ(result.FreeSpinCount, c.freeSpins ? 1 : 0);
    }
}

TEST_F(SlotTest, AFreeSpinRunLastsItsGrantAndKeepsGameWinGrowing) {
    const SlotMachine machine = TestMachine();
    SlotGame game(machine);
    GameResult result = GameResult::ForGame(1, 1);
    const std::array<std::string, kSlotReels> trigger = {"SAX", "XAX", "SAS", "XBX",
                                                         "XBX"};  // 10 spins, wins 5
    const std::array<std::string, kSlotReels> plain = {"XAX", "XAX", "XAX", "XXX", "XXX"};  // wins 5
    result.Spin();
    Deck deck = DeckOf(machine, trigger);
    game.CheckSpinWin(deck, result);
    EXPECT_EQ(result.NewFreeSpinCount, 10);
    int freeSpins = 0;
    while (result.InFreeSpin()) {
        // Spin() comes before the evaluation in each round, as it moves the run on to the spin
        // whose deck is then scored.
        result.Spin();
        deck = DeckOf(machine, plain);
        game.CheckSpinWin(deck, result);
        ++freeSpins;
    }
    EXPECT_EQ(freeSpins, 10);
    // The triggering spin's 5 and ten free spins of 5 make 55. FreeSpinTotalWins leaves the
    // triggering spin out and stops at 50.
    EXPECT_DOUBLE_EQ(result.GameWin, 55);
    EXPECT_DOUBLE_EQ(result.FreeSpinTotalWins, 50);
    EXPECT_EQ(result.FreeSpinAccumCount, 10);
    result.Spin();  // the next paid spin clears the finished run
    EXPECT_EQ(result.FreeSpinTotalCount, 0);
    EXPECT_EQ(result.FreeSpinCount, 0);
}

TEST_F(SlotTest, LineAndBetStepsWrap) {
    const SlotMachine machine = TestMachine();
    SlotGame game(machine);
    EXPECT_EQ(game.Line, 1);  // LineMin
    game.LineSet(3);
    EXPECT_EQ(game.Line, 3);
    game.LineSet(4);
    EXPECT_EQ(game.Line, 1) << "above the lines wraps to LineMin";
    game.LineSet(0);
    EXPECT_EQ(game.Line, 3) << "below LineMin wraps to all lines";
    game.BetSet(2);
    // BetSet takes an index into the bet steps, not an amount: step 2 is 5 a line, and the 3 lines
    // left by the wrap above make a stake of 15.
    EXPECT_DOUBLE_EQ(game.RealBet, 5);
    EXPECT_DOUBLE_EQ(game.TotalBet, 15);
    game.BetSet(3);
    EXPECT_EQ(game.Bet, 0) << "past the last step wraps to the first";
    game.BetSet(-1);
    EXPECT_EQ(game.Bet, 2);
}

// Fractions are cut towards zero, amounts beyond the int range stop at its ends, and not-a-number
// becomes 0. These cases need handling before the cast, because converting a double that doesn't
// fit an int is undefined in C++.
TEST(SlotCoins, AmountsBecomeIntsWithoutWrapping) {
    EXPECT_EQ(ToCoins(12.9), 12);
    EXPECT_EQ(ToCoins(-12.9), -12);
    EXPECT_EQ(ToCoins(1e12), INT_MAX);
    EXPECT_EQ(ToCoins(-1e12), INT_MIN);
    EXPECT_EQ(ToCoins(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace dab::test
