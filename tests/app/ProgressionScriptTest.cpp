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

TEST(Achievements, TheMapAnnouncesAFinishedOneAndItsRowPaysOnce) {
    HeadlessGame game;
    game.Run("scene 2");
    EXPECT_TRUE(game.Run("ui mapScreen/achievementsBut/notificationSign").contains("hidden"));
    game.Run("prefs set-float _Achievement_13 10");
    game.Run("prefs set-int StartupCustomizationFinished 1");  // the first-run panel would come first
    game.Run("scene 2");
    const std::string row = "achievements/actualAchievePop/window/scrollRect/buttonsHolder/12/";
    const auto title = game.Run("ui achievements/popupNewAchievement/window/achievementTitle");
    ASSERT_EQ(title["elements"].size(), 1u) << title;
    EXPECT_EQ(title["elements"][0]["text"], "10 cards");
    ASSERT_TRUE(game.Run("tap achievements/popupNewAchievement/window/openBut").contains("ok"));
    EXPECT_EQ(game.Run("ui " + row + "progressText")["elements"][0]["text"], "10 / 10");
    const int coins = game.Run("state")["GetCoin"];
    ASSERT_TRUE(game.Run("tap " + row + "butClaim").contains("ok"));
    EXPECT_TRUE(game.Run("tap " + row + "butClaim").contains("error")) << "a second claim pays nothing";
    EXPECT_EQ(game.Run("state")["GetCoin"], coins + 300);
    EXPECT_TRUE(game.Run("ui mapScreen/achievementsBut/notificationSign").contains("hidden"));
    // A row short of its target offers no claim.
    EXPECT_TRUE(game.Run("tap achievements/actualAchievePop/window/scrollRect/buttonsHolder/13/butClaim")
                    .contains("error"));
}

// Every row's title and description comes from the language table, in each language: a key the
// table lacks would show as the key itself.
TEST(Achievements, EveryRowReadsItsTextsFromTheLanguageTable) {
    HeadlessGame game;
    game.Run("prefs set-int StartupCustomizationFinished 1");
    game.Run("scene 2");
    game.Run("tap mapScreen/achievementsBut");
    for (const char* language : {"English", "German", "Japanese"}) {
        game.Run(std::string("language ") + language);
        const auto rows = game.Run("ui achievements/actualAchievePop/window/scrollRect/buttonsHolder");
        int texts = 0;
        for (const auto& e : rows["elements"]) {
            const std::string path = e["path"];
            if (!path.ends_with("/title") && !path.ends_with("/description")) continue;
            ++texts;
            EXPECT_FALSE(e["text"].get<std::string>().starts_with("UI."))
                << language << " " << path << ": " << e;
        }
        EXPECT_GT(texts, 10) << language;
    }
    const auto first = game.Run("ui achievements/actualAchievePop/window/scrollRect/buttonsHolder/0/title");
    EXPECT_EQ(first["elements"][0]["text"], "ビンゴ 1 回");
}

}  // namespace
}  // namespace dab::testing
