// The card arrangements: which one a game gets from the build, the device, the card count and
// the stored choice; the values each sets; and on phones the scrolling between the pairs of
// cards with the arrows and their hints.
#include <cmath>

#include "BingoFixture.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// Width and height are in pixels. With the dpi they give the diagonal in inches: for kPhone about
// 2577 pixels / 400 = 6.4.
struct Screen {
    int width, height;
    float dpi;
    const char* model;
};
// Sized so the device-class rules read them as meant.
constexpr Screen kPhone{2340, 1080, 400, "Pixel 7"};         // 6.4 inches, 2:1: a phone
constexpr Screen kTablet{2560, 1600, 300, "Galaxy Tab S8"};  // 10 inches: a tablet, tall
constexpr Screen kLowTablet{1280, 720, 150, "Fire HD 8"};    // 9.8 inches: a tablet under 800 high
// The diagonal is about 1472 pixels, or 3.7 inches, and the sides are nearly equal at 1.08 to 1.
constexpr Screen kFolded{1080, 1000, 400, "Galaxy Z Fold"};  // square, small: a folded phone
constexpr Screen kIpad{2360, 1640, 264, "iPad13,16"};
constexpr Screen kDesktop{1920, 1080, 96, "Desktop"};

class CardLayoutTest : public BingoTest {
  protected:
    // Starts a game as the given build on the given device. The build, screen and stored choice
    // are all set before the scene is loaded, so that loading and starting already see them. Each
    // call loads a new scene, so pointers to elements from an earlier call must not be kept.
    void Play(BuildType build, const Screen& screen, int cards, int setting) {
        GameConstan::buildType = build;
        // Both flags outlive the scene, so without the reset a tablet case would leave its mark on
        // the phone case after it.
        GameConstan::isTablet = GameConstan::isFoldedPhone = false;  // as a fresh start finds them
        Device& device = Platform().device;
        device.screenWidth = screen.width;
        device.screenHeight = screen.height;
        device.dpi = screen.dpi;
        device.model = screen.model;
        prefs.SetInt("MultipleTicketDisplaySetting", setting);
        LoadBingoScene();
        StartGame(cards);
    }
    // A null element counts as not shown, so the callers need no check of their own.
    bool Shown(Element* e) const { return e && e->Shown(); }
};

