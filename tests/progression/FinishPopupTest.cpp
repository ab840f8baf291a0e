// The result screen in its scene: what it shows when, what its claim pays, and what it stores.
#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "shell/NumberCounter.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// Plays the result screen on a controlled clock and checks what it shows, pays and stores. A test
// opens the screen with a played game, moves to chosen seconds after the opening, reads the
// elements, then claims and reads the player's balances. Checks often stand just before and just
// after a moment to pin down when something happens. A new scene brings a new screen, while the
// balances and the store carry over, so tests with several screens see their payments add up. The
// last test plays games through the screen and settles the same games at once, and expects equal
// results.
int ShownChildren(const Element& parent) {
    int n = 0;
    // Visible gives a bool, which adds 0 or 1; only direct children are counted, not what lies
    // inside them.
    for (const auto& child : parent.Children()) n += child->Visible();
    return n;
}

using ResultScreenTest = ResultTest;

TEST_F(ResultScreenTest, WorkedExampleCountsInTheBoxesAndIsPaidOnClaim) {
    Open({.place = 2, .daubs = 30, .bingos = 1});
    EXPECT_EQ(finish->placeVar->text, "2nd");
    // The button is due at 14.5 seconds, so it is looked for a hundredth of a second before and
    // after.
    At(14.49);
    EXPECT_FALSE(finish->butClaim->Shown());
    At(14.51);
    ASSERT_TRUE(finish->butClaim->Shown());
    // The 13 gems are 3 for second place and 10 for the bingo, the 12 experience are 2 for the
    // place and 10 for the daubs, and the 60 coins are 2 for each of the 30 daubs.
    EXPECT_EQ(CounterText(finish->gemsVar), "13");
    EXPECT_EQ(CounterText(finish->xpVar), "12");
    EXPECT_EQ(CounterText(finish->coinsVar), "60");
    EXPECT_EQ(CounterText(finish->boostersVar), "1");
    EXPECT_EQ(GameConstan::GetCoin(), 0) << "nothing is paid before the claim";

    ASSERT_TRUE(Tap(finish->butClaim));
    EXPECT_EQ(GameConstan::GetCoin(), 60);
    EXPECT_EQ(GameConstan::GetGem(), 13);
    EXPECT_EQ(GameConstan::GetBoostersNr(), 1);
    EXPECT_EQ(GameConstan::GetCurrent_XP(), 12);
    // The daubs also count one for one as progress toward the location's stars.
    EXPECT_EQ(Stored("LocationStarsProgress_0"), 30);
    // The claim clears the game's temporaries, and one sum covers eight of them: a positive value
    // left in one would lift it above 0.
    EXPECT_EQ(GameConstan::tempCoins + GameConstan::tempGems + GameConstan::tempXp +
                  GameConstan::tempBoosters + GameConstan::tempProgress + GameConstan::tempPlace +
                  GameConstan::tempNumbers + GameConstan::tempBingos,
              0);
    EXPECT_EQ(Plays("sound_button_click"), 1);
}

TEST_F(ResultScreenTest, EndStepAndClaimButtonOnSchedule) {
    struct Case {
        int place, daubs;
        double end;
    };
    // The less there is to count, the sooner the screen ends: 13.5 seconds for a first place with
    // 30 daubs, 5.5 for a fourth place and 2.5 for an eighth place without daubs. The claim button
    // follows one second later in each case.
    for (const Case c : {Case{1, 30, 13.5}, Case{4, 0, 5.5}, Case{8, 0, 2.5}}) {
        SCOPED_TRACE("place " + std::to_string(c.place) + ", daubs " + std::to_string(c.daubs));
        NewScene();
        Open({.place = c.place, .daubs = c.daubs});
        At(c.end - 0.01);
        // Which panel is still up just before the end depends on the game, so either one will do;
        // afterwards both must be gone.
        EXPECT_TRUE(finish->placeBg->Visible() || finish->cardsPrize->Visible());
        At(c.end + 0.01);
        EXPECT_FALSE(finish->placeBg->Visible());
        EXPECT_FALSE(finish->cardsPrize->Visible());
        EXPECT_FALSE(finish->rays->Visible());
        At(c.end + 0.99);
        EXPECT_FALSE(finish->butClaim->Shown());
        At(c.end + 1.01);
        EXPECT_TRUE(finish->butClaim->Shown());
        EXPECT_FLOAT_EQ(finish->otherObj->rect.x + finish->otherObj->rect.w / 2, 960)
            << "closing panel in the middle";
    }
}

