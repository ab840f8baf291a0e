// The computer opponents: how many of which tier, when they take their bingos, their names;
// the ranking rows.
#include <cctype>
#include <set>

#include "BingoFixture.h"
#include "bingo/MyAi.h"
#include "state/GameConstan.h"
#include "state/ListOfAvatars.h"

namespace dab::test {
namespace {

// Tests the opponents from two sides: a MyAi of its own is sampled thousands of times for its
// ranges, and whole games are played with the generated calls overwritten. The lists in MyAi run
// in parallel, so one index gives an opponent's tier, name and the call on which it takes its
// bingo. In the played games 1 means the first call and 100 a call the test does not reach, which
// fixes who wins and when. The leaderboard then holds those indices, or kPlayer, in the order the
// bingos fell.
class MyAiTest : public BingoTest {
  protected:
    MyAi ai{ShippedData().bots};
};

TEST_F(MyAiTest, EachDifficultyDrawsItsNumberAndMixOfTiers) {
    const struct {
        int difficulty, fewest, most;
        std::vector<int> tiers;
    } cases[] = {{0, 10, 19, {0}},
                 {1, 5, 11, {0, 1, 2}},
                 {2, 5, 11, {0, 1, 2, 3}},
                 {3, 5, 11, {1, 2, 3, 4}},
                 {4, 3, 12, {0, 1, 2, 3, 4}},
                 {5, 0, 0, {}},
                 {6, 0, 0, {}}};
    for (const auto& c : cases) {
        // Both starting values lie outside the possible counts, so the first draw replaces them.
        int fewest = 1000, most = -1;
        for (int k = 0; k < 3000; ++k) {
            ai.GenerateRandomBots(c.difficulty);
            fewest = std::min(fewest, ai.Count());
            most = std::max(most, ai.Count());
            // The tiers must come out in ascending order, whatever order they were drawn in.
            ASSERT_TRUE(std::is_sorted(ai.generatedBotsDifs.begin(), ai.generatedBotsDifs.end()));
            for (int tier : ai.generatedBotsDifs)
                ASSERT_NE(std::find(c.tiers.begin(), c.tiers.end(), tier), c.tiers.end())
                    << "difficulty " << c.difficulty << " gave tier " << tier;
            ASSERT_EQ(ai.generatedBotsBingosNrs.size(), ai.generatedBotsDifs.size());
            ASSERT_EQ(ai.generatedBotsNames.size(), ai.generatedBotsDifs.size());
        }
        // Equality checks both directions: a count beyond the range fails, and so does an end of
        // the range that 3000 draws did not reach.
        EXPECT_EQ(fewest, c.fewest) << "difficulty " << c.difficulty;
        EXPECT_EQ(most, c.most) << "difficulty " << c.difficulty;
    }
}

TEST_F(MyAiTest, WithoutBoostersTheOpponentsNeedFourToSixMoreCalls) {
    for (bool boosters : {true, false}) {
        GameConstan::boostersOn = boosters;
        int fewest = 1000, most = -1;
        for (int k = 0; k < 2000; ++k) {
            // Difficulty 0 draws from tier 0 alone, which is why the limits below can be read from
            // bots[0].
            ai.GenerateRandomBots(0);
            for (int call : ai.generatedBotsBingosNrs) {
                fewest = std::min(fewest, call);
                most = std::max(most, call);
            }
        }
        const Bots& tier = ShippedData().bots.bots[0];
        EXPECT_EQ(fewest, tier.minTries + (boosters ? 0 : 4));
        // maxTries itself is not reached. With limits of 10 and 20 the calls run from 10 to 19,
        // and from 14 to 25 without boosters.
        EXPECT_EQ(most, tier.maxTries - 1 + (boosters ? 0 : 6));
    }
}

TEST_F(MyAiTest, NamesJoinAGivenNameASeparatorAndASuffix) {
    const BotsData& data = ShippedData().bots;
    // Names are looked up among the possible joins rather than split, because the separator may be
    // empty and then leaves nothing to split on.
    std::set<std::string> joined;
    for (const std::string& given : data.possibleNames)
        for (const std::string& suffix : data.possibleNamesAdditions)
            for (const char* sep : {"_", "-", ""}) joined.insert(given + sep + suffix);
    for (int k = 0; k < 200; ++k) {
        ai.GenerateRandomBots(0);
        for (const std::string& name : ai.generatedBotsNames) EXPECT_TRUE(joined.contains(name)) << name;
    }
}

TEST_F(BingoTest, AnOpponentTakesItsBingoTwoToFiveSecondsAfterItsCall) {
    std::set<int> delays;
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        random.Seed(seed);
        scene = nullptr;
        StartGame(1);
        // Emptying the played cues here keeps the count of sound_EnemyBingo below to this seed's
        // game.
        audio.TakePlayed();
        std::fill(brain->myAi.generatedBotsBingosNrs.begin(), brain->myAi.generatedBotsBingosNrs.end(), 100);
        brain->myAi.generatedBotsBingosNrs[0] = 1;
        CallNumber(5);
        const double called = Now();
        while (brain->totalNrBingos == 0 && Now() < called + 10) loop.Advance(0.5);
        const double delay = Now() - called;
        EXPECT_GE(delay, 1.999);
        // The clock moves in half-second steps, so a delay of 5 s may be noticed up to half a
        // second late.
        EXPECT_LE(delay, 5.5);
        // A delay of 2 s read as 1.999 gives 2.249, and one seen a step late at 2.5 gives 2.75;
        // both are cut to 2.
        delays.insert(static_cast<int>(delay + 0.25));  // whole seconds, seen on the half-second grid
        EXPECT_EQ(brain->leaderboard, std::vector<int>{0});
        EXPECT_EQ(CuesNamed("sound_EnemyBingo"), 1);
    }
    // Each of the four delays must turn up at least once among the 25 seeds, and nothing else may.
    EXPECT_EQ(delays, (std::set<int>{2, 3, 4, 5}));
}

TEST_F(BingoTest, TwoOpponentsOnOneCallBothTakeABingoEachOnItsOwnDelay) {
    StartGame(1);
    auto& calls = brain->myAi.generatedBotsBingosNrs;
    std::fill(calls.begin(), calls.end(), 100);
    calls[3] = calls[7] = 1;
    CallNumber(5);
    loop.Advance(5.1);
    EXPECT_EQ(brain->totalNrBingos, 2);
    std::vector<int> who = brain->leaderboard;
    // Sorting removes the order of arrival, which depends on the two random delays.
    std::sort(who.begin(), who.end());
    EXPECT_EQ(who, (std::vector<int>{3, 7}));
    // The rows show the opponents generated for the rows' places.
    EXPECT_EQ(brain->leaderboardRows[0].name->text, brain->myAi.generatedBotsNames[0]);
    EXPECT_EQ(brain->leaderboardRows[1].name->text, brain->myAi.generatedBotsNames[1]);
    EXPECT_EQ(brain->bingosRemainingTxt->text, std::to_string(brain->OpponentCount() - 2));
}

TEST_F(BingoTest, TheSixthBingoCountsButTakesNoRow) {
    StartGame(1);
    auto& calls = brain->myAi.generatedBotsBingosNrs;
    ASSERT_GE(calls.size(), 10u);
    std::fill(calls.begin(), calls.end(), 100);
    // These five fill the ranking rows, so the bingo added later finds none free.
    for (int k = 0; k < 5; ++k) calls[k] = 1;
    CallNumber(5);
    loop.Advance(5.1);
    std::vector<std::string> rows;
    for (const RankingRow& row : brain->leaderboardRows) rows.push_back(row.name->text);
    // The sixth opponent is set to the very next call by the running total, so it does not matter
    // how many numbers have been drawn while the clock ran.
    calls[5] = brain->drawnTotal + 1;
    CallNumber(6);
    loop.Advance(5.1);
    EXPECT_EQ(brain->totalNrBingos, 6);
    EXPECT_EQ(brain->leaderboard.size(), 6u);
    for (int k = 0; k < Brain::kRankingRows; ++k) EXPECT_EQ(brain->leaderboardRows[k].name->text, rows[k]);
}

TEST_F(BingoTest, ThePlayersRowResetsAnAvatarIndexTheListDoesNotHoldToTheFirst) {
    const int avatars = static_cast<int>(ListOfAvatars::possibleAvatars.size());
    const struct {
        // With ten avatars, a stored 9 stays 9, while 10, 17 and -1 become 0. The stored index is
        // corrected too, not just the picture.
        int stored, shown;
    } cases[] = {{avatars - 1, avatars - 1}, {avatars, 0}, {avatars + 7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        GameConstan::avatarId = c.stored;
        scene = nullptr;
        StartGame(1);
        DaubCells(0, {1, 5, 21, 25});
        ASSERT_TRUE(Tap("tickets/0/bingoBut"));
        ASSERT_EQ(brain->leaderboard, std::vector<int>{Brain::kPlayer});
        EXPECT_EQ(brain->leaderboardRows[0].avatar->image, ListOfAvatars::possibleAvatars[c.shown])
            << "avatar " << c.stored;
        EXPECT_EQ(GameConstan::avatarId, c.shown);
    }
}

TEST_F(BingoTest, DifficultyFiveHasNoOpponentsAndEndsOnlyOnThePlayersCards) {
    StartGame(2, 5);
    GameConstan::username = "";  // after the top bar, which names a player, has loaded
    EXPECT_EQ(brain->OpponentCount(), 0);
    EXPECT_EQ(brain->bingosRemainingTxt->text, "0");
    DaubCells(0, {1, 5, 21, 25});
    ASSERT_TRUE(Tap("tickets/0/bingoBut"));
    // The second card is still open, and with no opponents the remaining count of 0 must not end
    // the game.
    EXPECT_FALSE(brain->Finishing());
    EXPECT_EQ(brain->leaderboardRows[0].name->text, "You · card 1") << "a player with no name yet";
    // The player's bingo must not take the count below zero.
    EXPECT_EQ(brain->bingosRemainingTxt->text, "0");
    DaubCells(1, {1, 5, 21, 25});
    GameConstan::username = "Mira";
    ASSERT_TRUE(Tap("tickets/1/bingoBut"));
    EXPECT_EQ(brain->leaderboardRows[1].name->text, "Mira · card 2")
        << "one player, two cards: not two strangers";
    EXPECT_TRUE(brain->Finishing());
    // The two cards finish first and second, and the place kept is the better one.
    EXPECT_EQ(GameConstan::tempPlace, 1);
}

}  // namespace
}  // namespace dab::test