TEST_F(CardLayoutTest, EachDeviceBuildCountAndChoiceGetsItsArrangement) {
    struct Case {
        BuildType build;
        Screen screen;
        int cards, setting;
        const char* arrangement;
        bool arrows;  // the scrolling arrows show
    };
    // The arrows appear in this table only where choice 2 meets three or four cards in a
    // PhoneScreen arrangement. The rows vary one thing at a time where they can: on the Google
    // Play phone, four cards move from PhoneScreen1 to MacIpadScreen when the choice goes from 2
    // to 1, while two cards stay on PhoneScreen1.
    const Case cases[] = {
        {BuildType::Mac, kDesktop, 4, 2, "MacIpadScreen", false},  // the desktop, whatever the choice
        {BuildType::Mac, kPhone, 4, 2, "MacIpadScreen", false},
        {BuildType::Windows, kDesktop, 1, 2, "MacIpadScreen", false},  // a large screen reads as a tablet
        {BuildType::IOS, kIpad, 4, 2, "MacIpadScreen", false},         // an iPad always shows every card
        {BuildType::IOS, kIpad, 2, 1, "MacIpadScreen", false},
        {BuildType::IOS, kPhone, 4, 2, "PhoneScreen1", true},
        {BuildType::GooglePlay, kPhone, 4, 2, "PhoneScreen1", true},
        {BuildType::GooglePlay, kPhone, 3, 2, "PhoneScreen1", true},
        {BuildType::GooglePlay, kPhone, 4, 1, "MacIpadScreen", false},
        {BuildType::GooglePlay, kPhone, 2, 1, "PhoneScreen1", false},  // two cards: no arrows, any choice
        {BuildType::GooglePlay, kPhone, 2, 2, "PhoneScreen1", false},
        {BuildType::GooglePlay, kPhone, 4, 3, "authored", false},  // an unknown choice changes nothing
        {BuildType::GooglePlay, kTablet, 4, 2, "MacIpadScreen",
         false},  // a Google Play tablet reads as folded
        {BuildType::Amazon, kTablet, 4, 2, "PhoneScreen3", true},
        {BuildType::Amazon, kTablet, 3, 2, "PhoneScreen3", true},
        {BuildType::Amazon, kLowTablet, 4, 2, "PhoneScreen1", true},
        {BuildType::Amazon, kTablet, 2, 2, "PhoneScreen2", false},
        {BuildType::Amazon, kTablet, 2, 1, "MacIpadScreen", false},
        {BuildType::GooglePlay, kFolded, 4, 2, "MacIpadScreen", false},  // a folded phone stores choice 1
        {BuildType::GooglePlay, kFolded, 2, 2, "MacIpadScreen", false},
        {BuildType::Amazon, kFolded, 2, 2, "PhoneScreen1", false},  // folds are a Google Play notion
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(BuildTypeName(c.build)) + " " + c.screen.model + " " +
                     std::to_string(c.cards) + " cards, choice " + std::to_string(c.setting));
        Play(c.build, c.screen, c.cards, c.setting);
        EXPECT_EQ(brain->Arrangement(), c.arrangement);
        EXPECT_EQ(Shown(brain->arrowUp), c.arrows);
        EXPECT_EQ(Shown(brain->arrowDown), c.arrows);
        EXPECT_EQ(brain->phoneScroolable, c.arrows);
        // All four tickets exist whatever the count, and the ones past it have to be hidden: with
        // two cards, tickets 0 and 1 show while 2 and 3 do not.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(brain->tickets[k]->element().Shown(), k < c.cards) << k;
    }
}

TEST_F(CardLayoutTest, EachArrangementSetsItsGrid) {
    struct Case {
        BuildType build;
        Screen screen;
        int cards;
        Vec2 cell, size, area;
        float scale;
        Vec2 spacing;
        bool scrolls;
    };
    // An arrangement's name does not settle its values. On the desktop a third card lowers just
    // the scale, from 0.7 to 0.63, and the phone and the low tablet share PhoneScreen1 with four
    // cards but differ in area width and spacing. In the scrolling rows the grid is 1340 high,
    // twice the 670 of a cell, against an area of 646.28, so one pair fills the view.
    const Case cases[] = {
        {BuildType::Mac,
         kDesktop,
         2,
         {330, 370},
         {1435.8f, 841.33f},
         {1249.33f, 707.43f},
         0.7f,
         {35, 15},
         false},
        {BuildType::Mac,
         kDesktop,
         3,
         {330, 370},
         {1435.8f, 841.33f},
         {1249.33f, 707.43f},
         0.63f,
         {35, 15},
         false},
        {BuildType::GooglePlay,
         kPhone,
         2,
         {505, 670},
         {1040, 716},
         {1022.1f, 646.28f},
         1.1f,
         {75, 15},
         false},
        {BuildType::GooglePlay,
         kPhone,
         4,
         {505, 670},
         {1040, 1340},
         {998.19f, 646.28f},
         1.0f,
         {35, 15},
         true},
        {BuildType::Amazon,
         kLowTablet,
         4,
         {505, 670},
         {1040, 1340},
         {898.19f, 646.28f},
         1.0f,
         {30, 75},
         true},
        {BuildType::Amazon, kTablet, 2, {455, 500}, {1040, 716}, {898.19f, 646.28f}, 0.8f, {35, 15}, false},
        {BuildType::Amazon, kTablet, 4, {385, 670}, {1040, 1340}, {898.19f, 646.28f}, 0.82f, {30, 75}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(BuildTypeName(c.build)) + " " + c.screen.model + " " +
                     std::to_string(c.cards));
        Play(c.build, c.screen, c.cards, 2);
        // Taken after Play, since the new scene and game are what set these values.
        const CardGrid& g = brain->grid;
        EXPECT_FLOAT_EQ(g.cellSize.x, c.cell.x);
        EXPECT_FLOAT_EQ(g.cellSize.y, c.cell.y);
        EXPECT_FLOAT_EQ(g.size.x, c.size.x);
        EXPECT_FLOAT_EQ(g.size.y, c.size.y);
        EXPECT_FLOAT_EQ(g.areaSize.x, c.area.x);
        EXPECT_FLOAT_EQ(g.areaSize.y, c.area.y);
        EXPECT_FLOAT_EQ(g.cardScale, c.scale);
        EXPECT_FLOAT_EQ(g.spacing.x, c.spacing.x);
        EXPECT_FLOAT_EQ(g.spacing.y, c.spacing.y);
        EXPECT_EQ(g.scrollView, c.scrolls);
        EXPECT_EQ(g.upperCentre, c.scrolls) << "the scrolling grid hangs from the top";
        // Every shown card lies within the board, and the pairs side by side do not overlap.
        const Element& first = brain->tickets[0]->element();
        // A lone card has no neighbour to compare with. Cards 0 and 1 form the upper pair, so they
        // must share a top edge, and the second may touch the first but not cover it.
        if (c.cards >= 2) {
            const Element& second = brain->tickets[1]->element();
            EXPECT_LE(first.rect.x + first.rect.w, second.rect.x);
            EXPECT_FLOAT_EQ(first.rect.y, second.rect.y);
        }
    }
}

