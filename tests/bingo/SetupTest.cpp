// The setup screen: the card count, the price, the countdown, the refusal when gems are short,
// the slot and card-layout buttons, and the difficulty each game draws.
#include <map>

#include "BingoFixture.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// Drives the bingo scene by element path: a test puts gems, coins or static counters in place,
// loads the scene, taps buttons and then reads back texts, visibility, preferences and GameConstan
// fields. Time moves only when a test advances the loop, so the countdown can be sampled at exact
// moments. GameConstan is static and keeps its values across a scene load, which is why tests
// write it on purpose before or after loading. The two derived fixtures rebuild the scene many
// times within one test, dropping the old one first, and reseed the random source where a draw
// matters.
TEST_F(BingoTest, PlusAndMinusStayWithinOneToFourCards) {
    LoadBingoScene();
    EXPECT_EQ(menu->tempCardNr, 2);
    // The count opens on 2, so two taps reach 4 and the third must change nothing.
    for (int k = 0; k < 3; ++k) Tap("preGameMenu/setupPanel/NewPlusCards");
    EXPECT_EQ(menu->tempCardNr, 4);
    EXPECT_EQ(At("preGameMenu/setupPanel/textNrCards").text, "4 Cards");
    // priceTickets is indexed by the card count itself, so entry 4 is the price of four cards.
    EXPECT_EQ(At("preGameMenu/setupPanel/priceNrCards").text,
              std::to_string(ShippedData().dataBase.datas[0].priceTickets[4]));
    EXPECT_TRUE(At("preGameMenu/setupPanel/cardsSelections/card4/4").Shown());
    EXPECT_FALSE(At("preGameMenu/setupPanel/cardsSelections/card2/2").Shown());
    // Three taps bring 4 down to 1; the other three check that the count stops there.
    for (int k = 0; k < 6; ++k) Tap("preGameMenu/setupPanel/NewMinusCards");
    EXPECT_EQ(menu->tempCardNr, 1);
}

TEST_F(BingoTest, TheSetupSaysTheOpponentsAreComputerPlayers) {
    LoadBingoScene();
    const Element& notice = At("preGameMenu/setupPanel/botsNotice");
    EXPECT_TRUE(notice.Shown());
    EXPECT_EQ(notice.text, "Your opponents are computer players, not people.");
    EXPECT_NE(notice.text.find("computer"), std::string::npos);
}

TEST_F(BingoTest, TheSetupResetsTheGamesTemporariesButNotItsBingos) {
    // All four are set to non-default values before the load, so a zero afterwards can only come
    // from the setup's reset, and the 2 in tempBingos shows it was left alone.
    GameConstan::tempNumbers = 9;
    GameConstan::tempPlace = 4;
    GameConstan::tempDoubleCoins = true;
    GameConstan::tempBingos = 2;
    LoadBingoScene();
    EXPECT_EQ(GameConstan::tempNumbers, 0);
    EXPECT_EQ(GameConstan::tempPlace, 0);
    EXPECT_FALSE(GameConstan::tempDoubleCoins);
    EXPECT_EQ(GameConstan::tempBingos, 2);
    EXPECT_EQ(At("preGameMenu/setupPanel/mapProgressBarBg/mapProgressText").text, "Next star 1/300")
        << "progress never written reads 1";
}

