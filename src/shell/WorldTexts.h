// The texts of the start-up, main menu and map screens by localisation key, in English, with
// "{0}", "{1}" places for the values the screen fills in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dab {

// The text of key with its places filled from args; the key itself when it is unknown.
std::string WorldText(std::string_view key, const std::vector<std::string>& args = {});

}  // namespace dab
