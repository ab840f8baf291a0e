// Boosters and cell items: the button's charge and its redraws, firing by press and Space key,
// forced daubs, every item's effect, the starting gifts and their flying icons, the event item,
// the inventory panel and the tutorial panels.
#include <algorithm>
#include <functional>

#include "BingoFixture.h"
#include "bingo/BoostersInventory.h"
#include "state/BoosterKinds.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// The total is kept apart from the kinds, so a case can make them disagree. Cases fill the fields
// by position: {1, 0, 0, 0, 0, 0, 1} is a total of one and one triple daub, {5, 5} a total of five
// and five treasures. Reordering the fields would change the cases without an error.
struct Owned {
    int total = 0;
    int treasure = 0, doubleXp = 0, doubleCoins = 0, singleDaub = 0, doubleDaub = 0, tripleDaub = 0,
        instantWin = 0;
};

class BoosterTest : public BingoTest {
  public:
    // Opens the scene first: its top bar evens the total with the kinds as it opens, and a case
    // may hold uneven counts, as a game's pay-out leaves them until the next opening.
    void Own(const Owned& owned) {
        if (!scene) LoadBingoScene(0);
        prefs.SetInt("PlayerBoostersNr", owned.total);
        prefs.SetInt("BoosterTreasure", owned.treasure);
        prefs.SetInt("BoosterDoubleXP", owned.doubleXp);
        prefs.SetInt("BoosterDoubleCoins", owned.doubleCoins);
        prefs.SetInt("BoosterSingleDaub", owned.singleDaub);
        prefs.SetInt("BoosterDoubleDaub", owned.doubleDaub);
        prefs.SetInt("BoosterTripleDaub", owned.tripleDaub);
        prefs.SetInt("BoosterInstantWin", owned.instantWin);
    }
    // Starts a game and lets the two starting gifts of every card land.
    void StartWithGifts(int cards) {
        StartGame(cards);
        // The wait has to outlast the second gift: the flight test below finds one treasure per
        // card at 2.05 s and two at 3.75 s.
        loop.Advance(3.7);
    }
    BoosterBut& Button() { return *brain->boosterBut; }
    // A counted daub of a free cell of card k that holds no item, leaving every pattern open
    // (rows 1 and 2 only ever get three of their cells).
    void DaubFree(int k) {
        // Cells run in rows of five, so these are the middle three of rows 1 and 2. The corners
        // stay out, and no column gets more than two. The two gifts can take at most two of the
        // six cells, which leaves the four daubs that the longest cases need.
        static constexpr int kSafe[] = {2, 3, 4, 7, 8, 9};
        Ticket& card = *brain->tickets[k];
        for (int cell : kSafe) {
            if (card.doneCells[cell] == 0 && card.boosterIdCells[cell] == item::kNone) {
                DaubCells(k, {cell});
                return;
            }
        }
        FAIL() << "no free cell left to daub";
    }
    // The key is handled in a frame of zero length, so a press moves neither the key's lock nor
    // the redraws of the kind.
    void PressSpace() {
        loop.Push(KeyEvent{"Space"});
        loop.Frame(0);
    }
    // Gives the lowest cell that holds the item, or 0 when none does; index 0 is no cell and is
    // skipped.
    int CellWith(int k, int code) const {
        const auto& items = brain->tickets[k]->boosterIdCells;
        auto at = std::find(items.begin() + 1, items.end(), code);
        return at == items.end() ? 0 : static_cast<int>(at - items.begin());
    }
    int Daubed(int k) const {
        const auto& done = brain->tickets[k]->doneCells;
        return static_cast<int>(std::count(done.begin() + 1, done.end(), 1));
    }
};

struct BoosterCase {
    const char* name;
    Owned owned;
    int cards;
    std::function<void(BoosterTest&)> play;  // plays the case and checks it
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const BoosterCase& c, std::ostream* os) { *os << c.name; }

class BoosterCaseTest : public BoosterTest, public ::testing::WithParamInterface<BoosterCase> {};