// The end of the screen leaves no hole: a lone box of the grid's last row stands in its middle,
// and a game that won nothing spreads its summary over the whole window.
TEST_F(ResultScreenTest, TheBoxesWonCloseUpAndALossWithNothingFillsTheWidth) {
    // Centres are compared instead of left edges, so boxes of different widths can be checked
    // against each other.
    const auto middle = [](const Element* e) { return e->rect.x + e->rect.w / 2; };
    Open({.place = 6, .daubs = 30});  // gems, coins and experience, no booster
    At(14);
    ASSERT_TRUE(finish->rewXp->Visible() && !finish->rewBoost->Visible());
    EXPECT_FLOAT_EQ(middle(finish->rewXp), (middle(finish->rewGems) + middle(finish->rewCoins)) / 2)
        << "the third box in the middle under the first two";
    // y grows downward, so the larger value means the row below.
    EXPECT_GT(finish->rewXp->rect.y, finish->rewGems->rect.y);

    NewScene();
    Open({.place = 12});
    At(3.5);
    const Element& summary = *scene->Find("finishPopup/window/summary");
    ASSERT_TRUE(summary.Shown());
    for (const Element* box : {finish->rewGems, finish->rewCoins, finish->rewXp, finish->rewBoost})
        EXPECT_FALSE(box->Visible());
    // The summary's position counts from the window's left edge, so its centre is compared with
    // half the window's width and not with the window's own centre.
    EXPECT_FLOAT_EQ(middle(&summary), scene->Find("finishPopup/window")->rect.w / 2);
}

TEST_F(ResultScreenTest, WinPlaysWinAndConfettiLossPlaysLoss) {
    Open({.place = 3});
    EXPECT_EQ(finish->placeVar->text, "3rd");
    EXPECT_EQ(finish->headline->text, "You won! 3rd place");
    EXPECT_EQ(finish->placePicture->image, "emoji:🥉");
    EXPECT_EQ(Plays("soundWin"), 1);
    At(0.99);
    EXPECT_EQ(ShownChildren(*finish->confetti), 0);
    At(1.01);
    EXPECT_GT(ShownChildren(*finish->confetti), 50);
    At(6);
    EXPECT_EQ(ShownChildren(*finish->confetti), 0) << "pieces go back to their pool";

    NewScene();
    // Without this, the win sound of the first game would still be counted in the check for the
    // lost one.
    audio.played.clear();
    Open({.place = 6, .daubs = 3});
    EXPECT_EQ(finish->placeVar->text, "6th");
    EXPECT_EQ(finish->headline->text, "6th place: no win this time");
    EXPECT_EQ(Plays("soundLost"), 1);
    EXPECT_EQ(Plays("soundWin"), 0);
    At(2);
    EXPECT_EQ(ShownChildren(*finish->confetti), 0);
}

TEST_F(ResultScreenTest, FirstPlaceGetsABurstAndASecondShower) {
    Open({.place = 1, .daubs = 30, .bingos = 1});
    At(1.01);
    // Taken just after the first pieces appear; a higher count at 2.25 seconds means new pieces
    // have joined while earlier ones are still falling.
    const int once = ShownChildren(*finish->confetti);
    EXPECT_GT(once, 150) << "a shower and a burst out of the place panel";
    At(2.25);
    EXPECT_GT(ShownChildren(*finish->confetti), once) << "the second shower has begun";
    At(9);
    EXPECT_EQ(ShownChildren(*finish->confetti), 0);
}

