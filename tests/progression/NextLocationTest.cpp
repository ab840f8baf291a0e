// The next-location popup in the bingo scene: after a game that unlocks the next location it shows
// that location, from the result screen's claim or from the level-up popup's; Close returns to
// the played location and lets the scene set up its next game; the map button goes to the map.
#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "bingo/BingoScene.h"
#include "bingo/Brain.h"
#include "progression/LevelupPopup.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

class NextLocationTest : public BingoResultTest {
  protected:
    void SetUp() override {
        BingoResultTest::SetUp();
        GameConstan::openedLocation = 1;
        // One more daub of progress earns location 1 its third star: location 2 can unlock.
        prefs->SetInt("LocationStarsProgress_1", GameConstan::locationStarsProgressMax[1] - 1);
        prefs->SetInt("LocationStars_1", 1);
    }

    void PlayClaimedGame() {
        loop.LoadScene(3);
        loop.Frame(0);
        PlayAndEndGame("cardsSelections/card1");
        WaitForClaim();
        coinsBeforeClaim = GameConstan::GetCoin() + GameConstan::tempCoins;
        gemsBeforeClaim = GameConstan::GetGem() + GameConstan::tempGems;
        ASSERT_TRUE(loop.Tap(*bingo->brain->finishPopup->butClaim));
    }
    int coinsBeforeClaim = 0, gemsBeforeClaim = 0;  // with the game's own winnings

    std::string Text(const std::string& path) {
        return bingo->Find("nextLocationPopup/window/" + path)->text;
    }
    bool PopupShown() { return bingo->Find("nextLocationPopup")->Shown(); }
};

TEST_F(NextLocationTest, AfterTheResultScreenItShowsTheNewLocationAndCloseReturnsToThePlayedOne) {
    GameConstan::SetCurrent_XP(100);  // level 2, as location 2 needs; the game raises no level
    PlayClaimedGame();
    ASSERT_FALSE(bingo->brain->levelupPopup->element().Shown());
    ASSERT_TRUE(PopupShown());
    EXPECT_TRUE(GameConstan::unlockedLocation[2]);
    EXPECT_EQ(GameConstan::openedLocation, 2);
    EXPECT_EQ(Text("title"), "Lantern Market");
    EXPECT_EQ(bingo->Find("nextLocationPopup/window/locationBg")->image, "Backgrounds/bg2");
    EXPECT_EQ(Text("starsImg"), "☆☆☆") << "the new location's own stars";
    EXPECT_EQ(Text("rews/rewCoins"), "700");
    EXPECT_FALSE(bingo->Find("nextLocationPopup/window/butPlay")->Shown());
    EXPECT_TRUE(bingo->Find("nextLocationPopup/window/nextLocationButtons/mapBut")->Shown());

    loop.Advance(5);
    EXPECT_EQ(loads, 1) << "the scene waits while the popup shows";
    ASSERT_TRUE(loop.Tap(*bingo->Find("nextLocationPopup/window/nextLocationButtons/closeBut")));
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(GameConstan::openedLocation, 1) << "back to the played location";
    loop.Advance(1 + 1.6 + 0.1);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(bingo->Find("preGameMenu/setupPanel/title")->text, "Maple Village");
}

TEST_F(NextLocationTest, AfterTheLevelUpPopupItShowsTooAndTheMapButtonKeepsTheNewLocation) {
    GameConstan::SetCurrent_XP(89);  // the game's experience reaches level 2
    PlayClaimedGame();
    LevelupPopup& levelup = *bingo->brain->levelupPopup;
    ASSERT_TRUE(levelup.element().Shown());
    EXPECT_FALSE(PopupShown()) << "not before the level-up popup's claim";
    loop.Advance(3.1);
    ASSERT_TRUE(loop.Tap(*levelup.claimBut));
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(Text("title"), "Lantern Market");
    ASSERT_TRUE(loop.Tap(*bingo->Find("nextLocationPopup/window/nextLocationButtons/mapBut")));
    EXPECT_NE(bingo->Root().FindDeep("LoadingOverlay"), nullptr) << "on its way to the map";
    EXPECT_EQ(GameConstan::openedLocation, 2) << "the map opens with the new location chosen";
}

TEST_F(NextLocationTest, TheStarsAGameReachesPayTheirRewardsOnceThroughTheClaimAndTheScreenSaysSo) {
    GameConstan::SetCurrent_XP(100);
    PlayClaimedGame();
    // Location 1 held one star; this game reached the third: stars 2 and 3 pay 1,200 + 2,400
    // coins and 10 + 20 gems, as its card promised.
    Element& reward = *bingo->Find("finishPopup/window/starReward");
    ASSERT_TRUE(reward.Shown());
    EXPECT_EQ(reward.Find("label")->text, "Star 3 reward");
    EXPECT_EQ(reward.Find("coins")->text, "+3600");
    EXPECT_EQ(reward.Find("gems")->text, "+30");
    EXPECT_EQ(GameConstan::GetCoin(), coinsBeforeClaim + 3600);
    EXPECT_EQ(GameConstan::GetGem(), gemsBeforeClaim + 30);
    EXPECT_EQ(prefs->GetInt("LocationStarRewardsPaid_1"), 3);

    ASSERT_TRUE(loop.Tap(*bingo->Find("nextLocationPopup/window/nextLocationButtons/closeBut")));
    loop.Advance(1 + 1.6 + 0.1);
    PlayClaimedGame();  // the same location again: its stars are paid for
    EXPECT_FALSE(bingo->Find("finishPopup/window/starReward")->Shown());
    EXPECT_EQ(GameConstan::GetCoin(), coinsBeforeClaim);
    EXPECT_EQ(GameConstan::GetGem(), gemsBeforeClaim);
}

}  // namespace
}  // namespace dab::test
