// The result screens in the bingo scene: a game ends, its results are shown and claimed, and the
// scene loads again for the next game only once the last result popup has closed.
#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "bingo/BingoScene.h"
#include "bingo/Brain.h"
#include "bingo/PreGameMenu.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

class ResultLoopTest : public BingoResultTest {
  protected:
    void SetUp() override {
        BingoResultTest::SetUp();
        loop.LoadScene(3);
        loop.Frame(0);
    }
};

TEST_F(ResultLoopTest, ClaimPaysAndTheNextGameIsSetUp) {
    PlayAndEndGame();
    const int coinsBefore = GameConstan::GetCoin();
    ClaimResults();
    EXPECT_EQ(GameConstan::GetCoin(), coinsBefore + 18);
    EXPECT_EQ(GameConstan::tempNumbers, 0);
    loop.Advance(1 + 1.6 + 0.1);  // the check after the claim, then the scene change
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(bingo->Find("preGameMenu/setupPanel")->Shown()) << "the setup screen of the same location";
}

TEST_F(ResultLoopTest, ALevelUpKeepsTheSceneUntilItsOwnClaim) {
    GameConstan::SetCurrent_XP(89);
    PlayAndEndGame();
    ClaimResults();
    LevelupPopup& levelup = *bingo->brain->levelupPopup;
    ASSERT_TRUE(levelup.element().Shown());
    loop.Advance(2.9);
    EXPECT_EQ(loads, 1) << "the level-up popup is still open";
    loop.Advance(0.2);
    ASSERT_TRUE(loop.Tap(*levelup.claimBut));
    // The results show again until the scene changes; their claim, once paid, stays gone.
    const Element& resultsClaim = *bingo->Find("finishPopup/otherObj/butClaim");
    for (int frame = 0; frame < 60 && loads == 1; ++frame) {
        EXPECT_FALSE(resultsClaim.Shown()) << "frame " << frame << " after the level-up claim";
        loop.Frame(1.0 / 60);
    }
    loop.Advance(1 + 1.6 + 0.1);
    EXPECT_EQ(loads, 2);
}

}  // namespace
}  // namespace dab::test