TEST_F(ResultScreenTest, TokensFlyFromThePanelToTheBoxAndReturnToThePool) {
    Open({.place = 1, .daubs = 30, .bingos = 1});
    Element& tokens = *scene->Find("finishPopup/tokens");
    At(2.2);
    // The first gem token carries the 5 gems of first place and is followed by name through its
    // whole flight.
    Element* gem = tokens.Find("movingGemObj0");
    ASSERT_NE(gem, nullptr);
    EXPECT_TRUE(gem->Visible());
    EXPECT_EQ(gem->Child(1)->text, "+5");
    EXPECT_EQ(gem->Child(1)->opacity, 1) << "the amount is read where the token appears";
    // Kept to compare with the position half a second later, which shows the direction of the
    // flight.
    const Vec2 start = gem->AbsolutePosition();
    At(2.75);
    const Vec2 mid = gem->AbsolutePosition();
    EXPECT_GT(mid.x, start.x) << "on its way right, to the gem box";
    EXPECT_EQ(gem->Child(1)->opacity, 0) << "in flight it would cross the labels";
    EXPECT_FALSE(finish->rewGems->Visible());
    At(3.11);
    EXPECT_FALSE(gem->Visible());
    // The gem box stays hidden during the flight and appears when the token lands.
    EXPECT_TRUE(finish->rewGems->Visible());
    At(7.6);  // the bingo gem token of the cards panel takes the same pooled element
    EXPECT_TRUE(gem->Visible());
    EXPECT_EQ(gem->Child(1)->text, "+10");
    EXPECT_EQ(gem->Child(1)->opacity, 1);
    // The freed element was used again, so no second gem token was ever made.
    EXPECT_EQ(tokens.Find("movingGemObj1"), nullptr);
    At(9);
    // 5 for the place and 10 for the bingo.
    EXPECT_EQ(CounterText(finish->gemsVar), "15");
}

TEST_F(ResultScreenTest, DoubleExperienceCountsToTwoThenTwelveThenTwentyFour) {
    Open({.place = 2, .daubs = 30, .doubleXp = true});
    // Second place alone gives 2 experience; the daubs bring 10 more, and the double then turns 12
    // into 24.
    At(5.0);
    EXPECT_EQ(CounterText(finish->xpVar), "2");
    At(11.4);
    EXPECT_EQ(CounterText(finish->xpVar), "12");
    EXPECT_FALSE(finish->doubleXp->Visible());
    At(11.6);
    EXPECT_TRUE(finish->doubleXp->Visible());
    EXPECT_FALSE(finish->doubleCoins->Visible());
    // The double is already announced, but the box keeps its old number until the added experience
    // arrives.
    At(12.49);
    EXPECT_EQ(CounterText(finish->xpVar), "12");
    At(13.2);
    EXPECT_EQ(CounterText(finish->xpVar), "24");
    ClaimWhenShown();
    EXPECT_EQ(GameConstan::GetCurrent_XP(), 24);
    // The coins stay at 2 x 30, since only the experience was doubled.
    EXPECT_EQ(GameConstan::GetCoin(), 60);
}

TEST_F(ResultScreenTest, DoubleCoinsDoublesTheGiftsToo) {
    Open({.place = 6, .daubs = 30, .coinsOnCards = 5, .doubleCoins = true});
    At(6.7);  // b = 1.5: the coin token of 2 x 30 arrived at 5.6 and counted for a second
    EXPECT_EQ(CounterText(finish->coinsVar), "60");
    At(10.6);  // b + 8, and the count
    // 60 coins for the daubs and 5 found on the cards make 65, and twice that is 130.
    EXPECT_EQ(CounterText(finish->coinsVar), "130");
    ClaimWhenShown();
    EXPECT_EQ(GameConstan::GetCoin(), 130);
    // Experience is untouched by the coin double: 10 for the daubs and none for sixth place.
    EXPECT_EQ(GameConstan::GetCurrent_XP(), 10);
}