TEST_F(BingoTest, PlayPaysTheGemsAndTheBoardShowsThreePointSixSecondsLater) {
    LoadBingoScene();
    // Entry 2, because the setup opens on two cards and the test does not change that.
    const int price = ShippedData().dataBase.datas[0].priceTickets[2];
    ASSERT_TRUE(Tap("preGameMenu/setupPanel/NewPlayBut"));
    EXPECT_EQ(GameConstan::GetGem(), kGems - price);
    EXPECT_EQ(prefs.GetInt("numarPartida"), 1);
    EXPECT_FALSE(Tap("preGameMenu/setupPanel/NewPlayBut")) << "a second press must not pay again";
    EXPECT_EQ(GameConstan::GetGem(), kGems - price);
    std::vector<std::string> shown;
    const Element& number = At("preGameMenu/startsIn/Number");
    // The targets are points on the Now() clock and each step advances only by what is left, so
    // the samples do not drift. Each lies 0.15 s past a whole second, clear of the moment the text
    // changes.
    for (double t : {1.15, 2.15, 3.15}) {
        loop.Advance(t - Now());
        shown.push_back(number.text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "Go!"})) << "the count ends on Go!, never on 0";
    EXPECT_FALSE(At("preGameMenu/startsIn/Title").Shown());
    EXPECT_EQ(CuesNamed("soundTimer"), 3);
    // 3.55 and 3.65 enclose the 3.6 s at which the board replaces the setup, so a shift of a tenth
    // of a second either way fails.
    loop.Advance(3.55 - Now());
    EXPECT_FALSE(At("actualBingo").Shown());
    loop.Advance(3.65 - Now());
    EXPECT_TRUE(At("actualBingo").Shown());
    EXPECT_FALSE(At("preGameMenu/setupPanel").Shown());
    EXPECT_FALSE(At("preGameMenu/topBar").Shown());
    loop.Advance(0.1);
    // Two cards were bought, so tickets 0 and 1 are on the board and the next one stays hidden.
    EXPECT_TRUE(At("tickets/0").Shown());
    EXPECT_TRUE(At("tickets/1").Shown());
    EXPECT_FALSE(At("tickets/2").Shown());
    EXPECT_EQ(GameConstan::totalTickets, 2);
    // Compared with the flag rather than a fixed value, so the check holds whether boosters are on
    // or off.
    EXPECT_EQ(brain->boosterBut->element().Shown(), GameConstan::boostersOn);
}

TEST_F(BingoTest, TooFewGemsBuyNothingAndTheGameDoesNotStart) {
    // One gem less than three cards cost; the single plus tap below moves the choice from 2 to 3
    // cards.
    prefs.SetInt("PlayerGems1", ShippedData().dataBase.datas[0].priceTickets[3] - 1);
    LoadBingoScene();
    Tap("preGameMenu/setupPanel/NewPlusCards");
    ASSERT_TRUE(Tap("preGameMenu/setupPanel/NewPlayBut"));
    // A refused press still raises the game counter and records the chosen card count; only the
    // gems stay as they were.
    EXPECT_EQ(prefs.GetInt("numarPartida"), 1);
    EXPECT_EQ(GameConstan::instantNrTickets, 3);
    EXPECT_EQ(GameConstan::GetGem(), ShippedData().dataBase.datas[0].priceTickets[3] - 1);
    // Well past the 3.6 s after which a paid game shows its board, so a countdown started by
    // mistake would be noticed.
    loop.Advance(5);
    EXPECT_FALSE(At("actualBingo").Shown());
    EXPECT_TRUE(At("preGameMenu/setupPanel").Shown());
    EXPECT_EQ(menu->tempCardNr, 3);
    Tap("preGameMenu/setupPanel/NewMinusCards");
    ASSERT_TRUE(Tap("preGameMenu/setupPanel/NewPlayBut")) << "a cheaper choice still buys";
    loop.Advance(3.7);
    EXPECT_TRUE(At("actualBingo").Shown());
}

// Games of a location whose difficulty row tells the steps apart, played on a copy of the
// shipped table that the board reads in place of the shipped one.
class DifficultyTest : public BingoTest {
  protected:
    // Plays one game of location from storedStep and returns the difficulty it was given.
    int GameDifficulty(int location, int storedStep) {
        GameConstan::openedLocation = location;
        // The old scene is let go before the next one loads.
        scene = nullptr;
        LoadBingoScene(std::nullopt);
        // brain belongs to the scene just loaded, so the table can only be swapped here, after the
        // load and before StartGame picks the difficulty.
        brain->dataBase = &table;
        // The step array has kLocationSlots entries; the guard keeps the write inside it for the
        // location one past the end.
        if (location < kLocationSlots) GameConstan::locationDifficultyLvls[location] = storedStep;
        StartGame(1, std::nullopt);
        return brain->difficulty;
    }

