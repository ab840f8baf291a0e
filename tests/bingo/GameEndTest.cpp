// The end of a game: on the last available bingo, on the player's last card, once; the place
// left for the result screen.
#include "BingoFixture.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

class GameEndTest : public BingoTest {
  protected:
    // Every opponent takes its bingo on the first call, except those from `from` on.
    void AllOpponentsOnFirstCall(int from = 1000) {
        auto& calls = brain->myAi.generatedBotsBingosNrs;
        for (int k = 0; k < static_cast<int>(calls.size()); ++k) calls[k] = k < from ? 1 : 100;
    }
    void ClaimCorners(int card) {
        DaubCells(card, {1, 5, 21, 25});
        ASSERT_TRUE(Tap("tickets/" + std::to_string(card) + "/bingoBut"));
    }
};

TEST_F(GameEndTest, TheLastOpponentBingoEndsTheGameAndTheResultsOpenFourSecondsLater) {
    StartGame(2);
    AllOpponentsOnFirstCall();
    CallNumber(5);
    loop.Advance(5.1);
    ASSERT_EQ(brain->totalNrBingos, brain->OpponentCount());
    EXPECT_TRUE(brain->paused);
    EXPECT_TRUE(brain->timerEndPopup->Shown());
    EXPECT_EQ(brain->bingosRemainingTxt->text, "0");
    brain->DrawNumber();
    EXPECT_TRUE(brain->calledNumbers.size() == 1) << "the caller has stopped";
    EXPECT_EQ(GameConstan::tempPlace, 0);
    loop.Advance(4.0);
    EXPECT_TRUE(brain->ResultsShown());
    EXPECT_EQ(GameConstan::tempPlace, brain->totalNrBingos) << "no bingo of the player: last place";
}

TEST_F(GameEndTest, ThePlayersLastCardEndsTheGameWhileOpponentBingosRemain) {
    StartGame(1);
    AllOpponentsOnFirstCall(2);
    CallNumber(5);
    loop.Advance(5.1);
    ASSERT_EQ(brain->totalNrBingos, 2);
    ClaimCorners(0);
    EXPECT_TRUE(brain->Finishing());
    EXPECT_EQ(GameConstan::tempPlace, 3);
    loop.Advance(4.05);
    EXPECT_TRUE(brain->ResultsShown());
    EXPECT_EQ(GameConstan::tempPlace, 3);
    EXPECT_EQ(GameConstan::tempBingos, 1);
    EXPECT_EQ(brain->finishPopup->placeVar->text, "3rd");
}

TEST_F(GameEndTest, TheLastBingoOnThePlayersLastCardEndsTheGameOnce) {
    StartGame(1);
    const int opponents = brain->OpponentCount();
    AllOpponentsOnFirstCall(opponents - 1);
    CallNumber(5);
    loop.Advance(5.1);
    ASSERT_EQ(brain->totalNrBingos, opponents - 1);
    ClaimCorners(0);  // the last bingo of the game and the player's last card at once
    ASSERT_TRUE(brain->Finishing());
    EXPECT_EQ(brain->timerEndPopup->Child(1)->text, "7");
    for (int second = 1; second <= 3; ++second) {
        loop.Advance(1.0);
        EXPECT_EQ(brain->timerEndPopup->Child(1)->text, std::to_string(7 - second))
            << "one countdown, one step a second";
    }
    loop.Advance(1.05);
    EXPECT_TRUE(brain->ResultsShown());
    EXPECT_EQ(GameConstan::tempPlace, opponents);
}

TEST_F(GameEndTest, BingosAfterTheEndStillCount) {
    StartGame(2);
    AllOpponentsOnFirstCall();
    Ticket& card = *brain->tickets[0];
    for (int cell : {1, 5, 21, 25}) CallNumber(card.currentNrs[cell]);
    for (int cell : {1, 5, 21}) ASSERT_TRUE(Tap("tickets/0/Cells/" + std::to_string(cell)));
    loop.Advance(5.1);
    ASSERT_TRUE(brain->Finishing());
    // The four seconds before the results still take daubs and bingos.
    ASSERT_TRUE(Tap("tickets/0/Cells/25"));
    ASSERT_TRUE(Tap("tickets/0/bingoBut"));
    EXPECT_EQ(GameConstan::tempPlace, brain->OpponentCount() + 1);
    EXPECT_EQ(brain->leaderboard.back(), Brain::kPlayer);
}

}  // namespace
}  // namespace dab::test