TEST_F(ResultScreenTest, NoDaubsNoDoubles) {
    // Both doubles are switched on, yet without daubs they do nothing: the 7 coins and 4
    // experience found on the cards are paid once, with 2 experience for first place.
    Open({.place = 1, .coinsOnCards = 7, .xpOnCards = 4, .doubleXp = true, .doubleCoins = true});
    ClaimWhenShown();
    EXPECT_FALSE(finish->doubleXp->Visible());
    EXPECT_FALSE(finish->doubleCoins->Visible());
    EXPECT_EQ(GameConstan::GetCoin(), 7);
    EXPECT_EQ(GameConstan::GetCurrent_XP(), 4 + 2);
}

TEST_F(ResultScreenTest, ThreeFinishedCardsWithTheSameCollectibleCountThree) {
    GameOutcome outcome;
    // Each pair is a card's collectible and whether the card was finished; three finished cards
    // share collectible 1.
    outcome.cards = {{1, true}, {1, true}, {1, true}, {2, false}};
    Open({.place = 3, .daubs = 10, .bingos = 3, .cards = 4}, outcome);
    Element& slot1 = *finish->holderCollectibles->Child(1);
    EXPECT_EQ(slot1.Child(1)->text, "0");
    EXPECT_EQ(slot1.Child(0)->tint, (Color{0, 0, 0, 255})) << "not found yet: a silhouette";
    At(6.6);
    // The pictures are indexed from zero, so the one for four cards is child 3.
    EXPECT_TRUE(finish->cardsPrize->Child(3)->Visible()) << "the picture of four cards";
    EXPECT_FALSE(finish->cardsPrize->Child(0)->Visible());
    At(14.5);  // the first token, made at 13.5, is still flying
    EXPECT_EQ(Stored("Location0_Collectibles_1"), 0);
    // The store is written as each token lands, one at a time, and without waiting for a claim;
    // this test never makes one.
    At(14.7);
    EXPECT_EQ(Stored("Location0_Collectibles_1"), 1);
    At(17);
    EXPECT_EQ(Stored("Location0_Collectibles_1"), 3);
    EXPECT_EQ(Stored("Location0_Collectibles_2"), 0) << "an unfinished card finds nothing";
    EXPECT_EQ(slot1.Child(1)->text, "3");
    EXPECT_EQ(slot1.Child(0)->tint, (Color{255, 255, 255, 255}));
    EXPECT_EQ(finish->holderCollectibles->Child(2)->Child(0)->tint, (Color{0, 0, 0, 255}));
}

TEST_F(ResultScreenTest, CompletionBonusIsPaidOnTheNextScreenAndNeverAgain) {
    // Two of the location's three collectibles are already found, and this game's card brings the
    // third.
    prefs->SetInt("Location0_Collectibles_0", 1);
    prefs->SetInt("Location0_Collectibles_1", 2);
    GameOutcome completing;
    completing.cards = {{2, true}};
    Open({.place = 1, .bingos = 1}, completing);
    // The bonus is decided when the screen opens, and at that moment the set was still incomplete.
    EXPECT_FALSE(finish->completionBonusGranted);
    EXPECT_TRUE(finish->collectiblesVar->Parent()->Visible());
    ClaimWhenShown();
    EXPECT_EQ(GameConstan::GetGem(), 5 + 10);
    EXPECT_EQ(Stored("Location0_Collectibles_2"), 1);

    NewScene();
    Open({.place = 8});
    EXPECT_TRUE(finish->completionBonusGranted);
    EXPECT_FALSE(finish->collectiblesVar->Parent()->Visible());
    At(2.49);
    EXPECT_FALSE(finish->rewGems->Visible());
    At(3.61);  // the bonus token leaves the label at E + 1 = 2.5
    EXPECT_TRUE(finish->rewGems->Visible());
    // The bonus delays the button by a second: an eighth place without it shows the button at 3.5.
    At(4.49);
    EXPECT_FALSE(finish->butClaim->Shown());
    At(4.51);
    ASSERT_TRUE(Tap(finish->butClaim));
    At(4.6);
    EXPECT_EQ(CounterText(finish->gemsVar), "60");
    EXPECT_EQ(GameConstan::GetGem(), 15 + 60);
    // The claim sets this mark, which keeps the next screen from granting the bonus again.
    EXPECT_EQ(Stored("Location0_CollectiblesCollected!"), 1);

    NewScene();
    Open({.place = 8});
    EXPECT_FALSE(finish->completionBonusGranted);
    ClaimWhenShown();
    EXPECT_EQ(GameConstan::GetGem(), 75);
}

