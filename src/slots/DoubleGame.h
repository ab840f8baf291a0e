// The double-or-nothing card game's rules: a shuffled deck of 52, a face-down card to guess by
// colour (x2) or by suit (x4), up to five wins in a row, and the pot kept within what the
// player's coins can hold.
#pragma once

#include <vector>

namespace dab {

enum class CardType { Clover = 0, Heart = 1, Spade = 2, Diamond = 3 };

inline CardType SuitOf(int card) { return static_cast<CardType>(card / 13); }
inline int NumberOf(int card) { return card % 13; }
inline bool IsRed(int card) { return SuitOf(card) == CardType::Heart || SuitOf(card) == CardType::Diamond; }

class DoubleGame {
  public:
    static constexpr int SelectCountMax = 5;
    static constexpr int kPreviousCards = 5;  // the row of cards dealt before the one to guess

    enum class Outcome { Ignored, Won, Lost, Finished };

    // Puts coin at stake with the player holding coinsHeld (the win already paid in); shuffles
    // with the platform generator and deals. REQUIRES: Platform().random is set.
    void Show(double coin, int coinsHeld);
    // value 0 red, 1 black: plays for x2.
    Outcome GuessColour(int value);
    // value: the CardType guessed: plays for x4.
    Outcome GuessSuit(int value);
    // Ends the game keeping the pot; returns the change to the coins (CoinWins - CoinStart), or 0
    // when the game had already ended.
    double Take();

    int CenterCard() const { return Deck[CardIndexInDeck]; }
    bool Over() const { return over_; }
    // The change to the coins when the game ended (won, lost or taken).
    double Delta() const { return CoinWins - CoinStart; }

    std::vector<int> Deck;  // card numbers 0 to 51: suit c / 13, number c % 13
    int CardIndexInDeck = 0;
    int SelectCount = 0;
    double CoinStart = 0;
    double CoinWins = 0;

  private:
    Outcome Resolve(bool success, double multiplier);

    double potCap_ = 0;
    bool over_ = true;
};

}  // namespace dab