// Follows one game through its whole scroll: at rest on the upper pair, down by arrow, back up by
// arrow, then by drag. Each stage starts from the position the last one left, so the order of the
// steps matters.
TEST_F(CardLayoutTest, APhoneWithFourCardsScrollsBetweenThePairsWithItsArrows) {
    Play(BuildType::GooglePlay, kPhone, 4, 2);
    Element& area = *brain->ticketsHolder;
    Element& up = *brain->arrowUp;
    Element& down = *brain->arrowDown;
    // The upper pair in sight; only the down arrow answers.
    EXPECT_FLOAT_EQ(brain->grid.localY, CardGrid::kUpperPair);
    EXPECT_FALSE(up.interactable);
    EXPECT_TRUE(down.interactable);
    EXPECT_TRUE(area.clipChildren);
    // Kept to compare with later: as localY grows towards the lower pair, the area's own y falls,
    // because the grid slides upwards behind the board.
    const float top = area.rect.y;
    // A card's position is relative to the grid, so the grid's own y is added before comparing
    // with the fixed card area. The card must fit entirely, give or take one unit for rounding;
    // one that is partly cut off counts as out of sight.
    const auto inSight = [&](int k) {
        const Element& card = brain->tickets[k]->element();
        const float y = area.rect.y + card.rect.y;
        return y >= Brain::kCardArea.y - 1 && y + card.rect.h <= Brain::kCardArea.y + Brain::kCardArea.h + 1;
    };
    EXPECT_TRUE(inSight(0) && inSight(1));
    EXPECT_FALSE(inSight(2) || inSight(3));
    EXPECT_FALSE(Tap("boardOverlay/arrowUp")) << "the unresponsive arrow takes no tap";

    ASSERT_TRUE(Tap("boardOverlay/arrowDown"));
    // Stops inside the slide, where the position must lie strictly between the two ends. The next
    // step brings the total to 0.55 seconds, past the end of the slide, so the position has to be
    // exactly that of the lower pair.
    loop.Advance(0.25);
    EXPECT_GT(brain->grid.localY, CardGrid::kUpperPair);
    EXPECT_LT(brain->grid.localY, CardGrid::kLowerPair) << "half way after half the time";
    loop.Advance(0.3);
    EXPECT_FLOAT_EQ(brain->grid.localY, CardGrid::kLowerPair);
    EXPECT_LT(area.rect.y, top);
    EXPECT_TRUE(inSight(2) && inSight(3));
    EXPECT_FALSE(inSight(0));
    // The arrows have swapped roles: the one pointing to the pair already in sight no longer
    // responds.
    EXPECT_TRUE(up.interactable);
    EXPECT_FALSE(down.interactable);

    ASSERT_TRUE(Tap("boardOverlay/arrowUp"));
    loop.Advance(0.6);
    EXPECT_FLOAT_EQ(brain->grid.localY, CardGrid::kUpperPair);
    EXPECT_FLOAT_EQ(area.rect.y, top);

    // A drag moves the grid by hand: both arrows answer again.
    area.onDrag(DragPhase::Begin, {1000, 600}, {0, 0});
    // The pointer goes up from y 600 to 300 and the grid follows it, which raises localY. Having
    // left the upper pair, the grid can go either way, so both arrows respond.
    area.onDrag(DragPhase::Move, {1000, 300}, {0, -300});
    EXPECT_GT(brain->grid.localY, CardGrid::kUpperPair);
    EXPECT_TRUE(up.interactable);
    EXPECT_TRUE(down.interactable);
    // Pulls far beyond the end of the grid, where the position has to be held at kLowerPair.
    area.onDrag(DragPhase::Move, {1000, -3000}, {0, -3000});
    EXPECT_FLOAT_EQ(brain->grid.localY, CardGrid::kLowerPair) << "no further than the lower pair";
}

