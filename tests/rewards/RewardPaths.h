// Where the rewards' windows sit in the map's element tree.
#pragma once

#include <string>

namespace dab::testing {

inline const std::string kCupcake = "rewards/cupcakes/window/";
inline const std::string kCalendar = "rewards/dailyRewards/window/";
inline const std::string kLoyalty = "rewards/loyalityPrizes/window/";

}  // namespace dab::testing
