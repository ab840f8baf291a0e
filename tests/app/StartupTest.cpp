// The start-up path as a player meets it: the loader with its percentage, the main menu with the
// consent popup by the build's rule, then the map, every change through the loading overlay.
#include <gtest/gtest.h>

#include "HeadlessGame.h"
#include "platform/Services.h"
#include "shell/PrivacyPolicy.h"
#include "state/GameConstan.h"

namespace dab::testing {
namespace {

// The loader's text is read before each frame runs, so the first sample is the state at time zero.
// The samples end when the text reads <hidden>, and the last one is therefore the percentage shown
// just before the menu took over.
TEST(Startup, TheLoaderCountsUpAndHandsOverToTheMainMenuThenPlayGoesToTheMapThroughTheOverlay) {
    HeadlessGame game;
    ASSERT_EQ(game.Run("scene 0")["name"], "Loader");
    std::vector<int> percentages;
    // Twenty frames of 0.016 s, 0.32 s in all, bound the loop should the loader never give way.
    for (int frame = 0; frame < 20; ++frame) {
        const std::string text = game.Text("loader/percentageText");
        if (text == "<hidden>") break;  // the main menu took over
        ASSERT_TRUE(text.starts_with("Loading: ") && text.ends_with("%")) << text;
        // "Loading: " is nine characters long, so the number starts at index 9, and stoi stops at
        // the percent sign: "Loading: 80%" gives 80.
        percentages.push_back(std::stoi(text.substr(9)));
        game.Run("wait 0.016");  // one frame
    }
    ASSERT_FALSE(percentages.empty());
    EXPECT_EQ(percentages.front(), 0) << "the first frame shows 0";
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
    EXPECT_GE(percentages.back(), 80) << "the menu shows once the load is at least 80 % made";
    EXPECT_LT(percentages.back(), 100) << "it need not reach 100 first";
    EXPECT_EQ(game.Text("title"), "Dabbleton Bingo");
    EXPECT_EQ(game.Text("versionNr"), "v.2035");

    game.Run("tap playBut");
    game.Run("tap playBut");  // a second press while the overlay shows loads nothing more
    EXPECT_TRUE(game.Shown("LoadingOverlay"));
    // The two waits add up to 1.7 s and so bracket the change at 1.6 s from both sides.
    game.Run("wait 1.5");
    EXPECT_EQ(game.Text("title"), "Dabbleton Bingo") << "still the menu before 1.6 s";
    game.Run("wait 0.2");
    EXPECT_TRUE(game.Shown("mapScreen"));
    const auto sounds = game.Run("sounds");
    EXPECT_EQ(
        std::count_if(sounds.begin(), sounds.end(), [](auto& s) { return s["cue"] == "sound_button_click"; }),
        1);
}

TEST(Startup, OnTheMacBuildTheConsentPopupWaitsForTheFirstLoadThenShowsUntilAccepted) {
    HeadlessGame game;
    GameConstan::buildType = BuildType::Mac;
    game.Run("scene 1");
    game.Run("wait 0.1");
    EXPECT_FALSE(game.Shown("privacyPolicy/popup")) << "no DeviceOS before the map's first load";
    game.Run("scene 2");  // the map's load writes DeviceOS
    game.Run("scene 1");
    game.Run("wait 0.1");
    ASSERT_TRUE(game.Shown("privacyPolicy/popup"));
    game.Run("tap privacyPolicy/popup/window/privacyPolicyBut");
    game.Run("tap privacyPolicy/popup/window/termsOfUseBut");
    // The list is compared in order, so the taps above must open the privacy page before the
    // terms.
    EXPECT_EQ(game.Run("urls"),
              nlohmann::json({"https://dabbleton.example/privacy", "https://dabbleton.example/terms"}));
    EXPECT_TRUE(game.Shown("privacyPolicy/popup")) << "reading the pages accepts nothing";
    game.Run("tap privacyPolicy/popup/window/acceptBut");
    EXPECT_FALSE(game.Shown("privacyPolicy/popup"));
    EXPECT_EQ(game.Run("prefs get PrivacyPolicySaved")["int"], 1);

    // The popup has to stay away after a restart too, so the acceptance must come from what was
    // stored. The build type is set again because the Mac rule is the one under test.
    game.Restart();
    GameConstan::buildType = BuildType::Mac;
    game.Run("scene 1");
    game.Run("wait 0.1");
    EXPECT_FALSE(game.Shown("privacyPolicy/popup")) << "once accepted it never returns";
}

TEST(Startup, OtherBuildsAskByTheDeviceLanguageAndEnglishOneStartInThree) {
    HeadlessGame game;
    // Only languages with a certain answer belong in this table; English is drawn at random and is
    // checked by its count below.
    const struct {
        const char* language;
        bool asks;
    } cases[] = {{"German", true},    {"Dutch", true},   {"Danish", true},     {"French", true},
                 {"Finnish", true},   {"Swedish", true}, {"Italian", true},    {"Spanish", false},
                 {"Japanese", false}, {"Arabic", false}, {"Portuguese", false}};
    for (const auto& c : cases) {
        Platform().device.systemLanguage = c.language;
        EXPECT_EQ(PrivacyPolicy::EUCountries(), c.asks) << c.language;
    }
    Platform().device.systemLanguage = "English";
    int asked = 0;
    for (int i = 0; i < 3000; ++i) asked += PrivacyPolicy::EUCountries();
    // One in three of 3000 draws is 1000, with a standard deviation of about 26, so the margin of
    // 120 is more than four deviations wide.
    EXPECT_NEAR(asked, 1000, 120);

    // Shown on one start, maybe not on the next, until accepted.
    GameConstan::buildType = BuildType::Windows;
    // The language is still English here, so each start draws anew. The set must end up holding
    // both answers; with independent draws, twelve starts without the popup would come up about
    // 0.8 % of the time.
    std::set<bool> seen;
    for (int start = 0; start < 12; ++start) {
        game.Run("scene 1");
        game.Run("wait 0.05");
        seen.insert(game.Shown("privacyPolicy/popup"));
    }
    EXPECT_EQ(seen, (std::set<bool>{false, true}));
    // German always asks, so the popup is sure to be there for the tap. The language stays German
    // for the three starts after it, so the popup's absence comes from the acceptance and not from
    // a lucky draw.
    Platform().device.systemLanguage = "German";
    game.Run("scene 1");
    game.Run("wait 0.05");
    game.Run("tap privacyPolicy/popup/window/acceptBut");
    for (int start = 0; start < 3; ++start) {
        game.Run("scene 1");
        game.Run("wait 0.05");
        EXPECT_FALSE(game.Shown("privacyPolicy/popup"));
    }
}

}  // namespace
}  // namespace dab::testing
