// Progression through the headless script: achievements fed by real games in the bingo scene,
// kept across scene changes and restarts.
#include <gtest/gtest.h>

#include "HeadlessGame.h"

namespace dab::testing {
namespace {

float Progress(HeadlessGame& game, const std::string& id) {
    const auto answer = game.Run("prefs get _Achievement_" + id);
    return answer["has"].get<bool>() ? answer["float"].get<float>() : 0.0f;
}

// Plays one game at the latest location without daubing, to its result screen's claim.
void PlayOneGame(HeadlessGame& game) {
    game.Run("scene 2");
    game.Run("wait 0.05");
    // The location's card starts its game by itself after 1.5 s; the scene change takes 1.6 s.
    ASSERT_TRUE(game.Run("tap mapScreen/stageScrollRect/grid/locations/1").contains("ok"));
    game.Run("wait 3.5");
    ASSERT_TRUE(game.Run("tap preGameMenu/setupPanel/NewPlayBut").contains("ok"));
    for (int i = 0; i < 600 && game.Run("tap finishPopup/otherObj/butClaim").contains("error"); ++i)
        game.Run("wait 1");
    game.Run("wait 10");
}

TEST(Achievements, GamesInTheBingoSceneFeedTheCardAchievementsAcrossScenesAndRestarts) {
    HeadlessGame game;
    const auto cards = [&] { return game.Run("state")["totalTickets"].get<int>(); };
    PlayOneGame(game);
    ASSERT_GT(cards(), 0);
    EXPECT_FLOAT_EQ(Progress(game, "13"), cards());
    PlayOneGame(game);
    EXPECT_FLOAT_EQ(Progress(game, "13"), cards());
    game.Restart();
    PlayOneGame(game);
    EXPECT_FLOAT_EQ(Progress(game, "13"), cards());
    EXPECT_GT(cards(), 2);
}

}  // namespace
}  // namespace dab::testing