// Each case is played after its boosters are set and the gifts have landed. The names become part
// of the test names, so they must be unique and hold no spaces or punctuation.
const BoosterCase kBoosterCases[] = {
    {"ThreeDaubsMakeItReadyAndAFourthChangesNothing",
     {5, 5},
     1,
     [](BoosterTest& t) {
         BoosterBut& button = *t.brain->boosterBut;
         t.DaubFree(0);
         t.DaubFree(0);
         t.loop.Advance(1);
         EXPECT_FALSE(button.Ready());
         EXPECT_NEAR(button.bar->fillAmount, 2.0f / 3, 0.01f);
         t.DaubFree(0);
         // The charge from 2 to 3 redraws the kind six times, 0.1 s apart, from 0.02 s on.
         t.loop.Advance(0.47);
         EXPECT_TRUE(button.Ready());
         // The draws fall at 0.02, 0.12, 0.22, 0.32, 0.42 and 0.52 s. At 0.47 s five are done, so
         // a pool of one kind decides the sixth, which the next 0.1 s brings.
         button.availableBoosters = {item::kTripleDaub};
         t.loop.Advance(0.1);
         EXPECT_EQ(button.curBoosterId, item::kTripleDaub) << "the sixth draw";
         // A seventh draw would have to show the instant win, the one kind left in the pool. The
         // fourth daub further down is checked against this same pool.
         button.availableBoosters = {item::kInstantWin};
         t.loop.Advance(1);
         EXPECT_EQ(button.curBoosterId, item::kTripleDaub) << "no seventh draw";
         t.DaubFree(0);
         t.loop.Advance(1);
         EXPECT_EQ(button.counter, 4);
         EXPECT_EQ(button.curBoosterId, item::kTripleDaub) << "a fourth daub draws nothing";
         EXPECT_TRUE(button.bar->Child(0)->Shown());
         EXPECT_EQ(button.symbol->image, BoosterIcons()[item::kTripleDaub]);
     }},
    {"ATotalOfZeroNeverCharges",
     {0, 3},
     1,
     [](BoosterTest& t) {
         // Three treasures are owned but the total is 0, and it is the total that keeps the button
         // from charging.
         for (int k = 0; k < 4; ++k) t.DaubFree(0);
         t.loop.Advance(1);
         EXPECT_EQ(t.brain->boosterBut->counter, 0);
         EXPECT_EQ(t.brain->boosterBut->bar->fillAmount, 0);
         EXPECT_FALSE(t.Tap("actualBingo/boosterBut/symbol"));
         EXPECT_EQ(GameConstan::tempNumbers, 4) << "the daubs still count";
     }},
    {"TheCoinBagWithNoKindOwned",
     {2},
     2,
     [](BoosterTest& t) {
         for (int k = 0; k < 3; ++k) t.DaubFree(0);
         t.loop.Advance(1);
         // A total without any kind leaves the coin bag alone in the pool, so the draw is certain
         // and the case need not set the kind itself.
         EXPECT_EQ(t.brain->boosterBut->availableBoosters, std::vector<int>{item::kCoinBag});
         EXPECT_EQ(t.brain->boosterBut->curBoosterId, item::kCoinBag);
         ASSERT_TRUE(t.Tap("actualBingo/boosterBut"));
         EXPECT_NE(t.CellWith(0, item::kCoinBag), 0);
         EXPECT_NE(t.CellWith(1, item::kCoinBag), 0);
         // One firing costs one booster, however many cards receive the item: the total goes from
         // 2 to 1 although both cards got a bag.
         EXPECT_EQ(GameConstan::GetBoostersNr(), 1);
         EXPECT_EQ(t.CuesNamed("sound_booster"), 0) << "the coin bag fires silently";
         EXPECT_FALSE(t.brain->boosterBut->Ready());
     }},
    {"ATripleDaubOnTwoCardsCountsSixAndLightsABingo",
     {1, 0, 0, 0, 0, 0, 1},
     2,
     [](BoosterTest& t) {
         Ticket& first = *t.brain->tickets[0];
         // Three corners daubed by hand, and only the fourth among the three free cells left.
         for (int cell : {1, 5, 21}) {
             // A gift that landed on this corner is cleared first, so the daub has no effect
             // beyond the daub itself. The three daubs also charge the button.
             first.boosterIdCells[cell] = item::kNone;
             t.DaubCells(0, {cell});
         }
         // A triple daub uses up exactly these three cells, so corner 25 is hit in whatever order
         // they are picked, and it completes the four corners 1, 5, 21 and 25.
         first.availableBoosterSlots = {2, 25, 3};
         for (int cell : first.availableBoosterSlots) first.boosterIdCells[cell] = item::kNone;
         t.loop.Advance(1);
         ASSERT_EQ(t.brain->boosterBut->availableBoosters,
                   (std::vector<int>{item::kCoinBag, item::kTripleDaub}));
         t.brain->boosterBut->curBoosterId = item::kTripleDaub;  // the draw could give the coin bag
         // The first card already has its three hand daubs, so the firing is measured as a
         // difference: three cells on each of two cards make six.
         const int daubs = GameConstan::tempNumbers, secondDaubs = t.Daubed(1);
         ASSERT_TRUE(t.Tap("actualBingo/boosterBut"));
         EXPECT_EQ(GameConstan::tempNumbers, daubs + 6);
         EXPECT_EQ(t.Daubed(1), secondDaubs + 3);
         EXPECT_TRUE(first.bingoBut->Shown());
         EXPECT_EQ(first.tState, TState::Started) << "the bingo still waits for its button";
         EXPECT_EQ(GameConstan::GetBoosterTripleDaub(), 0);
         EXPECT_EQ(GameConstan::GetBoostersNr(), 0);
         EXPECT_EQ(t.CuesNamed("sound_booster"), 1);
     }},
    {"AnInstantWinWithoutAPattern",
     {1, 0, 0, 0, 0, 0, 0, 1},
     2,
     [](BoosterTest& t) {
         for (int k = 0; k < 3; ++k) t.DaubFree(0);
         t.loop.Advance(1);
         t.brain->boosterBut->curBoosterId = item::kInstantWin;  // the draw could give the coin bag
         ASSERT_TRUE(t.Tap("actualBingo/boosterBut"));
         const int cell = t.CellWith(0, item::kInstantWin);
         ASSERT_NE(cell, 0);
         Ticket& card = *t.brain->tickets[0];
         // With no pattern on the card before the daub, the finish that follows can come only from
         // the item. The same check after the daub shows that the item's own cell completed
         // nothing either.
         ASSERT_FALSE(card.BingoCondition());
         t.DaubCells(0, {cell});
         EXPECT_EQ(card.tState, TState::Finished);
         EXPECT_FALSE(card.BingoCondition());
         EXPECT_EQ(GameConstan::tempBingos, 1);
         EXPECT_EQ(GameConstan::GetBoosterInstantWin(), 0);
     }},
    {"SpaceBeforeReadyAndItsHalfSecondLock",
     {3, 3},
     1,
     [](BoosterTest& t) {
         // The first press comes before the button is ready and still starts the lock. The second,
         // 0.1 s later, is refused; the third, at 0.55 s, fires. It is only 0.45 s after the
         // refused press, so a refused press must not start the lock anew.
         GameConstan::buildType = BuildType::Mac;
         t.DaubFree(0);
         t.DaubFree(0);
         t.PressSpace();
         EXPECT_EQ(t.prefs.GetInt("SpacebarUsed"), 1);
         EXPECT_EQ(GameConstan::GetBoostersNr(), 3) << "nothing else changes";
         EXPECT_EQ(t.brain->boosterBut->counter, 2);
         t.DaubFree(0);
         t.loop.Advance(0.1);
         ASSERT_TRUE(t.brain->boosterBut->Ready());
         EXPECT_FALSE(t.brain->boosterBut->spacebarInfo->Shown()) << "the key is known already";
         t.PressSpace();
         EXPECT_TRUE(t.brain->boosterBut->Ready()) << "within 0.5 s of the last press";
         EXPECT_EQ(GameConstan::GetBoostersNr(), 3);
         t.loop.Advance(0.45);
         t.PressSpace();
         EXPECT_FALSE(t.brain->boosterBut->Ready());
         EXPECT_EQ(GameConstan::GetBoostersNr(), 2);
     }},
};

