// The numbers of the results without the screen: place texts and bonuses, the winnings, the
// timetable of the presentation and the level-up reward.
#include <gtest/gtest.h>

#include <algorithm>

#include "ShippedTexts.h"
#include "platform/ProcessState.h"
#include "progression/ResultRules.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// Places 11 to 13 take "th" in spite of their last digit, and from 20 on the tested places are a
// bare number. The text comes from the localization given to the process state, so changing its
// language changes the next call's answer.
TEST(PlaceText, SuffixByPlace) {
    Localization texts = test::ShippedTexts();
    Services services;
    services.localization = &texts;
    const ProcessState process(services);
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                 {11, "11th"}, {12, "12th"}, {13, "13th"}, {19, "19th"},
                                                 {20, "20"},   {21, "21"},   {22, "22"}};
    for (const auto& [place, text] : cases) EXPECT_EQ(PlaceText(place), text) << place;
    texts.SetLanguage("Japanese");
    EXPECT_EQ(PlaceText(2), "2位");
}

// Places 1 to 5 win and only the first three bring a booster. Place 0 gets nothing, just like the
// places after the fifth.
TEST(PlaceBonus, ByPlace) {
    struct Case {
        int place, gems, xp, boosters;
        bool win;
    };
    const Case cases[] = {{1, 5, 2, 1, true}, {2, 3, 2, 1, true},  {3, 2, 1, 1, true},   {4, 1, 1, 0, true},
                          {5, 1, 1, 0, true}, {6, 0, 0, 0, false}, {15, 0, 0, 0, false}, {0, 0, 0, 0, false}};
    for (const Case& c : cases) {
        const PlaceBonus bonus = PlaceBonuses(c.place);
        EXPECT_EQ(bonus.gems, c.gems) << c.place;
        EXPECT_EQ(bonus.xp, c.xp) << c.place;
        EXPECT_EQ(bonus.boosters, c.boosters) << c.place;
        EXPECT_EQ(IsWinningPlace(c.place), c.win) << c.place;
    }
}

class WinningsTest : public ::testing::Test {
  protected:
    // Each test gets its own process state. The tests set only the temporaries they need and count
    // on the others starting at zero.
    const ProcessState process_{Services{}};
};

// Coins are 30 x 2 = 60, experience is 2 for the place + 30 / 3 = 12, and gems are 3 for the place
// + one card price of 10 = 13.
TEST_F(WinningsTest, WorkedExamplePlaceTwoThirtyDaubsOneBingo) {
    GameConstan::tempPlace = 2;
    GameConstan::tempNumbers = 30;
    GameConstan::tempBingos = 1;
    CompleteWinnings(10);
    EXPECT_EQ(GameConstan::tempCoins, 60);
    EXPECT_EQ(GameConstan::tempXp, 12);
    EXPECT_EQ(GameConstan::tempGems, 13);
    EXPECT_EQ(GameConstan::tempBoosters, 1);
    EXPECT_EQ(GameConstan::tempProgress, 30);
}

// The 4 gems from the cards are kept, since winnings are added to what is there. Experience rounds
// down: 8 / 3 gives 2.
TEST_F(WinningsTest, NoBingoAfterFifteenTakenGetsNoPlaceBonus) {
    GameConstan::tempPlace = 15;
    GameConstan::tempNumbers = 8;
    GameConstan::tempGems = 4;  // won on the cards
    CompleteWinnings(10);
    EXPECT_EQ(GameConstan::tempGems, 4);
    EXPECT_EQ(GameConstan::tempXp, 2);
    EXPECT_EQ(GameConstan::tempBoosters, 0);
}

// First place's 5 gems and three times the price of 25 make 80.
TEST_F(WinningsTest, EveryBingoReturnsOneCardPrice) {
    GameConstan::tempPlace = 1;
    GameConstan::tempBingos = 3;
    CompleteWinnings(25);
    EXPECT_EQ(GameConstan::tempGems, 5 + 3 * 25);
}