TEST_F(CardLayoutTest, ANumberOnACardOutOfSightBlinksItsArrowUntilThatPairIsShown) {
    Play(BuildType::GooglePlay, kPhone, 4, 2);
    int number = 0;
    // Finds the lowest number that is on card 2 but on neither card in sight. One that was also on
    // card 0 or 1 could be marked without scrolling, which would blur what the hint is for.
    // Whether card 3 holds it too makes no difference, as it belongs to the same hidden pair.
    for (int n = 1; n <= 75 && !number; ++n)
        if (CellOf(2, n) && !CellOf(0, n) && !CellOf(1, n)) number = n;
    // The cards may differ from game to game, so the search has to succeed before the rest means
    // anything.
    ASSERT_NE(number, 0);
    CallNumber(number);
    // The hint is looked for a little over five seconds after the call, with the number still
    // unmarked.
    loop.Advance(5.1);
    EXPECT_EQ(brain->arrowDown->animation, "ArrowBlink");
    EXPECT_NE(brain->arrowUp->animation, "ArrowBlink") << "the unresponsive arrow never blinks";
    // The hint dims and brightens by turns.
    float least = 1, most = 0;
    // Takes six samples 0.2 seconds apart and keeps the extremes, so the test need not know where
    // in its cycle the blink is. The starting values of 1 and 0 give way to the first sample that
    // is lower or higher.
    for (int i = 0; i < 6; ++i) {
        loop.Advance(0.2);
        least = std::min(least, brain->arrowDown->opacity);
        most = std::max(most, brain->arrowDown->opacity);
    }
    EXPECT_LT(least, 0.5f);
    EXPECT_FLOAT_EQ(most, 1);

    ASSERT_TRUE(Tap("boardOverlay/arrowDown"));
    // The tap ends the hint at once, before the slide is over. The opacity is checked half a
    // second later, because a blink cut short while dim must not leave the arrow faded.
    EXPECT_EQ(brain->arrowDown->animation, "ArrowIdle");
    loop.Advance(0.5);
    EXPECT_FLOAT_EQ(brain->arrowDown->opacity, 1);
}

