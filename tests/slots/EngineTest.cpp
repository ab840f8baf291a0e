// The engine through its frame step: stakes and refusals, reels stopping left to right, payment,
// the announcements in their order, a free-spin run with no coins left, and the double game.
#include "SlotFixture.h"
#include "slots/DoubleGame.h"

namespace dab::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// Runs frames until the spin and its announcements are over; an announcement shown through the
// callback is closed on the next frame, as the screen would after showing it.
struct Driver {
    SlotGame& game;
    std::vector<int> stops;
    std::vector<SplashType> shown;  // announcements in the order they were on screen
    std::optional<SplashType> open;

    explicit Driver(SlotGame& g) : game(g) {
        game.ReelStopCallback = [this](int reel) { stops.push_back(reel); };
        game.SplashShowCallback = [this](SplashType type) { open = type; };
    }
    void Finish() {
        for (int frame = 0; frame < 60 * 120 && (game.InSpin || game.InResult); ++frame) {
            if (game.ShownWin() && (shown.empty() || shown.back() != SplashType::Line))
                shown.push_back(SplashType::Line);
            game.Update(kFrame);
            if (open) {
                shown.push_back(*open);
                game.SplashFinished(*open);
                open.reset();
            }
        }
        ASSERT_FALSE(game.InSpin || game.InResult) << "the spin never ended";
    }
};

// Machines whose reels hold only the given letters with these weights.
SlotMachine Weighted(std::initializer_list<std::pair<char, int>> weights) {
    SlotMachine m = TestMachine();
    for (auto& s : m.Symbols) s.frequency.fill(0);
    for (auto [letter, weight] : weights)
        for (auto& s : m.Symbols)
            if (s.name[0] == letter) s.frequency.fill(weight);
    return m;
}

