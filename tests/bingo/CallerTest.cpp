// The caller: its timing, the called-number board and its ageing, and the bias of its draws.
#include <cmath>

#include "BingoFixture.h"
#include "bingo/CardRules.h"
#include "bingo/ExtraSkins.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// Samples 0.05 seconds to either side of the moments a call is due, at 2 and 7 seconds, and just
// after 12, so a call that comes early or late by more than that changes a count.
TEST_F(BingoTest, TheFirstCallComesTwoSecondsAfterTheStartThenOneEveryFiveSeconds) {
    StartGame(2);
    // Turns a time since the start into a step from the present moment, so the times must be asked
    // for in rising order.
    const auto callsAt = [&](double t) {
        loop.Advance(gameStart + t - Now());
        return brain->drawnTotal;
    };
    EXPECT_EQ(callsAt(1.95), 0);
    EXPECT_EQ(callsAt(2.05), 1);
    EXPECT_EQ(callsAt(6.95), 1);
    EXPECT_EQ(callsAt(7.05), 2);
    EXPECT_EQ(callsAt(12.05), 3);
    EXPECT_EQ(brain->calledNumbers.size(), 3u);
    for (int n : brain->calledNumbers)
        EXPECT_EQ(CuesNamed(VoiceClip(1, n)), 1) << "each call is spoken once: " << n;
}

// Location k of the shipped map wears skin k for k = 0 to 4, so each skin gets a game.
TEST_F(BingoTest, EachCallShowsItsLetterOnTheNewestBall) {
    using Balls = std::vector<Color> ExtraSkins::*;
    // Holds both ends of each letter's range of fifteen, so a boundary off by one shows up: 15 is
    // still B and 16 already I. The member pointer picks the colour list for the letter, which is
    // then indexed by skin.
    const struct {
        int number;
        const char* letter;
        Balls balls;
    } cases[] = {{1, "B", &ExtraSkins::redCir},     {15, "B", &ExtraSkins::redCir},
                 {16, "I", &ExtraSkins::yellowCir}, {30, "I", &ExtraSkins::yellowCir},
                 {31, "N", &ExtraSkins::greenCir},  {45, "N", &ExtraSkins::greenCir},
                 {46, "G", &ExtraSkins::blueCir},   {60, "G", &ExtraSkins::blueCir},
                 {61, "O", &ExtraSkins::pinkCir},   {75, "O", &ExtraSkins::pinkCir}};
    for (int skin = 0; skin < 5; ++skin) {
        GameConstan::openedLocation = skin;
        // Lets go of the previous skin's scene before the next game starts. The location is set
        // first because the skin is expected to follow it.
        scene = nullptr;
        StartGame(1);
        ASSERT_EQ(brain->skinId, skin);
        for (const auto& c : cases) {
            CallNumber(c.number);
            // Slots count from 1: after the first call drawnTotal is 1 and the ball sits in
            // winningNumbers[1]. Read after CallNumber, the total therefore points at the newest
            // ball.
            const BoardSlot& slot = brain->winningNumbers[brain->drawnTotal];
            EXPECT_EQ(slot.letter->text, c.letter) << c.number;
            EXPECT_EQ(slot.number->text, std::to_string(c.number));
            EXPECT_TRUE(slot.ball->Shown());
            EXPECT_EQ(slot.ball->fill, (BoardSkins().*c.balls)[skin]) << c.number << " on skin " << skin;
        }
    }
}

TEST_F(BingoTest, FiveBallsShowTheNewestFullTheOneBeforeSmallerAndThreeFadingButLegible) {
    StartGame(1);
    // Makes six calls, one more than the board shows, so the first ball has to leave.
    for (int n = 1; n <= 6; ++n) CallNumber(n * 10);
    const auto& slots = brain->winningNumbers;
    EXPECT_FALSE(slots[1].ball->Visible());
    // Opacity falls by a factor of 0.8 for each step of age from the third-newest ball on: 0.8,
    // then 0.64, then 0.512, which is held at the floor of 0.6.
    EXPECT_FLOAT_EQ(slots[2].ball->opacity, 0.6f) << "the oldest never fades further";
    EXPECT_FLOAT_EQ(slots[3].ball->opacity, 0.64f);
    EXPECT_FLOAT_EQ(slots[4].ball->opacity, 0.8f);
    EXPECT_FLOAT_EQ(slots[5].ball->opacity, 1.0f);
    EXPECT_FLOAT_EQ(slots[5].ball->scale, 0.9f);
    EXPECT_FLOAT_EQ(slots[6].ball->scale, 1.0f);
    EXPECT_FLOAT_EQ(slots[6].ball->opacity, 1.0f);
    // Shrinking at every call would give 0.81 for the third-newest ball; the scale has to stay at
    // 0.9 however old a ball gets.
    for (int k = 2; k <= 4; ++k) EXPECT_FLOAT_EQ(slots[k].ball->scale, 0.9f) << "each ball shrinks once";
    for (int k = 2; k <= 6; ++k) EXPECT_TRUE(slots[k].ball->Shown());
}

