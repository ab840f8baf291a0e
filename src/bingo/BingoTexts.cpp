#include "bingo/BingoTexts.h"

#include <array>
#include <utility>

namespace dab {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kEnglish{{
    {"UI.Tag.Cards2", "Cards"},
    {"UI.Tag.ComputerOpponents", "Your opponents are computer players, not people."},
    {"UI.Tag.ChooseCards", "Choose your cards"},
    {"UI.Tag.Play", "PLAY"},
    {"UI.Tag.StartsIn", "Starts in"},
    {"UI.Tag.EndsIn", "Game ends in"},
    {"UI.Tag.Called", "CALLED"},
    {"UI.Tag.Ranking", "RANKING"},
    {"UI.Tag.BingosLeft", "Bingos left"},
    {"UI.Tag.GameOver", "Game over"},
    {"UI.Tag.Claim", "CLAIM"},
    {"UI.Tag.Map", "Map"},
}};

}  // namespace

std::string BingoText(std::string_view key) {
    for (const auto& [k, text] : kEnglish)
        if (k == key) return std::string(text);
    return std::string(key);
}

}  // namespace dab