TEST_F(ResultScreenTest, CompletionBonusOfAScreenLeftUnclaimedIsNotLost) {
    for (int i = 0; i < 3; ++i) prefs->SetInt("Location0_Collectibles_" + std::to_string(i), 1);
    Open({.place = 8});
    EXPECT_TRUE(finish->completionBonusGranted);
    At(3);
    NewScene();  // the game is left before its claim
    // The mark is still unset because nothing was claimed, so the next screen grants the bonus
    // anew.
    EXPECT_EQ(Stored("Location0_CollectiblesCollected!"), 0);
    Open({.place = 8});
    EXPECT_TRUE(finish->completionBonusGranted);
    ClaimWhenShown();
    // 60 and not 120: the screen that was left paid nothing.
    EXPECT_EQ(GameConstan::GetGem(), 60);
}

TEST_F(ResultScreenTest, EventGamePaysEverythingButStarsAndUnlocksNothing) {
    GameConstan::openedLocation = 1;
    GameConstan::UnlockStars(1, 2);
    // The game's 12 experience brings this to 197, which is enough for the level-up.
    GameConstan::SetCurrent_XP(185);  // level 2, and level 3 opens location 2
    // The argument gives the scene its popup for the next location, which the last check needs to
    // read.
    NewScene(true);
    GameOutcome event;
    event.eventSpring = true;
    // The level-up popup has its own event flag and must be told separately from the outcome.
    levelup->eventGame = true;
    Open({.place = 1, .daubs = 30, .bingos = 1}, event);
    At(13);
    EXPECT_FLOAT_EQ(finish->curProgress, 1) << "the bar does not move in an event game";
    ClaimWhenShown();
    EXPECT_EQ(GameConstan::GetCoin(), 60);
    // 5 gems for first place and 20 for the bingo, which pays 10 in an ordinary game.
    EXPECT_EQ(GameConstan::GetGem(), 5 + 20);
    EXPECT_EQ(Stored("LocationStarsProgress_1"), 0);
    EXPECT_EQ(Stored("LocationStars_1"), 2);
    EXPECT_TRUE(levelup->element().Shown()) << "a level-up still shows its popup";
    At(30);
    ASSERT_TRUE(Tap(levelup->claimBut));
    EXPECT_FALSE(GameConstan::unlockedLocation[2]);
    EXPECT_FALSE(scene->nextLocation->Visible());
}

TEST_F(ResultScreenTest, ClaimPressedTwicePaysOnce) {
    int presses = 0;
    Open({.place = 1, .daubs = 30, .bingos = 1});
    // Set after Open and before the claim, so that the press is seen.
    finish->claimButtonPressed = [&presses] { ++presses; };
    ClaimWhenShown();
    EXPECT_EQ(presses, 1) << "the press tells the game";
    EXPECT_FALSE(Tap(finish->butClaim)) << "claimed: the button is gone";
    // Calls the payment directly, past the vanished button: paying once must hold in Claimed
    // itself and not depend on the button being hidden.
    finish->Claimed();
    EXPECT_EQ(GameConstan::GetCoin(), 60);
    EXPECT_EQ(GameConstan::GetGem(), 15);
    EXPECT_EQ(GameConstan::GetCurrent_XP(), 12);
    EXPECT_EQ(Stored("LocationStarsProgress_0"), 30);
}

