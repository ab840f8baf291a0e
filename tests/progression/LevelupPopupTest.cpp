// The level-up popup after a result screen's claim: its reveals, its reward and its unlock check.
#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "shell/NumberCounter.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// Both helpers read the scene's own timers, so the popup's times are counted from the claim that
// opened it, not from the opening of the result screen.
class LevelupTest : public ResultTest {
  protected:
    // Plays a game whose claim adds xp experience, claims it and returns when the popup opened.
    double ClaimGameWithExperience(int xp, bool event = false) {
        GameOutcome outcome;
        outcome.eventHalloween = event;
        // Place 8 earns no place bonus and no cell is daubed, so the claim adds exactly xp: 85
        // before and 10 here make 95.
        Open({.place = 8, .xpOnCards = xp}, outcome);
        ClaimWhenShown();
        return scene->timers.Now();
    }
    // Moves the clock to t seconds after opened. A moment already passed changes nothing, so calls
    // must go in rising order of t.
    void AtAfter(double opened, double t) {
        const double left = opened + t - scene->timers.Now();
        if (left > 0) loop.Advance(left);
    }
};

TEST_F(LevelupTest, ReachingLevelTwoRevealsAndPaysFortyCoinsTwoGemsThreeBoosters) {
    GameConstan::SetCurrent_XP(85);
    NewScene();
    const double opened = ClaimGameWithExperience(10);
    ASSERT_TRUE(levelup->element().Shown());
    EXPECT_EQ(levelup->placeVar->text, "2");
    EXPECT_EQ(Plays("sound_buttonLevelup"), 1);
    // Each reveal is sampled just before or after its second: gems at 1, coins at 2, boosters
    // together with the claim button at 3.
    const std::pair<double, std::vector<bool>> reveals[] = {{0.99, {false, false, false, false}},
                                                            {1.01, {true, false, false, false}},
                                                            {2.01, {true, true, false, false}},
                                                            {2.99, {true, true, false, false}},
                                                            {3.01, {true, true, true, true}}};
    for (const auto& [t, shown] : reveals) {
        AtAfter(opened, t);
        EXPECT_EQ(levelup->rewGems->Visible(), shown[0]) << t;
        EXPECT_EQ(levelup->rewCoins->Visible(), shown[1]) << t;
        EXPECT_EQ(levelup->rewBoost->Visible(), shown[2]) << t;
        EXPECT_EQ(levelup->claimBut->Visible(), shown[3]) << t;
    }
    // One second after the last reveal the counters have reached their final amounts.
    AtAfter(opened, 4);
    EXPECT_EQ(CounterText(levelup->gemsVar), "2");
    EXPECT_EQ(CounterText(levelup->coinsVar), "40");
    EXPECT_EQ(CounterText(levelup->boostersVar), "3");
    ASSERT_TRUE(Tap(levelup->claimBut));
    EXPECT_FALSE(levelup->element().Shown());
    EXPECT_EQ(GameConstan::GetCoin(), 40);
    EXPECT_EQ(GameConstan::GetGem(), 2);
    EXPECT_EQ(GameConstan::GetBoostersNr(), 3);
}

// 400 + 370 = 770 experience skips level 5. Only level 6 pays, 120 coins, 4 gems and 9 boosters,
// without level 5's 100, 3 and 7 on top.
TEST_F(LevelupTest, JumpFromFourToSixPaysTheHigherLevelOnce) {
    GameConstan::SetCurrent_XP(400);
    ASSERT_EQ(GameConstan::GetCurrent_Lvl(), 4);
    NewScene();
    const double opened = ClaimGameWithExperience(370);
    ASSERT_EQ(levelup->curLvl, 6);
    AtAfter(opened, 3.5);
    ASSERT_TRUE(Tap(levelup->claimBut));
    // A second claim, called directly because the popup has closed, must leave the balances as
    // they are.
    levelup->Claimed();
    EXPECT_EQ(GameConstan::GetCoin(), 120);
    EXPECT_EQ(GameConstan::GetGem(), 4);
    EXPECT_EQ(GameConstan::GetBoostersNr(), 9);
}

TEST_F(LevelupTest, ItsClaimMakesTheNextLocationCheckWithTheNewLevel) {
    struct Case {
        bool event;
        bool unlocks;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.event ? "event game" : "location game");
        // The first case unlocks location 2, so the state is put back before each case.
        GameConstan::unlockedLocation[2] = false;
        GameConstan::openedLocation = 1;
        GameConstan::SetCurrent_XP(185);  // one short of level 3, which opens location 2
        GameConstan::UnlockStars(1, 2);
        NewScene(true);
        // ResultScene does not tell the level-up popup the kind of game. The outcome informs only
        // the result screen, so the two are set separately and must agree.
        levelup->eventGame = c.event;
        const double opened = ClaimGameWithExperience(10);
        EXPECT_FALSE(GameConstan::unlockedLocation[2]) << "the result screen leaves the check to the popup";
        AtAfter(opened, 3.5);
        ASSERT_TRUE(Tap(levelup->claimBut));
        EXPECT_EQ(GameConstan::unlockedLocation[2], c.unlocks);
        EXPECT_EQ(scene->nextLocation->Visible(), c.unlocks);
        EXPECT_EQ(scene->forcedLocator, c.unlocks ? 2 : -1);
        EXPECT_EQ(GameConstan::GetCoin(), 60) << "the reward is paid in both";
        // Empties the purse so that the next case again compares with level 3's 60 coins alone.
        prefs->SetInt("PlayerCoins", 0);
    }
}

}  // namespace
}  // namespace dab::test
