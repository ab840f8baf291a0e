// The card: its numbers, the thirteen patterns, daubs that count and daubs that do not, hints.
#include <set>

#include "BingoFixture.h"
#include "bingo/CardRules.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// Starts games from fixed seeds, taps cells by path and reads the card back, except for the
// pattern test, which hands cell arrays straight to HasBingoPattern. Cells count row by row from 1
// to 25, so loops start at 1 and the middle row is 11 to 15. Time moves through loop.Advance,
// which lets a test look just before and just after a mark or hint is due. Tests that need several
// games reseed random and clear scene before each StartGame, so that a failing seed can be
// replayed.
TEST_F(BingoTest, EveryCardHoldsTwentyFiveDistinctNumbersInTheirColumnRanges) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        random.Seed(seed);
        scene = nullptr;
        StartGame(4);
        for (Ticket* ticket : brain->tickets) {
            std::set<int> seen;
            for (int cell = 1; cell <= kCells; ++cell) {
                const int n = ticket->currentNrs[cell];
                EXPECT_EQ(ColumnOfNumber(n), ColumnOfCell(cell))
                    << "seed " << seed << " cell " << cell << " holds " << n;
                EXPECT_EQ(ticket->Cells[cell]->text, std::to_string(n));
                seen.insert(n);
            }
            // The set drops repeats, so a single duplicated number would leave 24 here.
            EXPECT_EQ(seen.size(), 25u) << "seed " << seed;
        }
    }
}

TEST(BingoPatterns, ThirteenPatternsWinAndEveryNearMissDoesNot) {
    struct Case {
        std::vector<int> cells;
        bool bingo;
    };
    // These cases are written by hand because the ones added below come from kBingoPatterns
    // itself, and a wrong entry in that table could agree with itself.
    std::vector<Case> cases = {
        {{1, 5, 21, 25}, true},    // the four corners alone
        {{11, 12, 14, 15}, true},  // the middle row without the free centre
        {{3, 8, 18, 23}, true},    // the middle column without it
        {{1, 7, 19, 25}, true},    // the diagonal
        {{5, 9, 17, 21}, true},    // the anti-diagonal
        {{13}, false},             // the centre alone is nothing
        {{1, 2, 3, 4, 6, 7, 8, 9}, false},
        {{}, false},
    };
    // Every pattern wins, and without any one of its cells it does not.
    for (const BingoPattern& pattern : kBingoPatterns) {
        std::vector<int> cells;
        // A zero in a pattern stands for no cell; skipping it makes each drop below remove a real
        // one.
        for (int cell : pattern.cells)
            if (cell) cells.push_back(cell);
        cases.push_back({cells, true});
        for (size_t drop = 0; drop < cells.size(); ++drop) {
            // Dropping index 1 from {1, 5, 21, 25} leaves {1, 21, 25}, which must lose. This also
            // means that no pattern may contain a smaller one whole: dropping a cell outside the
            // smaller one would still win.
            std::vector<int> nearMiss = cells;
            nearMiss.erase(nearMiss.begin() + static_cast<long>(drop));
            cases.push_back({nearMiss, false});
        }
    }
    for (const Case& c : cases) {
        // The braces zero the array, so no cell carries over from the previous case.
        CellArray done{};
        std::string shown;
        for (int cell : c.cells) {
            done[cell] = 1;
            shown += std::to_string(cell) + " ";
        }
        EXPECT_EQ(HasBingoPattern(done), c.bingo) << "cells " << shown;
    }
}

TEST_F(BingoTest, AWrongDaubCountsNothingAndItsMarkGoesAfterOnePointOneSeconds) {
    StartGame(1);
    Ticket& card = *brain->tickets[0];
    // The number of cell 7 has not been called, so the tap draws the mark at once while doneCells
    // and tempNumbers stay at 0.
    ASSERT_TRUE(Tap("tickets/0/Cells/7"));
    EXPECT_TRUE(card.DaubMarkShown(7));
    EXPECT_EQ(card.doneCells[7], 0);
    EXPECT_EQ(GameConstan::tempNumbers, 0);
    loop.Advance(1.0);
    EXPECT_TRUE(card.DaubMarkShown(7));
    // The total is now 1.15 s, just past the 1.1 s at which an unmatched mark goes.
    loop.Advance(0.15);
    EXPECT_FALSE(card.DaubMarkShown(7));
    EXPECT_EQ(CuesNamed("sound_button_click") >= 1, true);
}

