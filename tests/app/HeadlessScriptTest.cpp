/*
 * Drives whole game sessions with text commands and checks the JSON answers: first-run values,
 * restarts, bad commands, stored prefs, sounds, moving between scenes and the clock. Each test
 * builds its own HeadlessGame on a temporary directory, so nothing carries over between tests,
 * while Restart opens a new session on the same data. Commands that look at or tap the screen need
 * a loaded scene, so most tests start with "scene 2". Animations and scene changes take game time,
 * which the tests pass with "wait" before they look at the result.
 */
#include <gtest/gtest.h>

#include "HeadlessGame.h"

namespace dab::testing {
namespace {

TEST(FirstStart, MapShowsTheFirstRunValuesWithTheReconciledBoosterTotal) {
    HeadlessGame game;
    ASSERT_EQ(game.Run("scene 2")["name"], "Map");
    const auto state = game.Run("state");
    EXPECT_EQ(state["GetCoin"], 5000);
    EXPECT_EQ(state["GetGem"], 100);
    EXPECT_EQ(state["GetBoostersNr"], 88);  // 75 stored at first run, then brought to the sum
    EXPECT_EQ(state["GetCurrent_Lvl"], 1);
    EXPECT_EQ(state["currentLvl"], 1);
    EXPECT_EQ(state["unlockedLocation"][0], true);
    EXPECT_EQ(state["unlockedLocation"][1], true);
    EXPECT_EQ(state["unlockedLocation"][2], false);
    EXPECT_TRUE(state["username"].get<std::string>().starts_with("Player_"));

    game.Run("wait 2");  // the counters count up to their values
    const auto ui = game.Run("ui topBar");
    std::map<std::string, std::string> texts;
    // Elements without text are skipped. A path missing from the answer later reads as an empty
    // string from the map and fails its comparison.
    for (const auto& e : ui["elements"])
        if (e.contains("text")) texts[e["path"]] = e["text"];
    EXPECT_EQ(texts["topBar/coinTxtBox/coinTxt"], "5,000");
    EXPECT_EQ(texts["topBar/bingoCoinTxtBox/bingoCoinTxt"], "100");
    EXPECT_EQ(texts["topBar/boosterTxtBox/boosterTxt"], "88");
    EXPECT_EQ(texts["topBar/lvlBadge/lvlTxt"], "1");
    EXPECT_EQ(texts["topBar/xpTrack/xpTxt"], "0");
    for (const auto& e : ui["elements"]) {
        if (e["path"] == "topBar/xpTrack/xpBar") {
            EXPECT_EQ(e["fill"], 0.0) << "experience 0 shows an empty bar";
        }
    }

    for (const char* key : {"InitialValues", "Vibration", "Voice"})
        EXPECT_EQ(game.Run(std::string("prefs get ") + key)["int"], 1) << key;
    EXPECT_EQ(game.Run("prefs get MusicType")["int"], 2);
    EXPECT_EQ(game.Run("prefs get version")["int"], 2035);
}

TEST(FirstStart, ARestartKeepsWhatThePlayerHasAndNeverRewritesTheFirstRunValues) {
    HeadlessGame game;
    game.Run("scene 2");
    const std::string name = game.Run("state")["username"];
    // 123 and 7 differ from the first-run 5000 and 100, so writing those values again would be
    // noticed. Restart also uses another seed, so a newly generated name would be likely to differ
    // from the kept one.
    game.Run("prefs set-int PlayerCoins 123");
    game.Run("prefs set-int PlayerGems1 7");
    game.Restart();
    game.Run("scene 2");
    const auto state = game.Run("state");
    EXPECT_EQ(state["GetCoin"], 123);
    EXPECT_EQ(state["GetGem"], 7);
    EXPECT_EQ(state["username"], name);
}

TEST(HeadlessScript, BadCommandsAnswerAnErrorAndTheScriptGoesOn) {
    HeadlessGame game;
    // These run before any scene is loaded, which the "no scene loaded" rows depend on. 9999999999
    // lies above the 32-bit limit of 2147483647, so it must be refused rather than cut down. Each
    // text is only a part of the full message.
    const std::pair<const char*, const char*> cases[] = {
        {"bogus", "unknown command"},
        {"scene 42", "unknown scene"},
        {"tap topBar", "no scene loaded"},
        {"ui", "no scene loaded"},
        {"wait -1", "wait needs seconds"},
        {"wait soon", "wait needs seconds"},
        {"prefs set-int K 9999999999", "32-bit integer"},
        {"prefs set-float K nan", "needs a number"},
        {"prefs frob K", "unknown prefs verb"},
        {"prefs get", "needs a key"},
        {"key", "needs a name"},
    };
    for (const auto& [command, error] : cases) {
        const auto answer = game.Run(command);
        ASSERT_TRUE(answer.contains("error")) << command;
        EXPECT_NE(answer["error"].get<std::string>().find(error), std::string::npos)
            << command << ": " << answer;
    }
    // With a scene loaded, tap can tell its other two failures apart: a path that does not exist
    // and an element that exists but takes no taps.
    game.Run("scene 2");
    EXPECT_NE(game.Run("tap topBar/nowhere")["error"].get<std::string>().find("no element"),
              std::string::npos);
    EXPECT_NE(game.Run("tap topBar/nameTxt")["error"].get<std::string>().find("cannot be tapped"),
              std::string::npos);
    // A normal answer with untouched coins shows that none of the errors ended or changed the
    // session.
    EXPECT_EQ(game.Run("state")["GetCoin"], 5000);
}

TEST(HeadlessScript, PrefsCommandsRoundTripEveryType) {
    HeadlessGame game;
    EXPECT_EQ(game.Run("prefs get Missing")["has"], false);
    game.Run("prefs set-int A -12");
    // 0.25 is exact in binary, so it can be compared without a tolerance after the round trip.
    game.Run("prefs set-float B 0.25");
    // The value is the rest of the line, space included.
    game.Run("prefs set-string C hello world");
    EXPECT_EQ(game.Run("prefs get A")["int"], -12);
    EXPECT_EQ(game.Run("prefs get B")["float"], 0.25);
    EXPECT_EQ(game.Run("prefs get C")["string"], "hello world");
    EXPECT_EQ(game.Run("prefs get C")["int"], 0);  // another type reads as the default
    game.Run("prefs del A");
    EXPECT_EQ(game.Run("prefs get A")["has"], false);
}

TEST(HeadlessScript, SoundsReportsTheMapMusicAndTheVolumeKeys) {
    HeadlessGame game;
    game.Run("prefs set-int StartupCustomizationFinished 1");  // no name field takes the keys
    game.Run("scene 2");
    game.Run("wait 0.1");
    const auto music = game.Run("sounds");
    // This first call also takes the music start out of the report, so the click after the key
    // press stands alone in the next one.
    ASSERT_EQ(music.size(), 1u) << music;
    EXPECT_EQ(music[0]["player"], "music");
    EXPECT_TRUE(music[0]["cue"].get<std::string>().starts_with("Music/"));
    EXPECT_EQ(music[0]["volume"], 0.5);  // no stored music volume yet
    game.Run("key Up");
    const auto click = game.Run("sounds");
    ASSERT_EQ(click.size(), 1u) << click;
    EXPECT_EQ(click[0]["cue"], "sound_button_click");
    // 0.6 has no exact float form, and read as a double it is off by about 0.00000002, hence the
    // tolerance.
    EXPECT_NEAR(game.Run("prefs get SoundVolume")["float"].get<double>(), 0.6, 1e-6);
    EXPECT_EQ(game.Run("sounds").size(), 0u);  // each call reports what is new
}

TEST(FirstStart, ALocationLeadsToItsSetupAndTheMapButtonBack) {
    HeadlessGame game;
    game.Run("scene 2");
    // Location 1 is one of the two that a new player has unlocked, so its card can be tapped
    // without any preparation.
    ASSERT_TRUE(game.Run("tap mapScreen/stageScrollRect/grid/locations/1").contains("ok"));
    game.Run("wait 3.2");  // the card starts it after 1.5 s: the loading overlay, then the load
    EXPECT_EQ(game.Run("state")["openedLocation"], 1);
    const auto setup = game.Run("ui preGameMenu/setupPanel/title");
    ASSERT_EQ(setup["elements"].size(), 1u) << setup;
    EXPECT_FALSE(setup["elements"][0]["text"].get<std::string>().empty());
    ASSERT_TRUE(game.Run("tap preGameMenu/bottomBar/GoToMapScreen").contains("ok"));
    game.Run("wait 1.7");
    // The map's own scroll area answers again only once the map is back, so the missing error
    // proves the return.
    EXPECT_FALSE(game.Run("ui mapScreen/stageScrollRect").contains("error"));
}

TEST(HeadlessScript, WaitMovesTheVirtualClock) {
    HeadlessGame game;
    game.Run("scene 2");
    // Waiting 0 seconds reads the clock without moving it. The hour that follows passes in virtual
    // time, and the tolerance leaves room for rounding.
    const double before = game.Run("wait 0")["time"];
    EXPECT_NEAR(game.Run("wait 3600")["time"].get<double>() - before, 3600, 1e-3);
}

}  // namespace
}  // namespace dab::testing
