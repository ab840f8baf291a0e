// The result screens in the bingo scene: a game ends, its results are shown and claimed, and the
// scene loads again for the next game only once the last result popup has closed.
#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "bingo/BingoData.h"
#include "bingo/BingoScene.h"
#include "bingo/Brain.h"
#include "bingo/PreGameMenu.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

const BingoData& Shipped() {
    static const Result<BingoData> data = LoadBingoData(DAB_DATA_ROOT);
    EXPECT_TRUE(data.ok()) << data.error;
    return data.value;
}

class ResultLoopTest : public ResultTest {
  protected:
    void SetUp() override {
        ResultTest::SetUp();
        loop.Register(3, "Bingo", [](FrameLoop& l) { return MakeBingoScene(l, Shipped()); });
        loop.onSceneLoaded = [this](Scene& s) {
            bingo = static_cast<BingoScene*>(&s);
            ++loads;
        };
        prefs->SetInt("PlayerGems1", 1000);
        loop.LoadScene(3);
        loop.Frame(0);
    }

    // Buys one card, lets the game start, then ends it as the last bingo would.
    void PlayAndEndGame() {
        ASSERT_TRUE(loop.Tap(*bingo->Find("preGameMenu/setupPanel/NewMinusCards")));
        ASSERT_TRUE(loop.Tap(*bingo->Find("preGameMenu/setupPanel/NewPlayBut")));
        for (int frame = 0; frame < 600 && !bingo->brain->started; ++frame) loop.Advance(FrameLoop::kFrame);
        ASSERT_TRUE(bingo->brain->started);
        GameConstan::tempNumbers = 9;
        bingo->brain->FinishGame();
        loop.Advance(4.01);
        ASSERT_TRUE(bingo->brain->finishPopup->element().Shown());
    }

    void ClaimResults() {
        Element& claim = *bingo->brain->finishPopup->butClaim;
        for (int frame = 0; frame < 60 * 30 && !claim.Shown(); ++frame) loop.Advance(FrameLoop::kFrame);
        ASSERT_TRUE(loop.Tap(claim));
    }

    BingoScene* bingo = nullptr;
    int loads = 0;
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
    loop.Advance(1 + 1.6 + 0.1);
    EXPECT_EQ(loads, 2);
}

}  // namespace
}  // namespace dab::test
