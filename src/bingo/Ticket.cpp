/*
 * Runs one bingo card: its numbers, daubs, items, hints and its claim. The constructor builds the
 * elements and Layout sizes them; Start then deals the numbers and schedules the gifts. A tap on a
 * called number and a forced daub both end in CorrectCellTapped, which counts the cell once and
 * runs the item on it, while BingoButPressed or an instant win ends in ActualBingo, which closes
 * the card. Cells are numbered from 1, and availableBoosterSlots holds those that can still
 * receive an item. Called numbers and the booster button are shared through Brain, and the running
 * totals through GameConstan.
 */
#include "bingo/Ticket.h"

#include <algorithm>
#include <string>

#include "bingo/BoosterBut.h"
#include "bingo/Brain.h"
#include "bingo/ExtraSkins.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Tweens.h"
#include "progression/SeasonalEvents.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"
#include "state/BoosterKinds.h"
#include "state/GameConstan.h"
#include "state/ListOfAvatars.h"

namespace dab {
namespace {

// How long a mark stays on a cell whose number has not been called.
constexpr double kWrongDaubSeconds = 1.1;
constexpr double kHintSeconds = 5;
constexpr double kCollectibleBehindCellsSeconds = 1.4;
constexpr double kEventItemSeconds = 1;
// Seconds after Start at which a card receives a treasure, so each card gets two of them.
constexpr std::array<double, 2> kStartingGiftSeconds{2, 3};
constexpr double kChipDisappearSeconds = 0.3;
constexpr const char* kLetters[5] = {"B", "I", "N", "G", "O"};

// Proportions of a card, in cell sizes.
constexpr float kPad = 0.18f, kGap = 0.08f, kHeader = 0.8f, kButton = 0.7f;
// An item in a cell's corner: its side, its gap to the cell's edge, and where the far corner's starts.
constexpr float kCornerItem = 0.28f, kCornerGap = 0.03f, kCornerItemAt = 1 - kCornerItem - kCornerGap;

constexpr Color kDaubedInk{255, 255, 255, 255};
constexpr Color kNumberInk{46, 32, 84, 255};
constexpr Color kHintInk{255, 120, 0, 255};
constexpr Color kCentre{255, 236, 170, 255};

// "+12"; built by insertion, as GCC 12 warns falsely on "+" + std::string.
std::string Plus(int amount) { return std::to_string(amount).insert(0, 1, '+'); }

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

Vec2 Ticket::CardSize(float c) {
    // Width is two pads, five cells and four gaps; height adds the header, the button and a gap
    // beside each. At c = 80 that is 5.68 x 80 = 454.4 by 7.34 x 80 = 587.2.
    return {c * (2 * kPad + 5 + 4 * kGap), c * (2 * kPad + kHeader + 2 * kGap + 5 + 4 * kGap + kButton)};
}

Ticket::Ticket(Scene& scene, Element& card, Brain& owner, int nr)
    : Behaviour(scene, card), brain(owner), ticketNr(nr) {
    ticketBg = &card;
    card.fill = BoardSkins().bigBgs[0];
    card.outline = Color{255, 255, 255, 70};
    card.outlineWidth = 3;
    Element& header = card.Add("Header");
    for (int col = 0; col < 5; ++col) {
        headerSquares[col] = &ui::Label(header, std::to_string(col), {}, kLetters[col], 32, ui::kWhite, true);
        headerSquares[col]->fill = BoardSkins().Square(col, 0);
    }
    Element& cells = card.Add("Cells");
    // Cells are numbered 1 to kCells row by row, and the same number indexes currentNrs,
    // doneCells, boosterIdCells and chips_, so index 0 stands for no cell.
    for (int i = 1; i <= kCells; ++i) {
        // The cell carries its number text itself; the daub mark is a ring over it.
        Element& cell = cells.Add(std::to_string(i));
        cell.fill = i == kCentreCell ? kCentre : BoardSkins().cells[0];
        cell.onClick = [this, i] { TappedOnCell(i); };
        cell.textColor = kNumberInk;
        cell.bold = true;
        Cells[i] = &cell;
    }
    // The centre is free: it keeps its number, marked with a star under it.
    Element& free = Cells[kCentreCell]->Add("freeMark");
    free.image = "star";
    free.tint = ui::kGold;
    free.interactable = false;
    // The faint idle plate and the real button share one rectangle; the plate is what shows while
    // the button is hidden.
    Element& idle = ui::Panel(card, "bingoButIdle", {}, Color{255, 255, 255, 40});
    SetTextKey(idle, "UI.Tag.Bingo");
    idle.textColor = Color{255, 255, 255, 110};
    idle.bold = true;
    bingoBut = &ui::Button(card, "bingoBut", {}, TextKey{"UI.Tag.BingoShout"}, ui::kGold,
                           [this] { BingoButPressed(); });
    bingoBut->textColor = ui::kInk;
    bingoBut->animation = "BingoIdle";
    bingoButGlow = &bingoBut->Add("Glow");
    bingoButGlow->outline = Color{255, 240, 150, 200};
    bingoButGlow->outlineWidth = 6;
    bingoButGlow->SetVisible(false);
    bingoBut->SetVisible(false);

    // Must come last, because Layout looks up or dereferences the elements made above. The size is
    // a starting value that a later Layout call can replace.
    Layout(80);
}

// The daub mark is the cell's image: the player's daub style drawn under the number.
void Ticket::ShowDaubMark(int cell, bool shown) {
    Element& e = *Cells[cell];
    if (shown) {
        const int style = GameConstan::daubId;
        // A stored style outside the list falls back to the first one instead of reading past its
        // end.
        const bool known = style >= 0 && style < static_cast<int>(ListOfAvatars::possibleDaubs.size());
        e.image = ListOfAvatars::possibleDaubs[known ? style : 0];
        e.textColor = kDaubedInk;
    } else {
        e.image.clear();
        e.textColor = kNumberInk;
    }
}

// A cell's own image is the only record of its mark, so anything else drawn on a cell has to be a
// child element, as the chip and the event image are.
bool Ticket::DaubMarkShown(int cell) const { return !Cells[cell]->image.empty(); }

// The collectible and the finished overlay are made when first needed: most cards carry no
// collectible and most never finish, and the simulation builds thousands of boards.

Element& Ticket::CollectibleObj() {
    if (!collectibleObj) {
        collectibleObj = &element().Add("collectibleObj");
        collectibleObj->SetVisible(false);
        // Layout may have run long before this element existed, so it is placed now with the
        // current cell size.
        LayoutExtras();
    }
    return *collectibleObj;
}

Element& Ticket::FinishedPref() {
    if (!finishedPref) {
        // skin_ holds the last skin chosen, so an overlay made after VisualSkins still gets the
        // right colour.
        finishedPref = &ui::Panel(element(), "finishedPref", {}, BoardSkins().finishBgColors[skin_]);
        ui::Label(*finishedPref, "Banner", {}, TextKey{"UI.Tag.BingoShout"}, 48, ui::kGold, true);
        finishedPref->Add("Shine").image = "confetti";
        bingoNrPref = &ui::Label(*finishedPref, "bingoNrPref", {}, "", 40, ui::kWhite, true);
        miniCollectible = &finishedPref->Add("miniCollectible");
        miniCollectible->SetVisible(false);
        finishedPref->SetVisible(false);
        // Has to follow the creation of the children: once finishedPref is set, LayoutExtras
        // dereferences bingoNrPref and miniCollectible too.
        LayoutExtras();
    }
    return *finishedPref;
}

void Ticket::LayoutExtras() {
    const float c = cellSize_;
    const Vec2 size = CardSize(c);
    // Over the card's top-right corner, above the header; it reaches out no further than the
    // gap above the top cards of a full board, so it never leaves the window.
    if (collectibleObj) collectibleObj->rect = {size.x - c * 0.55f, -c * 0.3f, c * 0.7f, c * 0.7f};
    // The two extras are made independently, so a card may have the collectible without the
    // overlay, and the reverse.
    if (!finishedPref) return;
    finishedPref->rect = {0, 0, size.x, size.y};
    finishedPref->cornerRadius = element().cornerRadius;
    Element& banner = *finishedPref->Find("Banner");
    banner.rect = {0, size.y * 0.3f, size.x, c};
    banner.fontSize = c * 0.8f;
    finishedPref->Find("Shine")->rect = {0, 0, size.x, size.y};
    bingoNrPref->rect = {0, size.y * 0.3f + c, size.x, c * 0.8f};
    bingoNrPref->fontSize = c * 0.6f;
    miniCollectible->rect = {size.x / 2 - c * 0.4f, size.y * 0.3f + 1.9f * c, c * 0.8f, c * 0.8f};
}

void Ticket::Layout(float c) {
    cellSize_ = c;
    Element& card = element();
    const Vec2 size = CardSize(c);
    // Only the size is set here; the card's position is left as the caller chose it.
    card.rect.w = size.x;
    card.rect.h = size.y;
    card.cornerRadius = c * 0.3f;
    const float pad = c * kPad, gap = c * kGap, step = c + gap;
    Element& header = *card.Find("Header");
    header.rect = {pad, pad, 5 * c + 4 * gap, c * kHeader};
    for (int col = 0; col < 5; ++col) {
        headerSquares[col]->rect = {col * step, 0, c, c * kHeader};
        headerSquares[col]->cornerRadius = c * 0.2f;
        headerSquares[col]->fontSize = c * 0.5f;
    }
    // At c = 80 the pad is 14.4 and the gap 6.4, so the cells start at 14.4 + 64 + 6.4 = 84.8.
    const float top = pad + c * kHeader + gap;
    card.Find("Cells")->rect = {pad, top, 5 * c + 4 * gap, 5 * c + 4 * gap};
    for (int i = 1; i <= kCells; ++i) {
        Element& cell = *Cells[i];
        // Positions are relative to the Cells element. Cell 8 gives column 7 % 5 = 2 and row 7 / 5
        // = 1, so at c = 80, with a step of 86.4, it sits at 172.8, 86.4.
        cell.rect = {static_cast<float>((i - 1) % 5) * step, static_cast<float>((i - 1) / 5) * step, c, c};
        cell.cornerRadius = c * 0.18f;
        cell.fontSize = c * 0.44f;
        LayoutItems(i);
    }
    // At c = 80 the button starts at 84.8 + 400 + 32 = 516.8 and is 56 high; the bottom pad of
    // 14.4 then ends exactly at the card height of 587.2. A change to these sums must be matched
    // in CardSize.
    const Rect button{pad, top + 5 * c + 5 * gap, 5 * c + 4 * gap, c * kButton};
    Element& idle = *card.Find("bingoButIdle");
    idle.rect = button;
    idle.cornerRadius = button.h / 2;
    idle.fontSize = c * 0.4f;
    bingoBut->rect = button;
    bingoBut->cornerRadius = button.h / 2;
    bingoBut->fontSize = c * 0.44f;
    bingoButGlow->rect = {-4, -4, button.w + 8, button.h + 8};
    bingoButGlow->cornerRadius = button.h / 2 + 4;
    LayoutExtras();
}

Element& Ticket::NumberText(int cell) const { return *Cells[cell]; }
bool Ticket::IsCalled(int number) const { return Contains(brain.calledNumbers, number); }

std::array<int, kColumnSize>& Ticket::ColumnAvailableNrs(int column) {
    std::array<std::array<int, kColumnSize>*, 5> columns{&column1AvailableNrs, &column2AvailableNrs,
                                                         &column3AvailableNrs, &column4AvailableNrs,
                                                         &column5AvailableNrs};
    // Columns count from 0 to 4, and at() throws for any other. The result is a reference because
    // GenerateNumbers crosses out used numbers in it.
    return *columns.at(column);
}

void Ticket::Start() {
    tState = TState::Started;
    // The pools must be refilled before GenerateNumbers, which draws from them and leaves zeros
    // behind.
    for (int col = 0; col < 5; ++col) ColumnAvailableNrs(col) = ColumnRange(col);
    availableBoosterSlots.clear();
    for (int i = 1; i <= kCells; ++i) availableBoosterSlots.push_back(i);
    GenerateNumbers();
    // Collects the numbers of all cards in one shared list, without repeating a number that
    // another card has already added.
    for (int i = 1; i <= kCells; ++i)
        if (!Contains(brain.currentTicketsNumbers, currentNrs[i]))
            brain.currentTicketsNumbers.push_back(currentNrs[i]);
    for (double at : kStartingGiftSeconds)
        scene().timers.After(at, [this] { EstablishBooster(item::kTreasure); });
    // Keeps random items off the free centre. The gifts scheduled above run seconds later, so they
    // draw from the list without it.
    std::erase(availableBoosterSlots, kCentreCell);
    if (brain.EventGame())
        scene().timers.After(kEventItemSeconds, [this] { EstablishEventItem(item::kEvent); });
    else
        CollectibleCheck();
}

void Ticket::GenerateNumbers() {
    Random& random = *Platform().random;
    for (int i = 1; i <= kCells; ++i) {
        std::array<int, kColumnSize>& column = ColumnAvailableNrs(ColumnOfCell(i));
        int slot = random.Draw(0, kColumnSize);
        while (column[slot] == 0) slot = random.Draw(0, kColumnSize);
        currentNrs[i] = column[slot];
        column[slot] = 0;
        NumberText(i).text = std::to_string(currentNrs[i]);
    }
}

void Ticket::CollectibleCheck() {
    Random& random = *Platform().random;
    // Draw excludes its upper bound, so this gives 0, 1 or 2 and one card in three, on average,
    // goes on to get a collectible.
    if (random.Draw(0, 3) != 0) return;
    const int location = GameConstan::openedLocation;
    // Without data, or with an opened location outside the table, the card simply has no
    // collectible and collectibleId keeps the value it had.
    if (!brain.dataBase || location < 0 || location >= static_cast<int>(brain.dataBase->datas.size())) return;
    const std::vector<std::string>& images = brain.dataBase->datas[location].collectiblesImgs;
    if (images.empty()) return;
    collectibleId = random.Draw(0, static_cast<int>(images.size()));
    CollectibleObj().image = images[collectibleId];
    collectibleObj->SetVisible(true);
    // The collectible then sits behind the cells, as if printed on the card.
    scene().timers.After(kCollectibleBehindCellsSeconds, [this] { collectibleObj->SetSiblingIndex(1); });
}

void Ticket::TappedOnCell(int index) {
    if (index < 1 || index > kCells) return;
    SoundManager::Instance().SoundButtonClick();
    // The mark appears at once for a wrong tap too, and the timer below takes it back.
    ShowDaubMark(index, true);
    const int number = currentNrs[index];
    if (IsCalled(number)) {
        CorrectCellTapped(index);
    } else {
        scene().timers.After(kWrongDaubSeconds, [this, index, number] {
            // Both conditions are tested again after the 1.1 seconds, since the number may have
            // been called or a booster may have daubed the cell in the meantime.
            if (!IsCalled(number) && doneCells[index] == 0) ShowDaubMark(index, false);
        });
    }
    CheckBingoCondition();
}

void Ticket::CorrectCellTapped(int index) {
    // A daubed cell is ignored, so it cannot be counted twice or run its item again. Whether the
    // number was called is not tested here: TappedOnCell does that, and forced daubs do without
    // it.
    if (index < 1 || index > kCells || doneCells[index] == 1) return;
    Cells[index]->interactable = false;
    // A daubed cell must leave the list, or a later booster could land where no tap can reach it.
    std::erase(availableBoosterSlots, index);
    doneCells[index] = 1;
    NumberText(index).textColor = kDaubedInk;  // also ends a hint's flicker colour
    GameConstan::tempNumbers += 1;
    if (brain.boosterBut) brain.boosterBut->CounterIncrease();
    // Runs last, because an instant win finishes the card from here and this daub must already be
    // recorded and counted.
    RunItemEffect(index);
}

void Ticket::CheckBingoCondition() {
    // This only lights the button up; the card is not finished until the button is pressed or an
    // instant win is daubed.
    if (tState != TState::Started || !BingoCondition()) return;
    bingoBut->SetVisible(true);
    bingoBut->animation = "BingoReady";
    bingoButGlow->SetVisible(true);
}

void Ticket::BingoButPressed() {
    // The condition is tested again at the press, so a visible button alone does not finish a
    // card.
    if (tState == TState::Started && BingoCondition()) ActualBingo();
}

void Ticket::ActualBingo() {
    // An instant win comes here without a completed pattern, so the state is the only test, and it
    // keeps a card from being claimed twice.
    if (tState != TState::Started) return;
    // Builds the overlay if this is its first use, since the lines below use finishedPref and
    // miniCollectible directly. The brain is then told while the card still counts as Started.
    FinishedPref();
    brain.BingoTicketNr(ticketNr);
    tState = TState::Finished;
    finishedPref->SetVisible(true);
    brain.CelebrateCard(element());
    SoundManager::Instance().SoundButtonBingo();
    bingoBut->SetVisible(false);
    bingoBut->animation = "BingoIdle";
    bingoButGlow->SetVisible(false);
    bingoBut->interactable = false;
    // An id of -1 means the card has no collectible. Otherwise collectibleObj exists, and its
    // picture moves onto the overlay, which covers the whole card.
    if (collectibleId != -1) {
        collectibleObj->SetVisible(false);
        miniCollectible->image = collectibleObj->image;
        miniCollectible->SetVisible(true);
    }
}

void Ticket::NewNumber(int value) {
    // The cells never change, so a card without the number needs no timer at all.
    const auto* at = std::find(currentNrs.begin() + 1, currentNrs.end(), value);
    // The search starts at index 1, as index 0 is not a cell; the distance from begin() is
    // therefore the cell number itself.
    if (at == currentNrs.end()) return;
    const int cell = static_cast<int>(at - currentNrs.begin());
    if (cell == kCentreCell) return;  // the free centre is never pointed out as missed
    scene().timers.After(kHintSeconds, [this, cell] { ShowNumberHint(cell); });
}

void Ticket::ShowNumberHint(int cell) {
    Element& number = NumberText(cell);
    // Five seconds have passed since the call, so the cell may be daubed or the card finished; the
    // text then only returns to its resting look and no arrow blinks.
    if (doneCells[cell] == 1 || tState != TState::Started) {
        number.animation = "IdleText";
        number.textColor = DaubMarkShown(cell) ? kDaubedInk : kNumberInk;
        return;
    }
    number.animation = "FlickerText";
    number.textColor = kHintInk;
    if (ticketNr >= 3)
        brain.BlinkArrowDown(true);
    else
        brain.BlinkArrowUp(true);
}

// ---- Boosters and items on cells ----

Element& Ticket::Chip(int cell) {
    if (!chips_[cell]) {
        Element& chip = Cells[cell]->Add("chip");
        chip.fill = Color{255, 255, 255, 235};
        chip.outline = ui::kGold;
        chip.outlineWidth = 2;
        chip.SetVisible(false);
        chips_[cell] = &chip;
        // Layout sizes only the chips that exist when it runs, so a new chip is placed here, after
        // it has been stored in chips_.
        LayoutItems(cell);
    }
    return *chips_[cell];
}

Element& Ticket::EventImage(int cell) {
    if (!eventImages_[cell]) {
        eventImages_[cell] = &Cells[cell]->Add("eventImage");
        eventImages_[cell]->SetVisible(false);
        LayoutItems(cell);
    }
    return *eventImages_[cell];
}

// The chip sits in the cell's top-right corner, the collected event item in its bottom-left,
// both clear of the number's digits (their ink spans about a third to two thirds of the cell's
// height); the free centre's star sits under its number.
void Ticket::LayoutItems(int cell) {
    // At c = 80 an item is 22.4 wide. The chip starts at x 55.2 and y 2.4, so it ends 2.4 short of
    // the right edge; the event image swaps the two coordinates. The star is centred, as 0.36 +
    // 0.28 / 2 = 0.5.
    const float c = cellSize_;
    if (Element* chip = chips_[cell]) {
        chip->rect = {c * kCornerItemAt, c * kCornerGap, c * kCornerItem, c * kCornerItem};
        chip->cornerRadius = c * kCornerItem / 2;
    }
    if (Element* image = eventImages_[cell])
        image->rect = {c * kCornerGap, c * kCornerItemAt, c * kCornerItem, c * kCornerItem};
    if (cell == kCentreCell)
        Cells[cell]->Find("freeMark")->rect = {c * 0.36f, c * 0.69f, c * 0.28f, c * 0.28f};
}

void Ticket::EstablishBooster(int boostId) {
    // Codes outside the booster range are ignored. Event items come in through EstablishEventItem
    // instead.
    if (boostId < item::kTreasure || boostId > item::kHighestBooster) return;
    const int daubs = ForcedDaubs(boostId);
    // A kind with no forced daubs waits on a cell as a chip until that cell is daubed; the others
    // daub their cells right away.
    if (daubs == 0) return SetBooster(boostId);
    for (int k = 0; k < daubs; ++k) SetForcedDaubBooster(boostId);
    // No tap follows a forced daub, so the button has to be checked here, once after all of them.
    CheckBingoCondition();
}

int Ticket::GenerateRandomCellIndexForBooster() {
    // The list must not be empty, which the callers test first. The draw picks a position, not a
    // cell: position 1 in 3, 8, 20 returns cell 8 and leaves 3 and 20, so no cell is handed out
    // twice.
    const int at = Platform().random->Draw(0, static_cast<int>(availableBoosterSlots.size()));
    const int cell = availableBoosterSlots[at];
    availableBoosterSlots.erase(availableBoosterSlots.begin() + at);
    return cell;
}

void Ticket::SetBooster(int boostId) {
    if (availableBoosterSlots.empty()) return;
    int cell = GenerateRandomCellIndexForBooster();
    while (boosterIdCells[cell] != item::kNone && !availableBoosterSlots.empty())
        cell = GenerateRandomCellIndexForBooster();
    // The loop also stops when the list runs out, so the last cell drawn may still be occupied;
    // its item is kept and the new booster is dropped.
    if (boosterIdCells[cell] != item::kNone) return;
    boosterIdCells[cell] = boostId;
    Element& chip = Chip(cell);
    chip.image = BoosterIcons()[boostId];
    chip.animation = "ChipIdle";
    chip.scale = 1;
    chip.opacity = 1;
    chip.SetVisible(true);
    PreStartMoveBoosterAnimation(cell, boostId);
}

void Ticket::SetForcedDaubBooster(int boostId) {
    if (availableBoosterSlots.empty()) return;
    const int cell = GenerateRandomCellIndexForBooster();
    // Set before CorrectCellTapped, whose RunItemEffect reads this code and returns early for
    // forced daubs. The daub counts like a tapped one, even if the number has not been called.
    boosterIdCells[cell] = boostId;
    ShowDaubMark(cell, true);
    CorrectCellTapped(cell);
    PreStartMoveBoosterAnimation(cell, boostId);
}

void Ticket::EstablishEventItem(int boostId) {
    if (availableBoosterSlots.empty()) return;
    const int cell = GenerateRandomCellIndexForBooster();
    boosterIdCells[cell] = boostId;
    Element& chip = Chip(cell);
    // The first symbol is the item waiting on the cell; RunItemEffect shows the second once it is
    // collected.
    chip.image = eventBonusItems.symbolsImgs[0];
    chip.animation.clear();
    chip.tint = specialColor;
    chip.fill = specialColor;
    chip.SetVisible(true);
}

void Ticket::PreStartMoveBoosterAnimation(int cellIndex, int boostId) {
    // The flight is only decoration: without a booster button the item is already in place and
    // nothing else is lost.
    if (!brain.boosterBut) return;
    const Element& cell = *Cells[cellIndex];
    const Vec2 at = cell.AbsolutePosition();
    // Half the cell's width and height are added because the absolute position is its corner,
    // while the target is placed at its middle.
    Element& target = brain.boosterBut->PlaceTarget({at.x + cell.rect.w / 2, at.y + cell.rect.h / 2});
    brain.boosterBut->MoveBoosteranim(target, {target.rect.x, target.rect.y}, boostId);
}

void Ticket::ChipDisappear(int cell) {
    Element* chip = chips_[cell];
    if (!chip) return;
    chip->animation = "DoneChipDisappear";
    scene().tweens.ScaleTo(*chip, 1.8f, kChipDisappearSeconds, Ease::OutQuad);
    TweenOptions hide;
    // Growing and fading run together for 0.3 seconds; the chip is hidden at the end so that it
    // does not linger as a transparent element.
    hide.onDone = [chip] { chip->SetVisible(false); };
    scene().tweens.FadeTo(*chip, 0, kChipDisappearSeconds, Ease::InQuad, hide);
}

void Ticket::PopPrize(int cell, const std::string& icon, const std::string& amount) {
    if (!brain.boosterBut) return;
    const Element& e = *Cells[cell];
    const Vec2 at = e.AbsolutePosition();
    brain.boosterBut->ShowPrize({at.x + e.rect.w / 2, at.y}, icon, amount);
}

void Ticket::RunItemEffect(int cell) {
    const int code = boosterIdCells[cell];
    // Forced daubs have done their work by daubing the cell, so they have no chip to remove and no
    // prize to give.
    if (code == item::kNone || ForcedDaubs(code) > 0) return;
    ChipDisappear(cell);
    Random& random = *Platform().random;
    switch (code) {
        case item::kTreasure:
            // The upper bounds are excluded: the draw gives 1, 2 or 3, and the prizes are 10 to 29
            // coins, 1 to 3 gems or 1 to 2 XP.
            switch (random.Draw(1, 4)) {
                case 1: {
                    const int coins = random.Draw(10, 30);
                    GameConstan::tempCoins += coins;
                    PopPrize(cell, "emoji:🪙", Plus(coins));
                    break;
                }
                case 2: {
                    const int gems = random.Draw(1, 4);
                    GameConstan::tempGems += gems;
                    PopPrize(cell, "emoji:💎", Plus(gems));
                    break;
                }
                default: {
                    const int xp = random.Draw(1, 3);
                    GameConstan::tempXp += xp;
                    PopPrize(cell, "emoji:✨", Plus(xp));
                    break;
                }
            }
            break;
        case item::kDoubleXp:
            // A flag and not a factor, so a second item of this kind in the same game changes
            // nothing; double coins work the same way.
            GameConstan::tempDoubleXp = true;
            PopPrize(cell, "emoji:✨", "×2");
            break;
        case item::kDoubleCoins:
            GameConstan::tempDoubleCoins = true;
            PopPrize(cell, "emoji:🪙", "×2");
            break;
        case item::kCoinBag: {
            const int coins = random.Draw(20, 50);
            GameConstan::tempCoins += coins;
            PopPrize(cell, "emoji:🪙", Plus(coins));
            break;
        }
        case item::kInstantWin:
            // Finishes the card whatever its pattern. The CheckBingoCondition that follows the tap
            // then finds it Finished and leaves the button hidden.
            ActualBingo();
            break;
        case item::kEvent:
            // Without an event flag set, no point is added and no image appears, though the chip
            // has already gone.
            if (const auto event = SeasonalEvents::FromFlags(brain.eventThanksgiving, brain.eventHalloween,
                                                             brain.eventChristmas, brain.eventSpring)) {
                SeasonalEvents::AddPoint(*event, SeasonalEvents::CurrentSeason(*event));
                Element& image = EventImage(cell);
                image.image = eventBonusItems.symbolsImgs[1];
                image.SetVisible(true);
            }
            break;
        default:
            break;
    }
}

void Ticket::VisualSkins(int skinId) {
    const ExtraSkins& skins = BoardSkins();
    // The id is clamped once, and each list below is indexed with the result instead of the raw
    // argument.
    const int skin = skins.Clamp(skinId);
    ticketBg->fill = skins.bigBgs[skin];
    for (int col = 0; col < 5; ++col) headerSquares[col]->fill = skins.Square(col, skin);
    // Remembered for an overlay that does not exist yet; one that does is recoloured on the next
    // line.
    skin_ = skin;
    if (finishedPref) finishedPref->fill = skins.finishBgColors[skin];
    for (int i = 1; i <= kCells; ++i)
        if (i != kCentreCell) Cells[i]->fill = skins.cells[skin];
}

}  // namespace dab
