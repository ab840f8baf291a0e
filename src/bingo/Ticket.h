// One bingo card of the board: its numbers, daubs, the bingo button and the hints for numbers
// that were called but not daubed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "bingo/CardRules.h"
#include "platform/Behaviour.h"
#include "platform/Element.h"

namespace dab {

class Brain;

enum class TState { Closed = 0, Started = 1, Finished = 2 };

// The seasonal-event item's look: image 0 before its cell is daubed, image 1 after.
struct EventBonusItems {
    std::array<std::string, 2> symbolsImgs{"emoji:🎉", "emoji:🌟"};
};

class Ticket : public Behaviour {
  public:
    // Builds the card's elements under card (its slot of "tickets").
    Ticket(Scene& scene, Element& card, Brain& brain, int ticketNr);

    // The card start, on its first frame: numbers, the pool lists of the controller, collectible.
    void Start() override;

    void TappedOnCell(int index);
    void CorrectCellTapped(int index);
    bool BingoCondition() const { return HasBingoPattern(doneCells); }
    void CheckBingoCondition();
    void BingoButPressed();
    void ActualBingo();
    // Every called number while the card is on screen.
    void NewNumber(int value);
    void VisualSkins(int skinId);
    void ShowDaubMark(int cell, bool shown);
    bool DaubMarkShown(int cell) const;

    // Boosters and items on cells.
    void EstablishBooster(int boostId);
    void EstablishEventItem(int boostId);
    void SetBooster(int boostId);
    void SetForcedDaubBooster(int boostId);
    // A random free cell, taken off the free-cell list. REQUIRES: the list is not empty.
    int GenerateRandomCellIndexForBooster();
    void PreStartMoveBoosterAnimation(int cellIndex, int boostId);
    // The item chip of a cell, made when the cell first gets an item.
    Element& Chip(int cell);
    Element* ChipOf(int cell) const { return chips_[cell]; }
    Element* EventImageOf(int cell) const { return eventImages_[cell]; }

    // Places the card's elements for a cell size in design units; the card keeps its top-left.
    void Layout(float cellSize);
    // Width and height of a card laid out with this cell size.
    static Vec2 CardSize(float cellSize);

    Brain& brain;
    int ticketNr;     // 1 to 4: the slot plus one
    int bingoNr = 0;  // the place of this card's bingo in the game
    TState tState = TState::Closed;

    std::array<Element*, kCells + 1>
        Cells{};  // [0] unused; each shows its number, its image is the daub mark
    CellArray currentNrs{};
    CellArray doneCells{};
    CellArray boosterIdCells{};
    std::vector<int> availableBoosterSlots;
    std::array<int, kColumnSize> column1AvailableNrs{}, column2AvailableNrs{}, column3AvailableNrs{},
        column4AvailableNrs{}, column5AvailableNrs{};

    Element* bingoBut = nullptr;
    Element* bingoButGlow = nullptr;
    Element* finishedPref = nullptr;  // made by the card's bingo, like bingoNrPref and miniCollectible
    Element* bingoNrPref = nullptr;
    Element* ticketBg = nullptr;
    std::array<Element*, 5>
        headerSquares{};  // ticketRedBg, ticketYellowBg, ticketGreenBg, ticketBlueBg, ticketPinkBg by column
    Element* collectibleObj = nullptr;  // made when the card carries a collectible
    Element* miniCollectible = nullptr;
    int collectibleId = -1;
    Color specialColor{255, 226, 150, 255};  // tint of the seasonal-event item
    EventBonusItems eventBonusItems;

  private:
    std::array<int, kColumnSize>& ColumnAvailableNrs(int column);
    void GenerateNumbers();
    void CollectibleCheck();
    void ShowNumberHint(int cell);
    Element& NumberText(int cell) const;
    Element& CollectibleObj();
    Element& FinishedPref();
    void LayoutExtras();
    bool IsCalled(int number) const;
    void RunItemEffect(int cell);
    void ChipDisappear(int cell);
    void PopPrize(int cell, const std::string& icon, const std::string& amount);
    Element& EventImage(int cell);
    void LayoutItems(int cell);

    std::array<Element*, kCells + 1> chips_{};
    std::array<Element*, kCells + 1> eventImages_{};
    float cellSize_ = 0;
    int skin_ = 0;
};

}  // namespace dab