TEST_F(BingoTest, TheNumbersBoardOpensFromTheCalledPanelAndLightsEachCall) {
    StartGame(1);
    EXPECT_FALSE(At("boardOverlay/numbersBoard").Shown());
    ASSERT_TRUE(Tap("actualBingo/calledNrsGroup/boardBut"));
    EXPECT_TRUE(At("boardOverlay/numbersBoard").Shown());
    CallNumber(64);
    const Element& lit = At("boardOverlay/numbersBoard/cells/64");
    // 64 lies in the O range, 61 to 75, the fifth letter, hence index 4 counting from zero.
    EXPECT_EQ(lit.fill, BoardSkins().Ball(4, brain->skinId));
    // 63 belongs to the same letter, so this would fail if the call lit the whole range rather
    // than its own cell.
    EXPECT_NE(At("boardOverlay/numbersBoard/cells/63").fill, lit.fill) << "an uncalled number stays dark";
    ASSERT_TRUE(Tap("boardOverlay/numbersBoard"));
    EXPECT_FALSE(At("boardOverlay/numbersBoard").Shown()) << "a tap on the board closes it";
}

// A draw from an empty pool still moves drawnTotal on to 1, while calledNumbers stays empty and
// slot 1 gets no ball. Code that indexes the slots by drawnTotal must therefore be ready for a
// null ball.
TEST_F(BingoTest, AnEmptyPoolCallsNothingAndLeavesTheBoard) {
    StartGame(1);
    brain->possibleNumbers.clear();
    brain->DrawNumber();
    EXPECT_EQ(brain->drawnTotal, 1);
    EXPECT_TRUE(brain->calledNumbers.empty());
    EXPECT_EQ(brain->winningNumbers[1].ball, nullptr);
}

// Over many seeded draws: the share of calls taken from the cards' uncalled numbers (or from
// the numbers on no card) is the biased share plus what the uniform draws land there by chance.
TEST(CallerBias, EasyFavoursTheCardsAndVeryHardAvoidsThem) {
    // Numbers up to 30 are on the cards and the rest are not. With 75 numbers, a uniform draw hits
    // the cards 0.4 of the time and misses them 0.6 of the time.
    std::vector<int> pool, onCards, offCards;
    for (int n = 1; n <= kHighestNumber; ++n) {
        pool.push_back(n);
        (n <= 30 ? onCards : offCards).push_back(n);
    }
    const struct {
        int difficulty;
        const std::vector<int>* target;
        double biased;  // the chance the bias is taken
    } cases[] = {{0, &onCards, 0.75},  {1, &onCards, 0.5}, {2, &offCards, 0.5},
                 {3, &offCards, 0.75}, {4, &onCards, 0},   {5, &onCards, 1}};
    constexpr int kDraws = 40000;
    // The deviation of a share over 40000 draws is at most sqrt(0.25 / 40000) = 0.0025, reached
    // when the share is one half, so this leaves six times that even at worst.
    constexpr double kTolerance = 0.015;  // more than six standard deviations at this many draws
    for (const auto& c : cases) {
        // The same seed for each case makes the result repeatable and independent of the cases run
        // before it.
        Random random(99);
        int hits = 0;
        for (int k = 0; k < kDraws; ++k) {
            // The function returns a position in the pool, not the number itself, so the result is
            // looked up before it is compared with the target list.
            const int n = pool[PickNumberPosition(c.difficulty, pool, onCards, offCards, random)];
            hits += std::find(c.target->begin(), c.target->end(), n) != c.target->end();
        }
        const double chance = static_cast<double>(c.target->size()) / pool.size();
        // Difficulty 0 should reach 0.75 + 0.25 * 0.4 = 0.85 on the cards, and difficulty 2 should
        // reach 0.5 + 0.5 * 0.6 = 0.8 off them. A bias of 0 leaves the plain chance of 0.4, and a
        // bias of 1 gives 1.
        const double expected = c.biased + (1 - c.biased) * chance;
        EXPECT_NEAR(static_cast<double>(hits) / kDraws, expected, kTolerance)
            << "difficulty " << c.difficulty;
    }
}

// Difficulty 5 takes the bias at each draw, but the one number it can choose, 7, is not in the
// pool, so the position drawn uniformly has to stand.
TEST(CallerBias, ABiasedPickNoLongerInThePoolKeepsTheUniformPosition) {
    const std::vector<int> pool = {40, 41, 42}, stale = {7};
    Random a(5), b(5);
    for (int k = 0; k < 200; ++k) {
        const int biased = PickNumberPosition(5, pool, stale, {}, a);
        // Generator b repeats the draws made by the picker, in the same order: the uniform
        // position comes first, and the two results after it are thrown away. They are still
        // needed to keep both generators in step, so a change to the number, order or ranges of
        // the picker's draws breaks this test.
        const int uniform = b.Draw(0, 3);
        b.Draw(0, 4);
        b.Draw(0, 1);
        EXPECT_EQ(biased, uniform);
    }
}

}  // namespace
}  // namespace dab::test
