// The request to rate the game through the headless script: the map's popup by its count of
// openings on each build, the prompt over a won game's results, the settings' rate button, what
// each star count opens, and that nothing asks again once the player answered; the newsletter
// sign-up once.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "platform/Log.h"
#include "state/GameConstan.h"

namespace dab::testing {
namespace {

constexpr const char* kMapPopup = "review/ratePopup/window/";
constexpr const char* kSettings = "settings/popup/window/";
constexpr const char* kStore = "https://dabbleton.example/store/";
// The feedback mail's body after the user id: a line break and the request, escaped.
constexpr const char* kFeedbackClosing =
    "%0D%0APlease%20tell%20us%20how%20we%20can%20improve%20the%20game%21";

class ReviewScript : public ::testing::Test {
  protected:
    void SetUp() override {
        previousSink_ = SetLogSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
        game.QuietMap();  // the rating popup alone over the map, so Escape reaches it or the settings
    }
    void TearDown() override { SetLogSink(previousSink_); }

    // One more opening of the map; true when it asked for a rating.
    bool OpenMap() {
        game.Run("scene 2");
        game.Run("wait 0.5");
        return game.Shown(std::string(kMapPopup) + "title");
    }
    int Pref(const std::string& key) { return game.Run("prefs get " + key)["int"]; }
    bool Has(const std::string& key) { return game.Run("prefs get " + key)["has"]; }
    nlohmann::json Tap(const std::string& path) { return game.Run("tap " + path); }
    // The map's openings at which the popup showed, of the first count.
    std::vector<int> AskingOpenings(int count) {
        std::vector<int> asked;
        for (int n = 0; n < count; ++n) {
            if (OpenMap()) asked.push_back(n);
            EXPECT_EQ(Pref("AlreadyReviewed"), n + 1) << "every opening counts";
        }
        return asked;
    }
    // Opens the map at an opening that asks on every build.
    void MapUntilAsked() {
        game.Run("prefs set-int AlreadyReviewed 16");
        ASSERT_TRUE(OpenMap());
    }
    bool LoggedNoNativeReview() const {
        for (const auto& line : lines)
            if (line == "Native iOS review request wasn't performed due to incompatible platform.")
                return true;
        return false;
    }

    HeadlessGame game;
    std::vector<std::string> lines;