TEST_P(BoosterCaseTest, Plays) {
    // Own comes first because it loads the scene. StartGame then finds one and loads no other, so
    // the counts are not evened again before the case plays.
    Own(GetParam().owned);
    StartWithGifts(GetParam().cards);
    GetParam().play(*this);
}

// The case's name replaces the running index in the test's name, so a failure shows which case it
// was.
INSTANTIATE_TEST_SUITE_P(Boosters, BoosterCaseTest, ::testing::ValuesIn(kBoosterCases),
                         [](const ::testing::TestParamInfo<BoosterCase>& info) { return info.param.name; });

TEST_F(BoosterTest, ForcedDaubsCountAndChargeLikeTaps) {
    // Four in total, all of them single daubs.
    Own({4, 0, 0, 0, 4});
    StartWithGifts(1);
    Ticket& card = *brain->tickets[0];
    const size_t freeBefore = card.availableBoosterSlots.size();
    // The item is put straight on the card without firing the button, so the button is free to
    // charge from the daubs it causes. Each call takes one free cell, three in all.
    for (int k = 0; k < 3; ++k) card.EstablishBooster(item::kSingleDaub);
    EXPECT_EQ(GameConstan::tempNumbers, 3) << "counted although none of the numbers was called";
    EXPECT_EQ(card.availableBoosterSlots.size(), freeBefore - 3);
    loop.Advance(0.1);
    EXPECT_TRUE(Button().Ready());
    for (int cell = 1; cell <= kCells; ++cell) {
        if (card.boosterIdCells[cell] == item::kSingleDaub) {
            EXPECT_TRUE(card.DaubMarkShown(cell));
        }
    }
}

