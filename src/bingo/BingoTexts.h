// The interface texts of the bingo scene by localisation key, in English. The language table
// adopts these keys; until it exists the scene shows the English text.
#pragma once

#include <string>
#include <string_view>

namespace dab {

// The text of key; the key itself when it is unknown.
std::string BingoText(std::string_view key);

}  // namespace dab