// With 30 daubs the coins become 2 x 65 = 130 and the experience 2 x 15 = 30. With none, both
// doubles are ignored and only the place's 2 experience is added to the 3. The doubles are applied
// after the winnings are complete, so that they cover place and daubs too.
TEST_F(WinningsTest, DoublesCoverGiftsPlaceAndDaubsOnlyWhenCellsWereDaubed) {
    for (const int daubs : {0, 30}) {
        // Winnings add to the temporaries, so the first round's amounts must not reach the second.
        GameConstan::ResetGameTemporaries();
        GameConstan::tempBingos = 0;
        GameConstan::tempPlace = 2;
        GameConstan::tempNumbers = daubs;
        GameConstan::tempCoins = 5;
        GameConstan::tempXp = 3;
        GameConstan::tempDoubleXp = GameConstan::tempDoubleCoins = true;
        CompleteWinnings(10);
        ApplyDoubles();
        if (daubs == 0) {
            EXPECT_EQ(GameConstan::tempCoins, 5);
            EXPECT_EQ(GameConstan::tempXp, 3 + 2);
        } else {
            EXPECT_EQ(GameConstan::tempCoins, 2 * (5 + 60));
            EXPECT_EQ(GameConstan::tempXp, 2 * (3 + 2 + 10));
        }
    }
}

// Locations 0 and 9 share the 60, while location 12 pays more.
TEST(CompletionBonus, ByLocation) {
    EXPECT_EQ(CollectiblesCompleteBonus(0), 60);
    EXPECT_EQ(CollectiblesCompleteBonus(9), 60);
    EXPECT_EQ(CollectiblesCompleteBonus(12), 104);
}

// The -1 card holds no collectible and the third card is not finished. Duplicates are kept:
// collectible 2, found on two cards, is listed twice.
TEST(FoundCollectibles, OnlyFinishedCardsWithOne) {
    const std::vector<CardResult> cards = {{2, true}, {-1, true}, {1, false}, {2, true}};
    EXPECT_EQ(FoundCollectibles(cards), (std::vector<int>{2, 2}));
}

// Finds the nth step of a kind, counting from 0. The count drops only on a step of that kind,
// because && skips the decrement otherwise. A missing step gives -1, which matches none of the
// expected times.
double TimeOf(const std::vector<ScheduledStep>& steps, StepKind kind, int nth = 0) {
    for (const ScheduledStep& step : steps)
        if (step.kind == kind && nth-- == 0) return step.time;
    return -1;
}

// Tokens lengthen the show: place 8 without daubs has none and ends at 2.5, while place 4's gem
// and experience move the end to 5.5. Place 5 brings no booster, so with daubs it ends at 12.5,
// one second before places 1 and 2.
TEST(Schedule, EndAndClaimTimes) {
    struct Case {
        int place, daubs;
        double end;
    };
    // The claim button follows the end by the closing panel's slide.
    const Case cases[] = {{1, 30, 13.5}, {4, 0, 5.5}, {8, 0, 2.5}, {2, 30, 13.5}, {5, 12, 12.5}};
    for (const Case& c : cases) {
        const auto steps = ResultSchedule({c.place, c.daubs, 0, {}, 0});
        EXPECT_DOUBLE_EQ(FinishTime(steps), c.end) << "place " << c.place << " daubs " << c.daubs;
        EXPECT_DOUBLE_EQ(FinishTime(steps) + kClosingPanelSlide, c.end + 1) << c.place;
    }
}