TEST_F(BingoTest, AWrongDaubWhoseNumberIsCalledSoonStaysUncountedUntilTappedAgain) {
    StartGame(1);
    Ticket& card = *brain->tickets[0];
    ASSERT_TRUE(Tap("tickets/0/Cells/7"));
    loop.Advance(0.5);
    CallNumber(card.currentNrs[7]);
    // This makes 1.5 s since the tap, well past the moment the mark would have gone had the call
    // not come at 0.5 s.
    loop.Advance(1.0);
    EXPECT_TRUE(card.DaubMarkShown(7)) << "the number came within 1.1 s: the mark stays";
    EXPECT_EQ(card.doneCells[7], 0);
    EXPECT_EQ(GameConstan::tempNumbers, 0);
    // The call alone does not turn the waiting mark into a count; it takes this second tap.
    ASSERT_TRUE(Tap("tickets/0/Cells/7"));
    EXPECT_EQ(card.doneCells[7], 1);
    EXPECT_EQ(GameConstan::tempNumbers, 1);
    EXPECT_FALSE(Tap("tickets/0/Cells/7")) << "a counted cell no longer reacts";
    EXPECT_EQ(GameConstan::tempNumbers, 1);
}

TEST_F(BingoTest, TheBingoButtonLightsOnAPatternAndClaimsOnce) {
    StartGame(2);
    Ticket& card = *brain->tickets[0];
    ASSERT_FALSE(Tap("tickets/0/bingoBut")) << "no pattern: the button is not there to press";
    DaubCells(0, {1, 5, 21});
    EXPECT_FALSE(card.bingoBut->Shown());
    DaubCells(0, {25});
    EXPECT_TRUE(card.bingoBut->Shown());
    EXPECT_EQ(card.bingoBut->animation, "BingoReady");
    EXPECT_TRUE(card.bingoButGlow->Shown());
    ASSERT_TRUE(Tap("tickets/0/bingoBut"));
    EXPECT_EQ(card.tState, TState::Finished);
    EXPECT_TRUE(card.finishedPref->Shown());
    EXPECT_EQ(card.bingoNrPref->text, "#1");
    EXPECT_FALSE(card.bingoBut->Shown());
    EXPECT_EQ(GameConstan::tempBingos, 1);
    // The button is hidden by now and a tap could not reach it, so the handler is called directly
    // to show that it refuses a finished card by itself. The cue counts below cover this second
    // press too.
    card.BingoButPressed();
    EXPECT_EQ(GameConstan::tempBingos, 1) << "a card takes one bingo";
    EXPECT_EQ(CuesNamed("sound_YourBingo"), 1);
    EXPECT_EQ(CuesNamed("sound_button_bingo"), 1);
}

TEST_F(BingoTest, AnUndaubedCalledNumberFlickersFiveSecondsAfterItsCall) {
    StartGame(2);
    Ticket& card = *brain->tickets[0];
    const int n = card.currentNrs[8];
    // The same number may sit in another cell of the second card, or be absent there, in which
    // case no cell of that card may flicker.
    const int other = CellOf(1, n);
    CallNumber(n);
    loop.Advance(4.9);
    EXPECT_NE(card.Cells[8]->animation, "FlickerText");
    loop.Advance(0.2);
    EXPECT_EQ(card.Cells[8]->animation, "FlickerText");
    for (int cell = 1; cell <= kCells; ++cell) {
        const bool hinted = brain->tickets[1]->Cells[cell]->animation == "FlickerText";
        EXPECT_EQ(hinted, cell == other) << "only the cell holding the number, on any card; cell " << cell;
    }
}

TEST_F(BingoTest, ADaubedNumberFallsIdleInsteadOfFlickering) {
    StartGame(1);
    DaubCells(0, {9});
    loop.Advance(5.1);
    EXPECT_EQ(brain->tickets[0]->Cells[9]->animation, "IdleText");
}

TEST_F(BingoTest, ACardThatWinsWithItsCollectibleShowsTheSmallOne) {
    // A collectibleId of -1 means the card has none. The search stops at the first seed that gives
    // one and keeps that game for the rest of the test.
    for (uint64_t seed = 1; seed < 40; ++seed) {
        random.Seed(seed);
        scene = nullptr;
        StartGame(1);
        if (brain->tickets[0]->collectibleId != -1) break;
    }
    Ticket& card = *brain->tickets[0];
    ASSERT_NE(card.collectibleId, -1) << "one seed in three gives a collectible";
    EXPECT_EQ(card.collectibleObj->image,
              ShippedData().dataBase.datas[0].collectiblesImgs[card.collectibleId]);
    DaubCells(0, {1, 5, 21, 25});
    ASSERT_TRUE(Tap("tickets/0/bingoBut"));
    EXPECT_FALSE(card.collectibleObj->Shown());
    EXPECT_TRUE(card.miniCollectible->Shown());
    EXPECT_EQ(card.miniCollectible->image, card.collectibleObj->image);
}