    // A member, so it outlives each scene whose brain points at it, and rows edited by one test do
    // not reach the next.
    DataBase table = ShippedData().dataBase;
};

constexpr int kEasy = static_cast<int>(Difficulty::Easy), kMedium = static_cast<int>(Difficulty::Medium),
              kHard = static_cast<int>(Difficulty::Hard), kVeryHard = static_cast<int>(Difficulty::VeryHard);

// The step moves on first and the row is read at the new step: stored 0 becomes 1 and plays entry
// 1, Medium; stored 1 becomes 2 and plays Hard; stored 6 wraps to 0 and plays entry 0, Easy.
TEST_F(DifficultyTest, EachGameAdvancesTheLocationsDifficultyStep) {
    using D = Difficulty;
    table.datas[0].difficulty = {D::Easy, D::Medium, D::Hard, D::VeryHard, D::Random, D::Easy, D::Easy};
    // A location the step array does not hold plays step 1 and advances no step.
    table.datas.resize(kLocationSlots + 1, table.datas[0]);
    // Entry 1 is the only Hard in this row, so getting Hard proves that step 1 was played.
    table.datas[kLocationSlots].difficulty = {D::Easy, D::Hard, D::Easy, D::Easy, D::Easy, D::Easy, D::Easy};
    const struct {
        int location, storedStep, difficulty, stepAfter;
    } cases[] = {{0, 0, kMedium, 1}, {0, 1, kHard, 2}, {0, 6, kEasy, 0}, {kLocationSlots, 0, kHard, -1}};
    // A stepAfter of -1 marks the location without a step; there the test expects no stored key
    // instead of a value. Elsewhere the array and the preference must agree.
    for (const auto& c : cases) {
        EXPECT_EQ(GameDifficulty(c.location, c.storedStep), c.difficulty)
            << "location " << c.location << " step " << c.storedStep;
        const std::string key = "LocationNextLvlDifficulty_" + std::to_string(c.location);
        if (c.stepAfter < 0) {
            EXPECT_FALSE(prefs.HasKey(key));
        } else {
            EXPECT_EQ(GameConstan::locationDifficultyLvls[c.location], c.stepAfter);
            EXPECT_EQ(prefs.GetInt(key), c.stepAfter);
        }
    }
}

// From step 3 on, one game in three replaces the step with a draw over all 40 locations' steps;
// 33 of those draws lie beyond the row's seven entries and play entry 1. The row: step 3
// VeryHard, entry 1 Medium, the rest Easy. So VeryHard 2/3 + 1/120, Medium 34/120, Easy 5/120.
TEST_F(DifficultyTest, AStepAboveTwoIsReplacedInOneGameInThreeByADrawOverTheLocations) {
    using D = Difficulty;
    table.datas[0].difficulty = {D::Easy, D::Medium, D::Easy, D::VeryHard, D::Easy, D::Easy, D::Easy};
    constexpr int kGames = 1200;
    std::map<int, int> games;
    for (uint64_t seed = 1; seed <= kGames; ++seed) {
        // Seeded before the scene loads, so every run of the test makes the same 1200 sets of
        // draws.
        random.Seed(seed);
        // Stored step 2 advances to 3, the lowest step at which the replacement can happen.
        ++games[GameDifficulty(0, 2)];
        ASSERT_EQ(GameConstan::locationDifficultyLvls[0], 3) << "the replacement is for this game only";
    }
    // Of 1200 games about 810 should be VeryHard, 340 Medium and 50 Easy. A difficulty that never
    // came up reads as 0 from the map and fails its check.
    const auto share = [&](int difficulty) { return static_cast<double>(games[difficulty]) / kGames; };
    // Tolerances of three to four standard deviations at this many games.
    EXPECT_NEAR(share(kVeryHard), 2.0 / 3 + 1.0 / 120, 0.045);
    EXPECT_NEAR(share(kMedium), 34.0 / 120, 0.045);
    EXPECT_NEAR(share(kEasy), 5.0 / 120, 0.02);
}