TEST_F(ResultScreenTest, ClaimAwardsTheStarsTheBarHasReached) {
    // Location 0 needs 300 points for three stars: 100 and 200 for the first two.
    struct Case {
        int stored, daubs, stars;
    };
    // The bar starts to fill at 11.6 and gains 10 points a second, so a claim at 14.5 finds it
    // about 29 points on. 180 has then become 209, past the 200 for two stars; 150 has become 179
    // and earns one, although both games end at 210 stored points.
    for (const Case c : {Case{180, 30, 2}, Case{150, 60, 1}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        // Stored before the new scene, so that the screen opens on these values.
        prefs->SetInt("LocationStarsProgress_0", c.stored);
        prefs->SetInt("LocationStars_0", 0);
        NewScene();
        Open({.place = 2, .daubs = c.daubs});
        EXPECT_EQ(finish->starNr, 1);
        At(11.59);
        EXPECT_FLOAT_EQ(finish->curProgress, static_cast<float>(c.stored))
            << "before the progress token lands";
        ClaimWhenShown();
        // The stars depend on how far the bar has come, so the moment of the claim is checked as
        // well.
        EXPECT_NEAR(SinceOpen(), 14.5, 0.02);
        EXPECT_EQ(Stored("LocationStars_0"), c.stars);
        EXPECT_EQ(Stored("LocationStarsProgress_0"), c.stored + c.daubs);
        // The filling takes a tenth of a second per daub, so 30 daubs are done at 14.6 and 60 at
        // 17.6; 0.2 is added as margin.
        At(11.6 + c.daubs / 10.0 + 0.2);
        EXPECT_FLOAT_EQ(finish->curProgress, static_cast<float>(c.stored + c.daubs))
            << "the bar fills on after the claim";
    }
}

TEST_F(ResultScreenTest, TwoStarsAndTheLevelUnlockTheNextLocation) {
    struct Case {
        int location;
        bool unlocks;
    };
    GameConstan::SetCurrent_XP(400);  // level 4
    // Locations 0 and 1 are open from the first start; 3 is the last.
    for (const Case c : {Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE("location " + std::to_string(c.location));
        GameConstan::openedLocation = c.location;
        // An eighth place without daubs adds nothing, so these two stars and the level set above
        // decide the unlock.
        GameConstan::UnlockStars(c.location, 2);
        NewScene(true);
        Open({.place = 8});
        ClaimWhenShown();
        EXPECT_FALSE(levelup->element().Shown());
        EXPECT_EQ(scene->nextLocation->Visible(), c.unlocks);
        // -1 means that no location is forced, as after the last one, which has no successor.
        EXPECT_EQ(scene->forcedLocator, c.unlocks ? c.location + 1 : -1);
        if (c.unlocks) {
            EXPECT_TRUE(GameConstan::unlockedLocation[c.location + 1]);
        }
    }
}

TEST_F(ResultScreenTest, UnlockWithoutANextLocationPopupStillUnlocks) {
    GameConstan::SetCurrent_XP(400);
    GameConstan::openedLocation = 1;
    GameConstan::UnlockStars(1, 2);
    // Opened in the fixture's first scene, made without the popup argument, to show that the
    // unlock does not hang on the popup.
    Open({.place = 8});
    ClaimWhenShown();
    EXPECT_TRUE(GameConstan::unlockedLocation[2]);
}

TEST_F(ResultScreenTest, BadCollectibleOfACardIsIgnored) {
    GameOutcome outcome;
    // The location's collectibles are 0 to 2, so 7 is out of range; the good card comes second to
    // show that the bad one does not stop the rest.
    outcome.cards = {{7, true}, {0, true}};
    Open({.place = 1, .bingos = 2, .cards = 2}, outcome);
    ClaimWhenShown();
    EXPECT_EQ(Stored("Location0_Collectibles_7"), 0);
    EXPECT_EQ(process.lines.back(), "FinishPopup: collectible 7 is not one of the location's 3");
    EXPECT_EQ(Stored("Location0_Collectibles_0"), 1);
}

// What the player ends with after a game: the screen's payment and the settlement at once must agree.
struct Holdings {
    int coins, gems, boosters, xp, stars, progress, found0, found1, found2;
    bool unlocked2;
    // The defaulted comparison takes in each field, so one added later is compared without further
    // work.
    bool operator==(const Holdings&) const = default;
};

class SettlementTest : public ResultTest {
  protected:
    Holdings Now() const {
        // The values fill the fields by position, so their order must follow the struct's; two
        // swapped integers would still compile.
        return {GameConstan::GetCoin(),
                GameConstan::GetGem(),
                GameConstan::GetBoostersNr(),
                GameConstan::GetCurrent_XP(),
                Stored("LocationStars_1"),
                Stored("LocationStarsProgress_1"),
                Stored("Location1_Collectibles_0"),
                Stored("Location1_Collectibles_1"),
                Stored("Location1_Collectibles_2"),
                GameConstan::unlockedLocation[2]};
    }
    // Both runs of a game begin here. The store and the process state are cleared first, and then
    // location 1 is set up with two of its three collectibles found, so that a finished card with
    // collectible 2 completes the set.
    void StartFrom() {
        prefs->DeleteAll();
        GameConstan::ResetToProcessStart();
        GameConstan::openedLocation = 1;
        GameConstan::SetCurrent_XP(185);
        prefs->SetInt("LocationStarsProgress_1", 190);
        prefs->SetInt("Location1_Collectibles_0", 1);
        prefs->SetInt("Location1_Collectibles_1", 1);
    }
};

TEST_F(SettlementTest, SettlingAtOncePaysWhatTheScreenPays) {
    // The outcomes are filled by position and depend on the order of GameOutcome's fields, with
    // the cards first. The games cover doubled experience, doubled coins with coins found on
    // cards, and a card left unfinished.
    const std::pair<PlayedGame, GameOutcome> games[] = {
        {{.place = 2, .daubs = 30, .bingos = 1, .doubleXp = true},
         {{{2, true}}, false, false, false, false, 0, ""}},
        {{.place = 7, .daubs = 12, .cards = 2, .coinsOnCards = 9, .doubleCoins = true}, {}},
        {{.place = 1, .daubs = 40, .bingos = 2, .cards = 2},
         {{{0, true}, {2, false}}, false, true, false, false, 0, ""}},
    };
    for (const auto& [game, outcome] : games) {
        SCOPED_TRACE("place " + std::to_string(game.place));
        // The starting state must be in place before the scene is built and the screen opens on
        // it.
        StartFrom();
        NewScene();
        levelup->eventGame = outcome.EventGame();
        Open(game, outcome);
        ClaimWhenShown();
        At(30);  // the bar has filled; a level-up popup has revealed its reward
        // Not every game reaches a new level; where one does, its reward must be claimed too, or
        // the screen's side would fall short.
        if (levelup->element().Shown()) {
            ASSERT_TRUE(Tap(levelup->claimBut));
        }
        const Holdings screen = Now();

        StartFrom();
        GameOutcome settled = outcome;
        // Worked out after the reset, from the same starting store that the screen saw when it
        // opened.
        settled.collectiblesCompleteBonus = CollectiblesCompleteBonus(1);
        // Set after the reset, which would otherwise come between the game's values and their
        // settlement.
        SetTemporaries(game);
        SettleGame(table, settled);
        EXPECT_EQ(Now(), screen);
    }
}

}  // namespace
}  // namespace dab::test
