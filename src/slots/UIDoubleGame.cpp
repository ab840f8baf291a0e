/*
 * Builds the double-or-nothing popup and runs its rounds. DoubleGame holds the deck, the pot and
 * the outcome, while this class turns them into cards, texts, sounds and delays. Show() starts a
 * game; a guess goes through ShowResult(), which either deals again after a pause or reports the
 * coin change through onEnd_ and hides the popup. InShowResult locks the buttons while a turned
 * card is on show.
 */
#include "slots/UIDoubleGame.h"

#include <string>

#include "platform/Services.h"
#include "shell/Ui.h"
#include "slots/SlotPopup.h"
#include "slots/TavNumber.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr Color kRed{214, 40, 56, 255}, kBlack{28, 24, 40, 255}, kCardFace{250, 248, 240, 255};
constexpr Color kCardBack{120, 40, 160, 255};
const char* const kNumbers[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
// Indexed by SuitOf() and by the value passed to GuessSuit(), so this order, that of kSuitNames
// and the suit enum must agree.
const char* const kSuits[] = {"♣", "♥", "♠", "♦"};
const char* const kSuitNames[] = {"clover", "heart", "spade", "diamond"};

}  // namespace

// The button callbacks capture this, so the object must stay at its address for as long as the
// elements can be clicked.
UIDoubleGame::UIDoubleGame(Scene& scene, Element& parent, TavAudioManager& audio,
                           std::function<void(double)> onEnd)
    : scene_(scene), audio_(audio), onEnd_(std::move(onEnd)) {
    // Dialog receives the backdrop, not the panel, so toggling its visibility shows or hides the
    // whole popup.
    Element& panel = SlotPopup(parent, "doubleGame", {260, 120, 1400, 840}, Dialog);
    Title = &ui::Label(panel, "Title", {0, 30, 1400, 80}, "", 56, ui::kGold, true);
    Element& row = panel.Add("CardsRight", {140, 150, 1120, 200});
    for (int i = 0; i < DoubleGame::kPreviousCards; ++i) {
        CardsRight[i] = &ui::Panel(row, std::to_string(i), {i * 150.0f, 20, 120, 170}, kCardFace, 14);
        CardsRight[i]->fontSize = 54;
        CardsRight[i]->bold = true;
    }
    CardCenter = &ui::Panel(row, "CardCenter", {880, 0, 160, 220}, kCardBack, 18);
    CardCenter->fontSize = 72;
    CardCenter->bold = true;
    CardCenter->outline = ui::kGold;
    CardCenter->outlineWidth = 4;
    Element& buttons = panel.Add("Buttons", {0, 400, 1400, 420});
    DoubleText = &ui::Label(buttons, "DoubleText", {60, 0, 600, 90}, "", 36, ui::kWhite);
    ui::Button(
        buttons, "red", {60, 100, 290, 100}, TextKey{"UI.Slots.Red"}, kRed, [this] { OnButtonDouble(0); },
        44);
    ui::Button(
        buttons, "black", {370, 100, 290, 100}, TextKey{"UI.Slots.Black"}, kBlack,
        [this] { OnButtonDouble(1); }, 44);
    QuadText = &ui::Label(buttons, "QuadText", {740, 0, 600, 90}, "", 36, ui::kWhite);
    for (int s = 0; s < 4; ++s) {
        // Odd indices are the red suits, 1 for hearts and 3 for diamonds.
        Element& b = ui::Button(
            buttons, kSuitNames[s], {740 + s * 152.0f, 100, 140, 100}, kSuits[s], s % 2 ? kRed : kBlack,
            [this, s] { OnButtonQuad(s); }, 60);
        b.outline = ui::kWhite;
        b.outlineWidth = 2;
    }
    ui::Button(
        buttons, "take", {500, 260, 400, 100}, TextKey{"UI.Slots.Take"}, ui::kGreen,
        [this] { OnButtonTake(); }, 44);
}

void UIDoubleGame::ShowCard(Element& card, int number, bool faceUp) {
    card.fill = faceUp ? kCardFace : kCardBack;
    card.text =
        faceUp ? std::string(kNumbers[NumberOf(number)]) + kSuits[static_cast<int>(SuitOf(number))] : "?";
    card.textColor = faceUp ? (IsRed(number) ? kRed : kBlack) : ui::kGold;
}

// Deals before the popup turns visible, so the cards of the previous game never show.
void UIDoubleGame::Show(double coin) {
    game.Show(coin, GameConstan::GetCoin());
    InShowResult = false;
    Deal();
    Dialog->SetVisible(true);
}

void UIDoubleGame::Deal() {
    // Shows the cards just before the current one, oldest on the left: with five slots and
    // CardIndexInDeck at 8, Deck[3] to Deck[7]. The index must be at least kPreviousCards.
    for (int i = 0; i < DoubleGame::kPreviousCards; ++i)
        ShowCard(*CardsRight[i], game.Deck[game.CardIndexInDeck - DoubleGame::kPreviousCards + i], true);
    ShowCard(*CardCenter, game.CenterCard(), false);
    UpdateText();
}

// Shows the pot and what either guess would make of it: 50 offers 100 for the colour and 200 for
// the suit. Has to run again whenever CoinWins changes.
void UIDoubleGame::UpdateText() {
    SetTextKey(*Title, "UI.Slots.DoubleTitle", {TavNumber::Format(game.CoinWins)});
    SetTextKey(*DoubleText, "UI.Slots.DoubleTo", {TavNumber::Format(2 * game.CoinWins)});
    SetTextKey(*QuadText, "UI.Slots.QuadrupleTo", {TavNumber::Format(4 * game.CoinWins)});
}

void UIDoubleGame::OnButtonDouble(int value) {
    if (InShowResult) return;
    audio_.PlayClick();
    ShowResult(game.GuessColour(value));
}

void UIDoubleGame::OnButtonQuad(int value) {
    if (InShowResult) return;
    audio_.PlayClick();
    ShowResult(game.GuessSuit(value));
}

// Expects the guess to be already settled in game. An ignored guess leaves the popup open for
// another; Won goes on to a new deal, and any other outcome ends the game, with the win sound
// unless it is Lost.
void UIDoubleGame::ShowResult(DoubleGame::Outcome outcome) {
    if (outcome == DoubleGame::Outcome::Ignored) return;
    InShowResult = true;
    // After a win the game has moved on to the next card, so the guessed one lies one place back;
    // CenterCard() would give away the card to come.
    const int shown =
        outcome == DoubleGame::Outcome::Won ? game.Deck[game.CardIndexInDeck - 1] : game.CenterCard();
    ShowCard(*CardCenter, shown, true);
    if (outcome != DoubleGame::Outcome::Lost) audio_.PlayWin();
    UpdateText();
    if (outcome == DoubleGame::Outcome::Won) {
        // The lock holds until the new cards are dealt, so a quick second click cannot guess at a
        // card still face up. The popup must outlive this timer.
        scene_.timers.After(kFlipShow, [this] {
            Deal();
            InShowResult = false;
        });
        return;
    }
    // The coins are reported at once and only the hiding waits. InShowResult stays set meanwhile,
    // so the take button cannot report the same game again.
    onEnd_(game.Delta());
    scene_.timers.After(kHideDelay, [this] { Hide(); });
}

// Ends the game with the pot as it stands and without turning the card, so the popup closes with
// no delay.
void UIDoubleGame::OnButtonTake() {
    if (InShowResult) return;
    audio_.PlayClick();
    onEnd_(game.Take());
    Hide();
}

void UIDoubleGame::Hide() {
    InShowResult = false;
    Dialog->SetVisible(false);
}

}  // namespace dab
