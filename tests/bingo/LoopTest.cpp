// The whole loop of a location: a game, its result screen, the claim, the level-up popup, and
// scene 3 loaded again one second after the last of them closes.
#include "BingoFixture.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// Plays a one-card game through to its result screen, claims the winnings and follows the loop
// into the next scene load. PlayToTheResults and WaitForClaim step the clock until a screen or
// button shows, and the tests then tap the claim and compare coins and loads with values taken
// just before. The onSceneLoaded hook repoints scene, brain and menu at each load, so references
// into the old scene must not be used after a reload.
class LoopTest : public BingoTest {
  protected:
    void SetUp() override {
        BingoTest::SetUp();
        GameConstan::openedLocation = 2;
        loop.onSceneLoaded = [this](Scene& s) {
            ++loads;
            // The cast is unchecked and relies on the loop loading nothing but bingo scenes in
            // these tests.
            scene = static_cast<BingoScene*>(&s);
            brain = scene->brain;
            menu = scene->preGameMenu;
        };
    }
    // A one-card game in which the player takes the first bingo on the corners and every
    // opponent's bingo follows on the next call.
    void PlayToTheResults() {
        StartGame(1);
        // The four corners use up calls 1 to 4, so 5 is the call that follows the player's bingo.
        for (int& call : brain->myAi.generatedBotsBingosNrs) call = 5;
        DaubCells(0, {1, 5, 21, 25});
        ASSERT_TRUE(Tap("tickets/0/bingoBut"));
        // Cell 2 is not a corner and numbers on a card are distinct, so this number has not been
        // called yet.
        CallNumber(brain->tickets[0]->currentNrs[2]);
        // The limit of 200 half-second steps, 100 s in all, turns a game that does not end into a
        // failed assertion instead of a hang.
        for (int step = 0; step < 200 && !brain->ResultsShown(); ++step) loop.Advance(0.5);
        ASSERT_TRUE(brain->ResultsShown());
    }
    // Runs the presentation until the claim button shows.
    void WaitForClaim(Element& button) {
        for (int step = 0; step < 600 && !button.Shown(); ++step) loop.Advance(0.1);
        ASSERT_TRUE(button.Shown());
    }
    int loads = 0;
};

TEST_F(LoopTest, AClaimPaysOnceAndTheSameLocationLoadsOneSecondAfter) {
    PlayToTheResults();
    EXPECT_EQ(brain->finishPopup->placeVar->text, "1st");
    WaitForClaim(*brain->finishPopup->butClaim);
    // Both values are read before the tap because the claim also resets the round's counters, as
    // tempBingos shows below.
    const int coins = GameConstan::GetCoin(), won = GameConstan::tempCoins;
    ASSERT_GT(won, 0);
    const int loadsBefore = loads;
    ASSERT_TRUE(loop.Tap(*brain->finishPopup->butClaim));
    EXPECT_FALSE(loop.Tap(*brain->finishPopup->butClaim)) << "claimed: the button is gone";
    EXPECT_EQ(GameConstan::GetCoin(), coins + won);
    EXPECT_EQ(GameConstan::tempBingos, 0);
    EXPECT_FALSE(brain->levelupPopup->element().Shown());
    loop.Advance(2.5);
    EXPECT_EQ(loads, loadsBefore) << "1 s before the check, then the 1.6 s of the scene change";
    // The total is 2.7 s, just past the 1 + 1.6 = 2.6 s at which the scene is due.
    loop.Advance(0.2);
    ASSERT_EQ(loads, loadsBefore + 1);
    EXPECT_EQ(loop.Current()->Number(), 3);
    EXPECT_EQ(GameConstan::openedLocation, 2);
    // A frame of zero length lets the new scene run once without moving the clock.
    loop.Frame(0);
    EXPECT_TRUE(At("preGameMenu/setupPanel").Shown()) << "the next game is set up";
    EXPECT_FALSE(At("actualBingo").Shown());
}

TEST_F(LoopTest, ALevelRiseShowsTheLevelupPopupAndItsClaimLeavesTheScene) {
    // One point short of the threshold, so whatever experience the game pays lifts the player to
    // level 2.
    GameConstan::SetCurrent_XP(static_cast<int>(GameConstan::XP[2]) - 1);
    PlayToTheResults();
    WaitForClaim(*brain->finishPopup->butClaim);
    const int loadsBefore = loads;
    ASSERT_TRUE(loop.Tap(*brain->finishPopup->butClaim));
    LevelupPopup& levelup = *brain->levelupPopup;
    ASSERT_TRUE(levelup.element().Shown());
    EXPECT_EQ(levelup.curLvl, 2);
    loop.Advance(2.7);
    EXPECT_EQ(loads, loadsBefore) << "the level-up popup holds the scene";
    WaitForClaim(*levelup.claimBut);
    // The balance is read again because the first claim has already paid; the difference is then
    // the level reward alone.
    const int coins = GameConstan::GetCoin();
    ASSERT_TRUE(loop.Tap(*levelup.claimBut));
    EXPECT_EQ(GameConstan::GetCoin(), coins + LevelupReward(2).coins);
    EXPECT_FALSE(levelup.element().Shown());
    // The wait starts afresh when the popup closes, with the same 2.6 s in total.
    loop.Advance(2.5);
    EXPECT_EQ(loads, loadsBefore);
    loop.Advance(0.2);
    EXPECT_EQ(loads, loadsBefore + 1);
    EXPECT_EQ(loop.Current()->Number(), 3);
}

TEST_F(LoopTest, ItemsWonOnTheCardsArePaidAndDoubledByTheResultScreen) {
    StartGame(1);
    Ticket& card = *brain->tickets[0];
    // SetBooster chooses the cell itself, so the helper looks for an uncounted cell holding the
    // code and daubs it. FAIL leaves just the lambda, not the test.
    const auto daubItem = [&](int code) {
        card.SetBooster(code);
        for (int cell = 1; cell <= kCells; ++cell)
            if (card.boosterIdCells[cell] == code && card.doneCells[cell] == 0) return DaubCells(0, {cell});
        FAIL() << "no cell took item " << code;
    };
    daubItem(4);  // a coin bag
    daubItem(3);  // double coins
    const int fromBag = GameConstan::tempCoins;
    ASSERT_GE(fromBag, 20);
    brain->FinishGame();
    loop.Advance(4.1);
    ASSERT_TRUE(brain->ResultsShown());
    WaitForClaim(*brain->finishPopup->butClaim);
    // A bag of 20 gives 2 * (20 + 4) = 48, the 4 being two coins for each of the two daubs.
    EXPECT_EQ(GameConstan::tempCoins, 2 * (fromBag + 2 * 2)) << "the bag and two coins a daub, doubled";
    const int coins = GameConstan::GetCoin(), won = GameConstan::tempCoins;
    ASSERT_TRUE(loop.Tap(*brain->finishPopup->butClaim));
    EXPECT_EQ(GameConstan::GetCoin(), coins + won);
}

}  // namespace
}  // namespace dab::test