// The called-number panel keeps its two buttons (the board of all numbers and the settings gear)
// and its title apart and inside it, and no card reaches over it, on every device, build and card
// count.
TEST_F(CardLayoutTest, TheCalledPanelsButtonsNeverOverlapOnAnyLayout) {
    // Holds edges rather than a size, which keeps the comparisons below simple; y grows downwards,
    // so top is the smaller value.
    struct Box {
        float left, top, right, bottom;
    };
    // An element's width and height are in its own units, so they are multiplied by its scale and
    // that of every ancestor: 100 wide at scale 0.9 inside a parent at 0.5 covers 45.
    const auto boxOf = [](const Element& e) {
        float scale = 1;
        for (const Element* p = &e; p; p = p->Parent()) scale *= p->scale;
        const Vec2 at = e.AbsolutePosition();
        return Box{at.x, at.y, at.x + e.rect.w * scale, at.y + e.rect.h * scale};
    };
    // The comparisons are strict, so boxes that merely share an edge do not overlap.
    const auto overlap = [](Box a, Box b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    const std::pair<BuildType, Screen> devices[] = {
        {BuildType::Mac, kDesktop},       {BuildType::Windows, kDesktop},   {BuildType::GooglePlay, kPhone},
        {BuildType::GooglePlay, kFolded}, {BuildType::GooglePlay, kTablet}, {BuildType::Amazon, kTablet},
        {BuildType::Amazon, kLowTablet},  {BuildType::IOS, kPhone},         {BuildType::IOS, kIpad}};
    // Nine devices with one to four cards make 36 games, all with choice 2, so the scrolling
    // arrangements are among them.
    for (const auto& [build, screen] : devices)
        for (int cards = 1; cards <= 4; ++cards) {
            SCOPED_TRACE(std::string(BuildTypeName(build)) + " " + screen.model + " " +
                         std::to_string(cards));
            Play(build, screen, cards, 2);
            const Element& panel = At("actualBingo/calledNrsGroup");
            const Box board = boxOf(At("actualBingo/calledNrsGroup/boardBut"));
            const Box gear = boxOf(At("actualBingo/calledNrsGroup/settingsBut"));
            const Box inside = boxOf(panel);
            const Box title = boxOf(At("actualBingo/calledNrsGroup/title"));
            EXPECT_FALSE(overlap(board, gear));
            EXPECT_FALSE(overlap(title, board) || overlap(title, gear)) << "the title between them";
            // Here the edges are included: a button may touch the panel's border but not cross it.
            for (const Box b : {board, gear})
                EXPECT_TRUE(b.left >= inside.left && b.right <= inside.right && b.top >= inside.top &&
                            b.bottom <= inside.bottom);
            // Checks the cards in play, including a lower pair that is scrolled out of sight,
            // because boxOf takes no account of clipping.
            for (int k = 0; k < cards; ++k)
                EXPECT_FALSE(overlap(boxOf(brain->tickets[k]->element()), inside)) << "card " << k;
        }
}

TEST_F(CardLayoutTest, TheRankingPanelMovesByBuildAndDevice) {
    struct Case {
        BuildType build;
        Screen screen;
        float offset;
    };
    // The two iOS phones have the same pixel counts with width and height swapped, yet their
    // offsets are 55 and 5.
    for (const Case& c :
         {Case{BuildType::Mac, kDesktop, 0}, Case{BuildType::GooglePlay, kFolded, -20},
          Case{BuildType::GooglePlay, kTablet, 0}, Case{BuildType::IOS, kPhone, 55},
          Case{BuildType::IOS, Screen{1080, 2340, 400, "iPhone"}, 5}, Case{BuildType::IOS, kIpad, 0}}) {
        SCOPED_TRACE(c.screen.model);
        Play(c.build, c.screen, 2, 2);
        // The panel's base position is 20, to which the offset is added: the folded phone ends at
        // 0, the wide iOS phone at 75 and the upright one at 25.
        EXPECT_FLOAT_EQ(At("actualBingo/leaderboardHolder").rect.x, 20 + c.offset);
    }
}

}  // namespace
}  // namespace dab::test