TEST_F(BoosterTest, DaubsLandingTogetherPastThreeStillMakeItReady) {
    Own({5, 0, 0, 0, 0, 5});
    StartWithGifts(1);
    DaubFree(0);
    DaubFree(0);
    loop.Advance(1);
    // The count jumps from 2 to 4 within one call, so a button that waited for exactly three would
    // never draw its kind.
    brain->tickets[0]->EstablishBooster(item::kDoubleDaub);  // the third and fourth daub at once
    ASSERT_EQ(Button().counter, 4);
    loop.Advance(0.05);
    EXPECT_TRUE(Button().symbol->Shown());
    EXPECT_TRUE(Button().particles->Shown());
    const int kind = Button().curBoosterId;
    // The pool now holds only a kind other than the one drawn, so any further draw would change
    // the button and be caught.
    Button().availableBoosters = {kind == item::kCoinBag ? item::kDoubleDaub : item::kCoinBag};
    loop.Advance(1);
    EXPECT_EQ(Button().curBoosterId, kind) << "one draw only";
    ASSERT_TRUE(Tap("actualBingo/boosterBut"));
    EXPECT_EQ(GameConstan::GetBoostersNr(), 4);
}

TEST_F(BoosterTest, AFullCardTakesNoItemButTheFiringUsesTheBooster) {
    Own({1, 1});
    StartWithGifts(1);
    Ticket& card = *brain->tickets[0];
    for (int k = 0; k < 3; ++k) DaubFree(0);
    loop.Advance(1);
    // The free cells are removed only after the three daubs and the charge, so the button is ready
    // and the card has nowhere to put an item.
    card.availableBoosterSlots.clear();
    const CellArray itemsBefore = card.boosterIdCells;
    ASSERT_TRUE(Tap("actualBingo/boosterBut"));
    EXPECT_EQ(card.boosterIdCells, itemsBefore);
    EXPECT_EQ(GameConstan::GetBoostersNr(), 0);
}

TEST_F(BoosterTest, FinishedCardsAndHiddenSlotsGetNothingFromAFiring) {
    // A total of one with no kinds makes the coin bag the certain item to look for on each card.
    Own({1});
    StartWithGifts(2);
    Ticket& done = *brain->tickets[0];
    // Finishes the first card directly, without a pattern. The daubs that charge the shared button
    // must then come from the second card.
    done.ActualBingo();
    for (int k = 0; k < 3; ++k) DaubFree(1);
    loop.Advance(1);
    ASSERT_TRUE(Tap("actualBingo/boosterBut"));
    EXPECT_EQ(CellWith(0, item::kCoinBag), 0);
    EXPECT_NE(CellWith(1, item::kCoinBag), 0);
    // The game has two cards, so slot 2 is hidden, but its ticket object still exists and can be
    // asked.
    EXPECT_EQ(CellWith(2, item::kCoinBag), 0);
}

