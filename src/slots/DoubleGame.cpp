#include "slots/DoubleGame.h"

#include <algorithm>
#include <climits>
#include <numeric>

#include "platform/Random.h"
#include "platform/Services.h"

namespace dab {
namespace {

// The platform generator as a standard bit generator, so std::shuffle draws from the one seed.
struct PlatformBits {
    using result_type = unsigned;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return (1U << 30) - 1; }
    result_type operator()() const { return static_cast<result_type>(Platform().random->Draw(0, 1 << 30)); }
};

}  // namespace

void DoubleGame::Show(double coin, int coinsHeld) {
    CoinStart = CoinWins = coin;
    // The coins after the game are coinsHeld + CoinWins - CoinStart; they must stay an int.
    potCap_ = static_cast<double>(INT_MAX) - coinsHeld + coin;
    SelectCount = 0;
    Deck.resize(52);
    std::iota(Deck.begin(), Deck.end(), 0);
    std::shuffle(Deck.begin(), Deck.end(), PlatformBits{});
    CardIndexInDeck = kPreviousCards;
    over_ = false;
}

DoubleGame::Outcome DoubleGame::GuessColour(int value) {
    if (over_) return Outcome::Ignored;
    return Resolve(IsRed(CenterCard()) == (value == 0), 2);
}

DoubleGame::Outcome DoubleGame::GuessSuit(int value) {
    if (over_) return Outcome::Ignored;
    return Resolve(static_cast<int>(SuitOf(CenterCard())) == value, 4);
}

DoubleGame::Outcome DoubleGame::Resolve(bool success, double multiplier) {
    ++SelectCount;
    if (!success) {
        CoinWins = 0;
        over_ = true;
        return Outcome::Lost;
    }
    CoinWins = std::min(CoinWins * multiplier, potCap_);
    if (SelectCount >= SelectCountMax) {
        over_ = true;
        return Outcome::Finished;
    }
    ++CardIndexInDeck;  // the guessed card joins the row; the next one is dealt face down
    return Outcome::Won;
}

double DoubleGame::Take() {
    if (over_) return 0;  // a finished game was settled when it ended
    over_ = true;
    return Delta();
}

}  // namespace dab
