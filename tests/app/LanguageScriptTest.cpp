// The language through the headless script: the start follows the system or the stored pick,
// a change shows at once on screen, and no screen shows a key instead of its text.
#include <gtest/gtest.h>

#include "HeadlessGame.h"
#include "settings/LanguageInit.h"

namespace dab::testing {
namespace {

Device SystemIn(const char* language) {
    Device device;
    device.systemLanguage = language;
    return device;
}

std::map<std::string, nlohmann::json> ElementsByPath(HeadlessGame& game, const std::string& under = "") {
    std::map<std::string, nlohmann::json> out;
    const nlohmann::json answer = game.Run("ui " + under);
    for (const auto& e : answer["elements"]) out[e["path"].get<std::string>()] = e;
    return out;
}

TEST(LanguageScript, AChangeOfLanguageShowsAtOnceOnScreenAndIsKept) {
    HeadlessGame game(1, SystemIn("French"));
    EXPECT_EQ(game.Run("language")["language"], "French");
    game.Run("scene 3");
    const std::string play = "preGameMenu/setupPanel/NewPlayBut";
    const std::string cards = "preGameMenu/setupPanel/textNrCards";
    EXPECT_EQ(ElementsByPath(game)[play]["text"], "JOUER");
    EXPECT_EQ(ElementsByPath(game)[cards]["text"], "2 cartes");

    EXPECT_EQ(game.Run("language Japanese")["language"], "Japanese");
    auto shown = ElementsByPath(game);
    EXPECT_EQ(shown[play]["text"], "プレイ");
    EXPECT_EQ(shown[play]["key"], "UI.Tag.Play");
    EXPECT_EQ(shown[cards]["text"], "2枚");
    EXPECT_EQ(shown["preGameMenu/setupPanel/title"]["text"], "陽だまりの港");
    game.Run("tap preGameMenu/setupPanel/NewPlusCards");
    EXPECT_EQ(ElementsByPath(game)[cards]["text"], "3枚") << "a later change of the count keeps the language";

    game.Restart();
    EXPECT_EQ(game.Run("language")["language"], "Japanese") << "the pick outlives the system language";
    EXPECT_EQ(game.Run("prefs get _Language")["string"], "Japanese");
}

// Every screen the game has so far, in every language: each keyed text has a text of its own.
TEST(LanguageScript, NoScreenShowsAKeyInAnyLanguage) {
    HeadlessGame game;
    for (std::string_view language : kGameLanguages) {
        game.Run("language " + std::string(language));
        for (const char* scene :
             {"scene 0", "scene 1", "scene 2", "scene 3", "scene 6", "scene 7", "scene 8"}) {
            game.Run(scene);
            const auto shown = ElementsByPath(game);
            EXPECT_GE(shown.size(), 3u) << scene;
            for (const auto& [path, e] : shown) {
                if (!e.contains("key")) continue;
                EXPECT_NE(e["text"], e["key"]) << language << " " << path;
            }
        }
    }
}

}  // namespace
}  // namespace dab::testing