TEST_F(BoosterTest, EveryCardStartsWithTwoTreasuresThatFlyInFromAReusePool) {
    StartGame(4);
    Element& flights = At("boardOverlay/boosterFlights");
    // Stops between the two landings, so each card holds one of its two treasures.
    loop.Advance(2.05);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(std::count(brain->tickets[k]->boosterIdCells.begin(),
                             brain->tickets[k]->boosterIdCells.end(), item::kTreasure),
                  1);
    // Remembered while the first gifts are down; had the second gifts made icons of their own, the
    // number of children would have grown by the later check.
    const size_t made = flights.Children().size();
    EXPECT_EQ(made, 8u) << "an icon and a target marker per card";
    loop.Advance(1.7);
    for (int k = 0; k < 4; ++k) {
        Ticket& card = *brain->tickets[k];
        EXPECT_EQ(std::count(card.boosterIdCells.begin(), card.boosterIdCells.end(), item::kTreasure), 2);
        const int cell = CellWith(k, item::kTreasure);
        ASSERT_TRUE(card.ChipOf(cell) && card.ChipOf(cell)->Shown());
        EXPECT_EQ(card.ChipOf(cell)->image, BoosterIcons()[item::kTreasure]);
        // A cell that received a gift must have left the list of free cells, or a later item could
        // be put on top of it.
        EXPECT_TRUE(std::find(card.availableBoosterSlots.begin(), card.availableBoosterSlots.end(), cell) ==
                    card.availableBoosterSlots.end());
    }
    EXPECT_EQ(flights.Children().size(), made) << "the second gifts reuse the landed icons";
    for (const auto& child : flights.Children()) EXPECT_FALSE(child->Visible()) << "all landed";
}