// Without daubs the cards panel is left out entirely, and fourth place has no booster token, so
// the finish comes straight after the experience.
TEST(Schedule, PlaceFourWithoutDaubsShowsOnlyThePlaceTokens) {
    const auto steps = ResultSchedule({4, 0, 0, {}, 0});
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].kind, StepKind::GemToken);
    EXPECT_EQ(steps[0].value, 1);
    EXPECT_DOUBLE_EQ(steps[0].time, 2.0);
    EXPECT_EQ(steps[1].kind, StepKind::XpToken);
    EXPECT_DOUBLE_EQ(steps[1].time, 3.5);
    EXPECT_EQ(steps[2].kind, StepKind::Finish);
}

// Gem tokens come from three sources in turn: 0 is the place's, 1 the bingos' 10 and 2 the
// completion bonus of 60. Each panel's animation stops 0.1 before the panel goes down, at 5.4 and
// 5.5 for the place and at 14.4 and 14.5 for the cards.
TEST(Schedule, CardsPanelCollectiblesAndBonusFollowThePlace) {
    const auto steps = ResultSchedule({2, 30, 10, {1, 2}, 60});
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::BoosterToken), 4.5);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::StopPlaceAnimation), 5.4);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::PlacePanelDown), 5.5);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::OpenCardsArea), 6.5);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::GemToken, 1), 7.5);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::CoinToken), 8.5);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::XpToken, 1), 9.5);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::ProgressToken), 10.5);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::DoubleCheck), 11.5);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::CollectibleToken, 0), 13.5);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::CollectibleToken, 1), 14.5);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::StopCardsAnimation), 14.4);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::CardsPanelDown), 14.5);
    EXPECT_DOUBLE_EQ(TimeOf(steps, StepKind::GemToken, 2), 15.5);
    EXPECT_DOUBLE_EQ(FinishTime(steps), 16.5);
    // Equal times are allowed, as they must be: the second collectible and the cards panel's
    // descent both fall at 14.5.
    EXPECT_TRUE(
        std::is_sorted(steps.begin(), steps.end(),
                       [](const ScheduledStep& a, const ScheduledStep& b) { return a.time < b.time; }));
}

TEST(Schedule, TokenAmounts) {
    const auto steps = ResultSchedule({2, 30, 10, {}, 0});
    // Same search as TimeOf but for the amount; nth is a copy, so each call counts afresh.
    const auto value = [&](StepKind kind, int nth) {
        for (const ScheduledStep& s : steps)
            if (s.kind == kind && nth-- == 0) return s.value;
        return -1;
    };
    // The place's amounts and the cards' stay separate tokens: 3 and then 10 gems, 2 and then 30 /
    // 3 = 10 experience.
    EXPECT_EQ(value(StepKind::GemToken, 0), 3);
    EXPECT_EQ(value(StepKind::GemToken, 1), 10);
    EXPECT_EQ(value(StepKind::XpToken, 0), 2);
    EXPECT_EQ(value(StepKind::XpToken, 1), 10);
    EXPECT_EQ(value(StepKind::CoinToken, 0), 60);
    EXPECT_EQ(value(StepKind::ProgressToken, 0), 30);
    EXPECT_EQ(value(StepKind::BoosterToken, 0), 1);
}

// The rows fit 20 coins per level, half the level rounded down plus 1 gem, and one and a half
// boosters per level rounded down. Level 61 shows the rounding: 1220 coins, 30 + 1 = 31 gems, and
// 91 boosters from 91.5.
TEST(LevelupReward, ByLevel) {
    struct Case {
        int level, coins, gems, boosters;
    };
    const Case cases[] = {{2, 40, 2, 3},  {3, 60, 2, 4},    {5, 100, 3, 7},
                          {6, 120, 4, 9}, {10, 200, 6, 15}, {61, 1220, 31, 91}};
    for (const Case& c : cases) {
        const LevelReward reward = LevelupReward(c.level);
        EXPECT_EQ(reward.coins, c.coins) << c.level;
        EXPECT_EQ(reward.gems, c.gems) << c.level;
        EXPECT_EQ(reward.boosters, c.boosters) << c.level;
    }
}

}  // namespace
}  // namespace dab