// The slot button asks for more than four cards played, a draw of 0 in three and 10001 coins.
class SlotsButtonTest : public BingoTest {
  protected:
    // Seeding just before each load makes the draw depend on the seed alone, so two calls with one
    // seed differ only in the cards played or the coins.
    bool SlotsShown(uint64_t seed, int ticketsPlayed, int coins) {
        random.Seed(seed);
        GameConstan::totalTickets = ticketsPlayed;
        prefs.SetInt("PlayerCoins", coins);
        scene = nullptr;
        LoadBingoScene();
        return At(kSlotsBut).Shown();
    }

    static constexpr const char* kSlotsBut = "preGameMenu/bottomBar/slotsBut";
    static constexpr const char* kLayoutBut = "preGameMenu/bottomBar/butMultipleCardsDisplaySetting";
};

TEST_F(SlotsButtonTest, ShowsOnADrawOfZeroInThreeWithTenThousandAndOneCoinsAndFiveCardsPlayed) {
    constexpr int kGames = 300;
    int shown = 0;
    for (uint64_t seed = 1; seed <= kGames; ++seed) {
        // Only a seed that wins the draw tells anything about the limits: with a losing one the
        // button is hidden whatever the coins and cards.
        if (!SlotsShown(seed, 5, 10001)) continue;
        ++shown;
        EXPECT_FALSE(SlotsShown(seed, 5, 10000)) << "seed " << seed << ": one coin short";
        EXPECT_FALSE(SlotsShown(seed, 4, 10001)) << "seed " << seed << ": one card short";
    }
    // 100 expected; the tolerance is more than three standard deviations (8.2).
    EXPECT_NEAR(shown, kGames / 3, 27);
}

TEST_F(SlotsButtonTest, ThePurchaseHidesTheSlotAndCardLayoutButtonsARefusalLeavesThem) {
    // Looks for the first seed whose draw shows the button; if seeds 1 to 99 all lose, the
    // assertion ends the test instead of looping on.
    uint64_t seed = 1;
    while (!SlotsShown(seed, 5, 10001)) ASSERT_LT(++seed, 100u);
    const int* price = ShippedData().dataBase.datas[0].priceTickets.data();
    // Lowered after the scene is loaded: the price is checked against the balance at the moment of
    // the press.
    prefs.SetInt("PlayerGems1", price[2] - 1);
    ASSERT_TRUE(At(kLayoutBut).Shown());
    ASSERT_TRUE(Tap("preGameMenu/setupPanel/NewPlayBut"));
    EXPECT_TRUE(At(kSlotsBut).Shown()) << "nothing bought";
    EXPECT_TRUE(At(kLayoutBut).Shown());
    Tap("preGameMenu/setupPanel/NewMinusCards");
    // Precondition of the second purchase: the gems left must cover one card. Should the shipped
    // prices ever break this, the test stops here and not at a misleading check further down.
    ASSERT_GE(price[2] - 1, price[1]);
    ASSERT_TRUE(Tap("preGameMenu/setupPanel/NewPlayBut"));
    EXPECT_FALSE(At(kSlotsBut).Shown());
    EXPECT_FALSE(At(kLayoutBut).Shown());
    // By 3.7 s the board has replaced the setup, and the two buttons must not come back with it.
    loop.Advance(3.7);
    ASSERT_TRUE(At("actualBingo").Shown());
    EXPECT_FALSE(At(kSlotsBut).Shown());
    EXPECT_FALSE(At(kLayoutBut).Shown());
}

}  // namespace
}  // namespace dab::test