// Each item's effect when its cell is daubed.
struct ItemCase {
    const char* name;
    int code;
    std::function<void(BoosterTest&)> check;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

// Runs each item through the same steps: put it on a card, daub its cell, see the effect and then
// the chip's end.
class ItemEffectTest : public BoosterTest, public ::testing::WithParamInterface<ItemCase> {};

const ItemCase kItemCases[] = {
    {"TreasurePaysOneOfThreePrizes", item::kTreasure,
     [](BoosterTest&) {
         // The ranges leave out their upper ends: 10 to 29 coins, 1 to 3 gems, 1 or 2 experience.
         // The first sum wants one prize within its range; the second wants one that is not zero,
         // so it catches an extra prize outside its range, such as 5 coins beside 2 gems.
         const bool coins = GameConstan::tempCoins >= 10 && GameConstan::tempCoins < 30;
         const bool gems = GameConstan::tempGems >= 1 && GameConstan::tempGems < 4;
         const bool xp = GameConstan::tempXp >= 1 && GameConstan::tempXp < 3;
         EXPECT_EQ(coins + gems + xp, 1);
         EXPECT_EQ((GameConstan::tempCoins > 0) + (GameConstan::tempGems > 0) + (GameConstan::tempXp > 0), 1);
     }},
    {"DoubleExperience", item::kDoubleXp,
     [](BoosterTest&) {
         EXPECT_TRUE(GameConstan::tempDoubleXp);
         EXPECT_FALSE(GameConstan::tempDoubleCoins);
     }},
    {"DoubleCoins", item::kDoubleCoins,
     [](BoosterTest&) {
         EXPECT_TRUE(GameConstan::tempDoubleCoins);
         EXPECT_FALSE(GameConstan::tempDoubleXp);
     }},
    {"CoinBag", item::kCoinBag,
     [](BoosterTest&) {
         EXPECT_GE(GameConstan::tempCoins, 20);
         EXPECT_LT(GameConstan::tempCoins, 50);
     }},
    {"InstantWin", item::kInstantWin,
     [](BoosterTest& t) { EXPECT_EQ(t.brain->tickets[0]->tState, TState::Finished); }},
};

TEST_P(ItemEffectTest, PaysWhenItsCellIsDaubed) {
    // Two cards, so that one is still open when the instant win finishes the first.
    StartGame(2);
    Ticket& card = *brain->tickets[0];
    card.SetBooster(GetParam().code);
    const int cell = CellWith(0, GetParam().code);
    ASSERT_NE(cell, 0);
    ASSERT_TRUE(card.ChipOf(cell)->Shown());
    DaubCells(0, {cell});
    // The animation starts with the daub itself, while the chip stays visible until it has played;
    // hence the second of waiting before the last check.
    EXPECT_EQ(card.ChipOf(cell)->animation, "DoneChipDisappear");
    GetParam().check(*this);
    loop.Advance(1);
    EXPECT_FALSE(card.ChipOf(cell)->Visible()) << "the chip has gone";
}

INSTANTIATE_TEST_SUITE_P(Items, ItemEffectTest, ::testing::ValuesIn(kItemCases),
                         [](const ::testing::TestParamInfo<ItemCase>& info) { return info.param.name; });

// Registers the event scene next to scene 3. Loading it sets the fixture's pointers through
// onSceneLoaded, so StartGame plays this scene and does not load the ordinary one.
TEST_F(BoosterTest, TheEventItemCountsAnEventBingoInEventGames) {
    loop.Register(5, "BingoEvent", [](FrameLoop& l) {
        BingoSceneOptions options;
        options.eventHalloween = true;
        return MakeBingoScene(l, ShippedData(), options, 5);
    });
    prefs.SetInt("TotalEventBingos", 4);
    loop.LoadScene(5);
    loop.Frame(0);
    StartGame(1);
    EXPECT_TRUE(brain->boosterBut->element().Shown()) << "event games always show the button";
    // The checks at 0.9 s and 1.1 s stand on either side of the item's arrival at 1 s.
    loop.Advance(0.9);
    EXPECT_EQ(CellWith(0, item::kEvent), 0) << "1 s after the card starts";
    loop.Advance(0.2);
    const int cell = CellWith(0, item::kEvent);
    ASSERT_NE(cell, 0);
    Ticket& card = *brain->tickets[0];
    EXPECT_EQ(card.ChipOf(cell)->image, "emoji:🎃");
    EXPECT_EQ(card.ChipOf(cell)->tint, card.specialColor);
    DaubCells(0, {cell});
    EXPECT_EQ(prefs.GetInt("TotalEventBingos"), 5);
    ASSERT_TRUE(card.EventImageOf(cell) && card.EventImageOf(cell)->Shown());
    EXPECT_EQ(card.EventImageOf(cell)->image, card.eventBonusItems.symbolsImgs[1]);
}

TEST_F(BoosterTest, TheInventoryPanelFollowsTheCountsWhileTheGameRuns) {
    // Six in total, with one treasure and two triple daubs.
    Own({6, 1, 0, 0, 0, 0, 2});
    StartGame(1);
    EXPECT_EQ(At("actualBingo/localBoostersetails/daub3Pref/count").text, "2");
    EXPECT_EQ(At("actualBingo/localBoostersetails/treasurePref/count").text, "1");
    // No frame runs between the change and the check, so the panel must be updated by the call
    // itself and not by a later redraw.
    GameConstan::AddBoosterInstantWin(3);
    EXPECT_EQ(brain->localBoostersetails->instantPref->text, "3");
    EXPECT_TRUE(static_cast<bool>(GameConstan::hooks.gameBoosterInventory));
    // The hook is global and outlives the board, so a new load must clear it; left in place it
    // would still refer to the old board's panel.
    loop.LoadScene(3);
    loop.Frame(0);
    EXPECT_FALSE(static_cast<bool>(GameConstan::hooks.gameBoosterInventory)) << "cleared with the board";
}

TEST_F(BoosterTest, EachTutorialPanelShowsOnce) {
    // SetUp marks both tutorials as seen. The keys are removed before Own loads the scene, so this
    // player counts as new.
    prefs.DeleteKey("TutorialStarted");
    prefs.DeleteKey("TutorialBooster");
    Own({5, 5});
    StartGame(1);
    loop.Advance(0.1);
    EXPECT_TRUE(At("boardOverlay/tutorial/0").Shown()) << "the first game ever";
    EXPECT_EQ(prefs.GetInt("TutorialStarted"), 1);
    // An open panel holds the round's clock, so it has to be closed before the waits below can
    // move the charge along.
    ASSERT_TRUE(Tap("boardOverlay/tutorial/0/ok"));
    EXPECT_FALSE(At("boardOverlay/tutorial/1").Shown());
    for (int k = 0; k < 3; ++k) DaubFree(0);
    loop.Advance(1);
    EXPECT_TRUE(At("boardOverlay/tutorial/1").Shown()) << "the first ready booster";
    EXPECT_EQ(prefs.GetInt("TutorialBooster"), 1);
    ASSERT_TRUE(Tap("boardOverlay/tutorial/1/ok"));
    ASSERT_TRUE(Tap("actualBingo/boosterBut"));
    // The fired kind may have taken the free cells: charge the button as three daubs would.
    for (int k = 0; k < 3; ++k) Button().CounterIncrease();
    loop.Advance(1);
    ASSERT_TRUE(Button().Ready());
    EXPECT_FALSE(At("boardOverlay/tutorial/1").Shown()) << "not with the second";

    // The stored keys are kept over the reload, so a new board must find them and leave the panel
    // closed.
    loop.LoadScene(3);
    loop.Frame(0);
    StartGame(1);
    loop.Advance(0.1);
    EXPECT_FALSE(At("boardOverlay/tutorial/0").Shown()) << "not in the next game";
}

TEST_F(BoosterTest, NoTutorialOpensOnceTheGameIsFinishing) {
    prefs.DeleteKey("TutorialBooster");
    Own({5, 5});
    StartGame(1);
    // The game starts to finish before the button is charged. The charge is then given by direct
    // calls, so the button becomes ready during the finish, which is the moment the panel must not
    // use.
    brain->FinishGame();
    for (int k = 0; k < 3; ++k) Button().CounterIncrease();
    loop.Advance(1);
    ASSERT_TRUE(Button().Ready());
    EXPECT_FALSE(At("boardOverlay/tutorial/1").Shown()) << "it would cover the end of the game";
    EXPECT_FALSE(prefs.HasKey("TutorialBooster")) << "kept for a game where it can be read";
    EXPECT_EQ(loop.timeScale, 1) << "the clock runs on to the results";
}

TEST_F(BoosterTest, TheSpaceHintShowsOnTheMacUntilTheKeyIsUsed) {
    GameConstan::buildType = BuildType::Mac;
    Own({5, 5});
    StartWithGifts(1);
    for (int k = 0; k < 3; ++k) DaubFree(0);
    loop.Advance(1);
    EXPECT_TRUE(Button().spacebarInfo->Shown());
    // One press does both things: it fires the booster, taking the total from 5 to 4, and it ends
    // the hint.
    PressSpace();
    EXPECT_FALSE(Button().spacebarInfo->Shown());
    EXPECT_EQ(GameConstan::GetBoostersNr(), 4);
}

// Regression: the third daub makes the count ready a fill step before the kind is drawn.
TEST_F(BoosterTest, APressBeforeTheKindIsDrawnFiresNothing) {
    Own({5, 5});
    StartWithGifts(1);
    for (int k = 0; k < 3; ++k) DaubFree(0);
    // No time has run since the third daub, so the button already counts as ready while the first
    // draw, 0.02 s later, is still to come.
    ASSERT_TRUE(Button().Ready());
    PressSpace();
    EXPECT_EQ(GameConstan::GetBoostersNr(), 5);
    // This second gives the kind time to be drawn and also lets the half-second lock of the first
    // press run out; without it the next press would be refused for the wrong reason.
    loop.Advance(1);
    PressSpace();
    EXPECT_EQ(GameConstan::GetBoostersNr(), 4) << "once drawn, the kind fires";
}

TEST_F(BoosterTest, NoFiringOnceTheResultsAreUp) {
    Own({5, 5});
    StartWithGifts(1);
    for (int k = 0; k < 3; ++k) DaubFree(0);
    loop.Advance(1);
    ASSERT_TRUE(Button().Ready());
    brain->FinishGame();
    // FinishGame does not bring the results up at once; the wait lets them appear, and the
    // assertion makes sure of it before the key is tried.
    loop.Advance(4.1);
    ASSERT_TRUE(brain->ResultsShown());
    EXPECT_FALSE(Button().bar->Child(0)->Shown()) << "the ready marker goes with the results";
    PressSpace();
    // The button was ready before the finish, so a total still at five shows that the press was
    // refused because of the results and not for want of charge.
    EXPECT_EQ(GameConstan::GetBoostersNr(), 5);
}

}  // namespace
}  // namespace dab::test
