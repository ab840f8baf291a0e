/*
 * Looks up the bingo scene's English texts by localisation key in one fixed table, and hands each
 * result back as a string of its own.
 */
#include "bingo/BingoTexts.h"

#include <array>
#include <utility>

namespace dab {
namespace {

// The size must be kept in step with the entries: an extra one does not compile, and a missing one
// leaves an empty pair at the end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kEnglish{{
    {"UI.Tag.Cards2", "Cards"},
    {"UI.Tag.Card", "Card"},
    {"UI.Tag.ComputerOpponents", "Your opponents are computer players, not people."},
    {"UI.Tag.ChooseCards", "Choose your cards"},
    {"UI.Tag.Play", "PLAY"},
    {"UI.Tag.StartsIn", "Starts in"},
    {"UI.Tag.EndsIn", "Game ends in"},
    {"UI.Tag.Called", "CALLED"},
    {"UI.Tag.Ranking", "RANKING"},
    {"UI.Tag.BingosLeft", "Bingos left"},
    {"UI.Tag.Map", "Map"},
    {"UI.Tag.Boost", "BOOST"},
    {"UI.Tag.Ready", "READY!"},
    {"UI.Tag.SpacebarFires", "Press SPACE"},
    {"UI.Tag.Ok", "OK"},
    {"UI.Tutorial.HowToPlayTitle", "How to play"},
    {"UI.Tutorial.HowToPlay",
     "Tap the called numbers on your cards. Complete a row, a column, a diagonal or the four corners, then "
     "press BINGO!"},
    {"UI.Tutorial.BoosterTitle", "Booster ready!"},
    {"UI.Tutorial.Booster", "Every daub charges the booster. Tap it to fire it on all your cards."},
}};

}  // namespace

std::string BingoText(std::string_view key) {
    // Scans from the top and the first match wins, so a second entry with the same key would never
    // be reached.
    for (const auto& [k, text] : kEnglish)
        if (k == key) return std::string(text);
    // For example "UI.Tag.BackToMap" is not in the table and comes back unchanged.
    return std::string(key);
}

}  // namespace dab