  private:
    LogSink previousSink_;
};

TEST_F(ReviewScript, TheMapAsksByItsCountOfOpeningsOnEachBuild) {
    struct Case {
        BuildType build;
        std::vector<int> asked;  // of the first 34 openings, counted from 0
    };
    const Case cases[] = {
        {BuildType::GooglePlay, {4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32}},
        {BuildType::Amazon, {16, 32}},
        {BuildType::IOS, {4, 8, 12, 16, 20, 24, 28, 32}},
        {BuildType::Mac, {4, 8, 12, 16, 20, 24, 28, 32}},
        {BuildType::Windows, {4, 8, 12, 16, 20, 24, 28, 32}},
    };
    for (const Case& c : cases) {
        game.Run("prefs del AlreadyReviewed");
        GameConstan::buildType = c.build;
        EXPECT_EQ(AskingOpenings(34), c.asked) << static_cast<int>(c.build);
    }
    EXPECT_TRUE(LoggedNoNativeReview());
}

TEST_F(ReviewScript, EachStarCountOpensTheStorePageOrTheFeedbackMail) {
    struct Case {
        BuildType build;
        const char* store;    // the store page of five stars
        const char* subject;  // the feedback mail's, escaped
    };
    const Case cases[] = {
        {BuildType::GooglePlay, "googleplay", "Dabbleton%20GP"},
        {BuildType::Amazon, "amazon", "Dabbleton%20Ama"},
        {BuildType::IOS, "apple", "Dabbleton%20IOS"},
        {BuildType::Mac, "apple", "Dabbleton%20GP"},
        {BuildType::Windows, "apple", "Dabbleton%20GP"},
    };
    game.Run("prefs set-string PlayFabId 7E&x=1");
    for (const Case& c : cases) {
        GameConstan::buildType = c.build;
        const bool ios = c.build == BuildType::IOS || c.build == BuildType::Mac;
        for (int stars = 1; stars <= 5; ++stars) {
            const std::string label = std::to_string(static_cast<int>(c.build)) + " " + std::to_string(stars);
            game.Run("prefs del ReviewSent");
            MapUntilAsked();
            const size_t before = game.Run("urls").size();  // every address opened so far
            const std::string group = ios ? "butsIos/" : "butsNonIos/";
            EXPECT_FALSE(game.Shown(std::string(kMapPopup) + (ios ? "butsNonIos" : "butsIos"))) << label;
            ASSERT_EQ(Tap(kMapPopup + group + std::to_string(stars))["ok"], true) << label;
            const auto urls = game.Run("urls");
            ASSERT_EQ(urls.size(), before + 1) << label << urls;
            if (stars == 5) {
                EXPECT_EQ(urls.back(), std::string(kStore) + c.store) << label;
                EXPECT_EQ(Pref("AlreadyReviewed"), 5) << label;
            } else {
                EXPECT_EQ(urls.back(), std::string("mailto:support@dabbleton.example?subject=") + c.subject +
                                           "&body=version%20%3D%202035%20user%20id%20%3D%207E%26x%3D1" +
                                           kFeedbackClosing)
                    << label;
                EXPECT_EQ(Pref("AlreadyReviewed"), 17) << label << ": the openings' count, untouched";
            }
            EXPECT_EQ(Pref("ReviewSent"), 1) << label;
            game.Run("wait 0.5");
            EXPECT_FALSE(game.Shown(std::string(kMapPopup) + "title")) << label << ": the answer closes it";
        }
    }
}

TEST_F(ReviewScript, APlayerWithoutABackendIdGetsTheVersionOnly) {
    GameConstan::buildType = BuildType::Amazon;
    game.Run("prefs set-int AlreadyReviewed 16");
    ASSERT_TRUE(OpenMap());
    Tap(std::string(kMapPopup) + "butsNonIos/2");
    EXPECT_EQ(game.Run("urls"),
              nlohmann::json::array({std::string("mailto:support@dabbleton.example?subject="
                                                 "Dabbleton%20Ama&body=version%20%3D%202035") +
                                     kFeedbackClosing}));
}

TEST_F(ReviewScript, OnceAnsweredNothingAsksAgainButNotNowKeepsAsking) {
    GameConstan::buildType = BuildType::GooglePlay;
    MapUntilAsked();
    ASSERT_EQ(Tap(std::string(kMapPopup) + "laterBut")["ok"], true);
    game.Run("wait 0.5");
    EXPECT_FALSE(game.Shown(std::string(kMapPopup) + "title"));
    EXPECT_FALSE(Has("ReviewSent")) << "not now is no answer";
    EXPECT_TRUE(game.Run("urls").empty());
    EXPECT_FALSE(OpenMap());
    EXPECT_TRUE(OpenMap()) << "the second opening after asks again";
    Tap(std::string(kMapPopup) + "butsNonIos/3");
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(OpenMap()) << "opening " << i << " after the answer";
    game.Restart();
    GameConstan::buildType = BuildType::GooglePlay;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(OpenMap()) << "after a restart";
    // The settings' button is gone too.
    game.Run("key Escape");
    EXPECT_FALSE(game.Shown(std::string(kSettings) + "rateBut"));
}

TEST_F(ReviewScript, EscapeClosesThePopupAndOnlyTheNextOneOpensTheSettings) {
    MapUntilAsked();
    game.Run("key Escape");
    game.Run("wait 0.5");
    EXPECT_FALSE(game.Shown(std::string(kMapPopup) + "title"));
    EXPECT_FALSE(game.Shown(std::string(kSettings) + "title")) << "one Escape, one popup";
    EXPECT_FALSE(Has("ReviewSent"));
    game.Run("key Escape");
    EXPECT_TRUE(game.Shown(std::string(kSettings) + "title"));
}

TEST_F(ReviewScript, TheSettingsButtonOpensTheStorePageOnceAndHidesWhereItCannot) {
    GameConstan::buildType = BuildType::Windows;
    game.Run("scene 2");
    game.Run("key Escape");
    ASSERT_TRUE(game.Shown(std::string(kSettings) + "rateBut"));
    EXPECT_EQ(game.Text(std::string(kSettings) + "rateBut"), "Rate the game");
    Tap(std::string(kSettings) + "rateBut");
    EXPECT_EQ(game.Run("urls"), nlohmann::json::array({std::string(kStore) + "apple"}));
    EXPECT_FALSE(game.Shown(std::string(kSettings) + "rateBut"));
    EXPECT_EQ(Pref("AlreadyReviewed"), 5);
    EXPECT_EQ(Pref("ReviewSent"), 1);

    // The IOS build asks through the system: no button there.
    game.Run("prefs del ReviewSent");
    GameConstan::buildType = BuildType::IOS;
    game.Run("scene 2");
    game.Run("key Escape");
    EXPECT_FALSE(game.Shown(std::string(kSettings) + "rateBut"));
}

TEST(Review, ABuildWithoutAStorePageNeverAsks) {
    const test::TempDir root("data-root");
    std::filesystem::copy(DAB_DATA_ROOT, root.Path(), std::filesystem::copy_options::recursive);
    std::ofstream(root / "links.json") << R"({"privacyPolicy": "https://example.org/p",
        "termsOfUse": "https://example.org/t", "supportMail": "help@example.org"})";
    HeadlessGame bare(1, root.Path());
    GameConstan::buildType = BuildType::Mac;
    bare.QuietMap();
    bare.Run("prefs set-int AlreadyReviewed 4");
    bare.Run("scene 2");
    EXPECT_FALSE(bare.Shown(std::string(kMapPopup) + "title"));
    EXPECT_EQ(bare.Run("prefs get AlreadyReviewed")["int"], 5) << "the opening still counts";
    bare.Run("key Escape");
    EXPECT_FALSE(bare.Shown(std::string(kSettings) + "rateBut"));
    EXPECT_FALSE(bare.Shown(std::string(kSettings) + "newsletterBut"));
}

