// Builds the leaderboards screen (its two windows with their tabs, the rows, the notices and the
// login reward's place) and the weekly prize popup, and the ScoreManager and RankingPrize that run
// them.
#pragma once

#include <functional>

#include "online/RankingPrize.h"
#include "online/ScoreManager.h"

namespace dab {

// panel: the screen's element (built on, not made); openLoginPopup: the account screen's login
// popup, for the log-in notice and the log-in-with-e-mail button.
ScoreManager& BuildLeaderboardScreen(Scene& scene, Element& panel, std::function<void()> openLoginPopup);

// The weekly prize popup over the whole screen, under parent, hidden.
RankingPrize& BuildRankingPrize(Scene& scene, Element& parent);

}  // namespace dab