bool Overlap(const Rect& a, const Rect& b) {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap: one
    // spanning x 0 to 10 is clear of one starting at 10.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Where a cell's two bold digits put ink, in cell sizes: two DejaVu Sans Bold digits are 0.7 em
// wide each and 0.73 em tall, at the cell's font size, centred as the renderer centres text.
Rect DigitsOf(const Element& cell) {
    const float c = cell.rect.w, em = cell.fontSize / c;
    // With a font half the cell's width, em is 0.5: the ink is 0.7 wide and 0.365 tall, and starts
    // 0.5 - 0.29 + 0.1 = 0.31 down the cell.
    const float w = 2 * 0.7f * em, h = 0.73f * em, top = 0.5f - 0.5f * 1.16f * em + 0.2f * em;
    // The result is measured from the cell's own corner, as are the chip, item and star rectangles
    // it is compared with.
    return {c * (0.5f - w / 2), c * top, c * w, c * h};
}

TEST_F(BingoTest, ItemsSitClearOfTheDigitsAndCollectiblesStayInsideTheWindowInEveryLayout) {
    for (int cards = 1; cards <= 4; ++cards) {
        for (uint64_t seed = 1; seed < 40; ++seed) {
            random.Seed(seed);
            scene = nullptr;
            StartGame(cards);
            // This search guarantees a collectible on the first card alone, so the window check
            // below still tests each card's pointer.
            if (brain->tickets[0]->collectibleObj) break;
        }
        ASSERT_NE(brain->tickets[0]->collectibleObj, nullptr) << "one seed in three gives a collectible";
        for (int k = 0; k < cards; ++k) {
            Ticket& card = *brain->tickets[k];
            for (int i = 1; i <= kCells; ++i) {
                const Element& cell = *card.Cells[i];
                const Rect digits = DigitsOf(cell);
                EXPECT_FALSE(Overlap(card.Chip(i).rect, digits)) << cards << " cards, cell " << i;
                if (Element* item = card.EventImageOf(i)) {
                    EXPECT_FALSE(Overlap(item->rect, digits));
                }
            }
            const Element& free = *card.Cells[kCentreCell]->Find("freeMark");
            EXPECT_FALSE(Overlap(free.rect, DigitsOf(*card.Cells[kCentreCell])))
                << "the star sits under the number";
            if (const Element* item = card.collectibleObj) {
                // A rect is relative to its parent, so the absolute position is needed to compare
                // with the edges of the design window.
                const Vec2 at = item->AbsolutePosition();
                EXPECT_GE(at.x, 0) << cards << " cards";
                EXPECT_GE(at.y, 0) << cards << " cards";
                EXPECT_LE(at.x + item->rect.w, kDesignWidth) << cards << " cards";
                EXPECT_LE(at.y + item->rect.h, kDesignHeight) << cards << " cards";
            }
        }
    }
}

TEST_F(BingoTest, TheFreeCentreKeepsItsNumberLooksFreeAndIsNeverHinted) {
    StartGame(1);
    Ticket& card = *brain->tickets[0];
    const int centre = card.currentNrs[kCentreCell];
    EXPECT_EQ(card.Cells[kCentreCell]->text, std::to_string(centre));
    EXPECT_EQ(card.Cells[kCentreCell]->Find("freeMark")->image, "star");
    CallNumber(centre);
    // An ordinary undaubed number would flicker by now, since hints start 5 s after the call.
    loop.Advance(5.1);
    EXPECT_NE(card.Cells[kCentreCell]->animation, "FlickerText") << "the free centre is never pointed out";
}

TEST_F(BingoTest, AClaimedCardThrowsConfettiOverTheBoard) {
    StartGame(1);
    Element& confetti = At("boardOverlay/confetti");
    EXPECT_EQ(confetti.Children().size(), 0u);
    DaubCells(0, {1, 5, 21, 25});
    ASSERT_TRUE(Tap("tickets/0/bingoBut"));
    size_t shown = 0;
    // Shown adds 0 or 1 per piece. Counting children would not do for the second check, because
    // pooled pieces can remain children while hidden.
    for (const auto& piece : confetti.Children()) shown += piece->Shown();
    EXPECT_GE(shown, 40u);
    loop.Advance(2);
    shown = 0;
    for (const auto& piece : confetti.Children()) shown += piece->Shown();
    EXPECT_EQ(shown, 0u) << "the pieces fall away and go back to their pool";
}

}  // namespace
}  // namespace dab::test