// Plays a game at the first location, daubing every cell of both cards and claiming each
// bingo, and stops on its result screen as it opens; answers the place.
int PlayToTheResults(HeadlessGame& game) {
    game.Run("prefs set-int TutorialBooster 1");
    game.Run("scene 2");
    game.Run("wait 1");
    game.Run("scene 3");
    EXPECT_EQ(game.Run("tap preGameMenu/setupPanel/NewPlayBut")["ok"], true);
    game.Run("wait 4");
    game.Run("tap boardOverlay/tutorial/0/ok");
    // The numbers come every 5 s: daubing each second catches each call; once both cards are
    // full the game runs on to the opponents' last bingo.
    for (int second = 0; second < 600 && !game.Shown("finishPopup"); ++second) {
        for (const char* card : {"tickets/0/", "tickets/1/"}) {
            if (second > 300) break;
            for (int cell = 1; cell <= 25; ++cell)
                game.Run(std::string("tap ") + card + "Cells/" + std::to_string(cell));
            game.Run(std::string("tap ") + card + "bingoBut");
        }
        game.Run("wait 1");
    }
    EXPECT_TRUE(game.Shown("finishPopup"));
    return game.Run("state")["tempPlace"];
}

// A won game (places 1 to 5) asks 4 s after its results open; a lost one, or a player who has
// answered, is not asked. Seeds are tried until one game is won and one lost.
TEST(Review, AWonGameAsksOverItsResultsAfterFourSecondsALostOneDoesNot) {
    bool won = false, lost = false;
    for (uint64_t seed = 1; seed <= 40 && !(won && lost); ++seed) {
        HeadlessGame game(seed);
        const bool answered = seed % 3 == 0;
        if (answered) game.Run("prefs set-int ReviewSent 1");
        const int place = PlayToTheResults(game);
        const bool win = place >= 1 && place <= 5;
        EXPECT_EQ(game.Shown("reviewAfterWin"), win) << "seed " << seed << " place " << place;
        EXPECT_FALSE(game.Shown("reviewAfterWin/ratePopup")) << "not at once";
        game.Run("wait 4.5");
        const bool asked = game.Shown("reviewAfterWin/ratePopup/window/title");
        EXPECT_EQ(asked, win && !answered) << "seed " << seed << " place " << place;
        if (asked) {
            game.Run("tap reviewAfterWin/ratePopup/window/butsIos/5");
            EXPECT_EQ(game.Run("urls"), nlohmann::json::array({std::string(kStore) + "apple"}));
        }
        (win && !answered ? won : lost) = true;
    }
    EXPECT_TRUE(won && lost) << "the seeds gave no won game or no lost one";
}

TEST_F(ReviewScript, TheNewsletterSignUpOpensItsPageOnceAndThanks) {
    game.Run("scene 2");
    game.Run("key Escape");
    const std::string button = std::string(kSettings) + "newsletterBut";
    ASSERT_TRUE(game.Shown(button));
    EXPECT_FALSE(game.Shown(std::string(kSettings) + "newsletterThanks"));
    Tap(button);
    EXPECT_EQ(game.Run("urls"), nlohmann::json::array({"https://dabbleton.example/newsletter"}));
    EXPECT_FALSE(game.Shown(button));
    EXPECT_EQ(game.Text(std::string(kSettings) + "newsletterThanks"),
              "Thank you! Watch your inbox for news.");
    EXPECT_EQ(Pref("Subscribed_Newsletter"), 1);
    game.Restart();
    game.Run("scene 2");
    game.Run("key Escape");
    EXPECT_FALSE(game.Shown(button));
    EXPECT_FALSE(game.Shown(std::string(kSettings) + "newsletterThanks")) << "the thanks come once";
}

}  // namespace
}  // namespace dab::testing