TEST_F(SlotTest, ASpinTakesTheStakeStopsReelsInOrderAndPays) {
    const SlotMachine machine = Weighted({{'A', 1}});  // every line is five A
    SlotGame game(machine);
    game.Start();
    EXPECT_EQ(SlotGame::instance, &game);
    game.LineSet(3);
    game.BetSet(1);  // 2 a line, 6 in all
    SetCoins(100);
    Driver driver(game);
    ASSERT_EQ(game.Spin(), SlotReturnCode::Success);
    EXPECT_EQ(Coins(), 94);
    EXPECT_EQ(game.Spin(), SlotReturnCode::InSpin);
    EXPECT_FALSE(game.Spinable());
    driver.Finish();
    EXPECT_EQ(driver.stops, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(game.gameResult.SpinWin, 120);  // 3 lines x 20 x 2
    EXPECT_EQ(Coins(), 94 + 120);
    for (const auto& reel : game.Reels)
        for (int row = 0; row < kSlotRows; ++row)
            EXPECT_EQ(reel.Symbols[row], 0) << "the result landed on screen";
}

TEST_F(SlotTest, TooFewCoinsIsRefusedAndChangesNothing) {
    const SlotMachine machine = TestMachine();
    SlotGame game(machine);
    game.Start();
    game.LineSet(3);
    SetCoins(2);
    EXPECT_FALSE(game.Spinable());
    EXPECT_EQ(game.Spin(), SlotReturnCode::NoGold);
    EXPECT_EQ(Coins(), 2);
    EXPECT_FALSE(game.InSpin);
}

TEST_F(SlotTest, AnnouncementsComeInTheirOrder) {
    // Five A on the middle line with scatters above and below: five in a row, the line, free spins.
    const SlotMachine machine = Weighted({{'A', 30}, {'S', 1}});
    SlotGame game(machine);
    game.Start();
    SetCoins(1000);
    Driver driver(game);
    bool found = false;
    for (int spin = 0; spin < 2000 && !found; ++spin) {
        driver.shown.clear();
        ASSERT_EQ(game.Spin(), SlotReturnCode::Success);
        driver.Finish();
        const auto& r = game.gameResult;
        found = r.NewFreeSpinCount > 0 && !r.Wins.empty() && r.Wins[0].Matches == kSlotReels &&
                r.FreeSpinCount == 1;
    }
    ASSERT_TRUE(found) << "no spin with five in a row and free spins";
    EXPECT_EQ(driver.shown,
              (std::vector<SplashType>{SplashType::FiveInRow, SplashType::Line, SplashType::FreeSpin}));
    // Spin out the run: its last spin ends with the run's announcement.
    for (int guard = 0; game.gameResult.InFreeSpin(); ++guard) {
        ASSERT_LT(guard, 1000) << "the run never ends";
        driver.shown.clear();
        ASSERT_EQ(game.Spin(), SlotReturnCode::Success);
        driver.Finish();
    }
    ASSERT_FALSE(driver.shown.empty());
    EXPECT_EQ(driver.shown.back(), SplashType::FreeSpinEnd);
}

TEST_F(SlotTest, AFreeSpinRunPlaysToItsEndWithNoCoinsLeft) {
    // Scatters but nothing that pays: the player bets their last coins and wins free spins.
    const SlotMachine machine = Weighted({{'X', 20}, {'S', 1}});
    for (uint64_t seed = 1;; ++seed) {
        ASSERT_LT(seed, 1000u) << "no seed gave free spins";
        random.Seed(seed);
        SlotGame game(machine);
        game.Start();
        game.LineSet(3);
        SetCoins(3);
        Driver driver(game);
        ASSERT_EQ(game.Spin(), SlotReturnCode::Success);
        driver.Finish();
        if (game.gameResult.NewFreeSpinCount == 0) continue;
        EXPECT_EQ(Coins(), 0);
        int freeSpins = 0;
        while (game.gameResult.InFreeSpin()) {
            ASSERT_LT(freeSpins, 1000) << "the run never ends";
            ASSERT_TRUE(game.Spinable()) << "a free spin needs no coins";
            ASSERT_EQ(game.Spin(), SlotReturnCode::Success);
            driver.Finish();
            ++freeSpins;
        }
        EXPECT_EQ(freeSpins, game.gameResult.FreeSpinTotalCount);
        EXPECT_EQ(Coins(), 0) << "free spins take no stake";
        EXPECT_FALSE(game.Spinable());
        EXPECT_EQ(game.Spin(), SlotReturnCode::NoGold);
        return;
    }
}

TEST_F(SlotTest, TwoScattersOnTheFirstReelsMakeTheNextReelsAnticipate) {
    const SlotMachine machine = Weighted({{'S', 1}});
    SlotGame game(machine);
    game.Start();
    SetCoins(100);
    ASSERT_EQ(game.Spin(), SlotReturnCode::Success);
    while (game.ActiveReel < 0) game.Update(kFrame);
    EXPECT_FALSE(game.Reels[0].bSlotIndicateFirst);
    EXPECT_TRUE(game.Reels[1].bSlotIndicateFirst) << "three scatters on reel 0 already";
    EXPECT_FALSE(game.Reels[2].bSlotIndicateFirst);
    EXPECT_FALSE(game.Reels[0].anticipating);
    EXPECT_TRUE(game.Reels[2].anticipating);
    EXPECT_GT(game.Reels[4].MinimumRotateDistance, game.Reels[0].MinimumRotateDistance);
}

// The double game with its deck known: guess right or wrong on purpose.
int RightColour(const DoubleGame& g) { return IsRed(g.CenterCard()) ? 0 : 1; }
int RightSuit(const DoubleGame& g) { return static_cast<int>(SuitOf(g.CenterCard())); }

TEST_F(SlotTest, FiveRightColoursTurn100Into3200) {
    DoubleGame g;
    g.Show(100, 1000);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(g.GuessColour(RightColour(g)), DoubleGame::Outcome::Won);
    EXPECT_EQ(g.GuessColour(RightColour(g)), DoubleGame::Outcome::Finished);
    EXPECT_DOUBLE_EQ(g.CoinWins, 3200);
    EXPECT_DOUBLE_EQ(g.Delta(), 3100);
    EXPECT_EQ(g.GuessColour(0), DoubleGame::Outcome::Ignored);
    EXPECT_DOUBLE_EQ(g.Take(), 0) << "settled already";
}

TEST_F(SlotTest, AWrongSuitAfterTwoRightTakesTheWinBack) {
    DoubleGame g;
    g.Show(100, 1000);
    ASSERT_EQ(g.GuessSuit(RightSuit(g)), DoubleGame::Outcome::Won);
    ASSERT_EQ(g.GuessSuit(RightSuit(g)), DoubleGame::Outcome::Won);
    EXPECT_DOUBLE_EQ(g.CoinWins, 1600);
    EXPECT_EQ(g.GuessSuit((RightSuit(g) + 1) % 4), DoubleGame::Outcome::Lost);
    EXPECT_DOUBLE_EQ(g.Delta(), -100);
}

TEST_F(SlotTest, TakingKeepsThePotAndThePotFitsTheCoins) {
    DoubleGame g;
    g.Show(100, 1000);
    ASSERT_EQ(g.GuessColour(RightColour(g)), DoubleGame::Outcome::Won);
    EXPECT_DOUBLE_EQ(g.Take(), 100);
    // Five x4 wins would make 1024 times a huge win: the pot stops where the coins are full.
    g.Show(3'000'000, 2'100'000'000);
    for (int i = 0; i < 5; ++i) g.GuessSuit(RightSuit(g));
    EXPECT_DOUBLE_EQ(2'100'000'000 + g.Delta(), INT_MAX);
}

TEST_F(SlotTest, DoubleGameOddsAreHalfForColourAndAQuarterForSuit) {
    int colourWins = 0, suitWins = 0;
    const int games = 4000;
    for (int i = 0; i < games; ++i) {
        DoubleGame g;
        g.Show(10, 0);
        colourWins += g.GuessColour(0) == DoubleGame::Outcome::Won;
        g.Show(10, 0);
        suitWins += g.GuessSuit(1) == DoubleGame::Outcome::Won;
    }
    EXPECT_NEAR(colourWins / double(games), 0.5, 0.03);
    EXPECT_NEAR(suitWins / double(games), 0.25, 0.03);
}

TEST_F(SlotTest, TheShuffledDeckHoldsEveryCardOnce) {
    DoubleGame g;
    g.Show(10, 0);
    std::vector<int> sorted = g.Deck;
    std::sort(sorted.begin(), sorted.end());
    for (int c = 0; c < 52; ++c) EXPECT_EQ(sorted[c], c);
    random.Seed(5);
    g.Show(10, 0);
    const auto first = g.Deck;
    random.Seed(5);
    g.Show(10, 0);
    EXPECT_EQ(g.Deck, first) << "the shuffle replays from the seed";
}

}  // namespace
}  // namespace dab::test
