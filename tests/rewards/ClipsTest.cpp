// The rewarded clips through the headless game: the game's own clip, the buttons that show it
// on the builds that have them, and rewards paid only for a clip watched to its end, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "HeadlessGame.h"
#include "RewardPaths.h"
#include "platform/RewardedClip.h"
#include "rewards/AdsC.h"
#include "state/GameConstan.h"

namespace dab::testing {
namespace {

// A level-4 player on the map of a build, with today's daily reward claimed.
struct ClipsGame {
    explicit ClipsGame(BuildType build, uint64_t seed = 1) : game(seed) {
        GameConstan::buildType = build;
        game.Run("prefs set-int CurrentXP 500");
        game.Run("prefs set-int CurrentLvl 4");
        game.Run("prefs set-int LastReward 1");
        game.Run("prefs set-string LastRewardTime 2026-12-23T09:00:00Z");
        game.Run("scene 2");
        game.Run("wait 0.5");
    }
    bool Tap(const std::string& path) { return game.Run("tap " + path).value("ok", false); }
    int Gems() { return game.Run("state")["GetGem"]; }
    void WatchToTheEnd() { game.Run("wait " + std::to_string(InHouseClip::kSeconds + 0.2)); }

    HeadlessGame game;
};

TEST(Clips, TheMacBuildShowsNoClipButtonsAndTheStoreBuildsDo) {
    for (const auto& [build, shown] : {std::pair{BuildType::Mac, false},
                                       {BuildType::Windows, false},
                                       {BuildType::Amazon, false},
                                       {BuildType::GooglePlay, true},
                                       {BuildType::IOS, true}}) {
        ClipsGame c(build);
        EXPECT_EQ(c.game.Shown("mapScreen/watchAdBut"), shown) << static_cast<int>(build);
        c.Tap("mapScreen/CupCake");
        c.game.Run("wait 0.3");
        ASSERT_TRUE(c.Tap(kCupcake + "claimBut"));
        EXPECT_EQ(c.game.Shown(kCupcake + "skipBut"), shown) << static_cast<int>(build);
    }
}

TEST(Clips, TheClipIsTheGamesOwnLabelledSoAndAWatchedOnePaysOneGemOnce) {
    ClipsGame c(BuildType::GooglePlay);
    ASSERT_TRUE(c.Tap("mapScreen/watchAdBut"));
    c.game.Run("wait 0.3");
    ASSERT_TRUE(c.Tap("rewards/watchAd/window/watchBut"));
    c.Tap("rewards/watchAd/window/watchBut");  // a second press asks for no second clip
    EXPECT_EQ(c.game.Element("clip/label").value("key", ""), "UI.Clip.Label");
    EXPECT_EQ(c.game.Text("clip/label"), "A clip of Dabbleton, not an advertisement");
    c.game.Run("wait 7");
    EXPECT_TRUE(c.game.Shown("clip/wheel/wheel"));  // the second of its three films
    const int gems = c.Gems();
    c.WatchToTheEnd();
    EXPECT_FALSE(c.game.Shown("clip"));
    ASSERT_TRUE(c.game.Shown("rewards/watchVideoForEarn"));
    EXPECT_EQ(c.game.Text("rewards/watchVideoForEarn/window/numberTxt"), "x 1");
    EXPECT_EQ(c.Gems(), gems);  // paid on the close
    ASSERT_TRUE(c.Tap("rewards/watchVideoForEarn/window/closeBut"));
    c.Tap("rewards/watchVideoForEarn/window/closeBut");  // a double click
    c.game.Run("wait 0.5");
    EXPECT_EQ(c.Gems(), gems + 1);
    EXPECT_FALSE(c.game.Shown("mapScreen/watchAdBut"));  // one gem per map visit
}

TEST(Clips, ASkippedClipPaysNothingAndTheOfferStays) {
    ClipsGame c(BuildType::GooglePlay);
    c.Tap("mapScreen/watchAdBut");
    c.game.Run("wait 0.3");
    ASSERT_TRUE(c.Tap("rewards/watchAd/window/watchBut"));
    const int gems = c.Gems();
    c.game.Run("wait 3");
    ASSERT_TRUE(c.Tap("clip/skipBut"));
    c.WatchToTheEnd();
    EXPECT_FALSE(c.game.Shown("rewards/watchVideoForEarn"));
    EXPECT_EQ(c.Gems(), gems);
    EXPECT_TRUE(c.Tap("rewards/watchAd/window/watchBut"));  // it can be watched again
    EXPECT_TRUE(c.game.Shown("clip"));
}

TEST(Clips, AWatchedClipCutsTheCupcakeWaitByAnHourOncePerWindow) {
    ClipsGame c(BuildType::GooglePlay);
    c.Tap("mapScreen/CupCake");
    c.game.Run("wait 0.3");
    ASSERT_TRUE(c.Tap(kCupcake + "claimBut"));
    // A skipped clip first: nothing moves, the offer stays.
    ASSERT_TRUE(c.Tap(kCupcake + "skipBut"));
    c.game.Run("wait 1");
    ASSERT_TRUE(c.Tap("clip/skipBut"));
    c.game.Run("wait 0.1");
    EXPECT_TRUE(c.game.Shown(kCupcake + "skipBut"));
    EXPECT_EQ(c.game.Text(kCupcake + "timer/timerTxt").substr(0, 5), "03:59");
    ASSERT_TRUE(c.Tap(kCupcake + "skipBut"));
    c.WatchToTheEnd();
    EXPECT_EQ(c.game.Text(kCupcake + "timer/timerTxt").substr(0, 5), "02:59");
    EXPECT_FALSE(c.game.Shown(kCupcake + "skipBut"));
    EXPECT_FALSE(c.game.Shown("rewards/giftBox"));  // the cut opens no reward popup
}

// The gift box has no close button, since it goes only once opened and claimed; so the one thing
// to tap pulses: the plate that says to open it, then the claim button. Escape keeps the box.
TEST(Clips, TheGiftBoxPulsesWhatToTapAndEscapeKeepsIt) {
    const std::string kWindow = "rewards/giftBox/window/";
    // The largest scale an element shows over one pulse, sampled every tenth of a second.
    const auto largestScale = [](ClipsGame& c, const std::string& path) {
        float largest = 0;
        for (int i = 0; i < 12; ++i) {
            c.game.Run("wait 0.1");
            largest = std::max(largest, c.game.Element(path).value("scale", 1.0f));
        }
        return largest;
    };
    // Half the clip buttons built stay hidden, by a draw: the first seed that shows the gift button.
    uint64_t seed = 1;
    while (seed < 40 && !ClipsGame(BuildType::GooglePlay, seed).game.Shown("mapScreen/giftBut")) ++seed;
    ClipsGame c(BuildType::GooglePlay, seed);
    ASSERT_TRUE(c.Tap("mapScreen/giftBut"));
    c.WatchToTheEnd();
    ASSERT_TRUE(c.game.Shown("rewards/giftBox"));
    EXPECT_FALSE(c.game.Shown(kWindow + "closeBut"));
    EXPECT_EQ(c.game.Element(kWindow + "giftBox/tapText/text").value("key", ""), "UI.Gift.Tap");
    EXPECT_GT(largestScale(c, kWindow + "giftBox/tapText"), 1.05f) << "the plate pulses";
    const int gems = c.Gems();
    c.game.Run("key Escape");
    c.game.Run("wait 0.5");
    EXPECT_TRUE(c.game.Shown("rewards/giftBox")) << "Escape keeps the closed box";
    EXPECT_FALSE(c.game.Shown("settings/popup/window"));

    ASSERT_TRUE(c.Tap(kWindow + "tapArea"));
    EXPECT_FALSE(c.game.Shown(kWindow + "giftBox/tapText"));
    EXPECT_GT(largestScale(c, kWindow + "claimBut"), 1.05f) << "then the claim button pulses";
    c.game.Run("key Escape");
    c.game.Run("wait 0.5");
    EXPECT_TRUE(c.game.Shown(kWindow + "claimBut")) << "and Escape keeps the gems to claim";
    EXPECT_EQ(c.Gems(), gems);
    ASSERT_TRUE(c.Tap(kWindow + "claimBut"));
    c.game.Run("wait 0.5");
    EXPECT_FALSE(c.game.Shown("rewards/giftBox"));
    EXPECT_GT(c.Gems(), gems);
}

TEST(Clips, TheGiftBoxBehindAClipPaysOneOrTwoGemsOnce) {
    // Half the clip buttons built stay hidden, by a draw: the seeds below show the gift button.
    std::set<int> paid;
    int shownSeeds = 0;
    for (uint64_t seed = 1; seed <= 40 && shownSeeds < 12; ++seed) {
        ClipsGame c(BuildType::GooglePlay, seed);
        if (!c.game.Shown("mapScreen/giftBut")) continue;
        ++shownSeeds;
        ASSERT_TRUE(c.Tap("mapScreen/giftBut"));
        c.WatchToTheEnd();
        ASSERT_TRUE(c.game.Shown("rewards/giftBox")) << seed;
        EXPECT_FALSE(c.game.Shown("mapScreen/giftBut"));
        EXPECT_FALSE(c.game.Shown("rewards/giftBox/window/claimBut"));
        ASSERT_TRUE(c.Tap("rewards/giftBox/window/tapArea"));
        const int gems = c.Gems();
        ASSERT_TRUE(c.Tap("rewards/giftBox/window/claimBut"));
        EXPECT_FALSE(c.Tap("rewards/giftBox/window/claimBut"));
        c.game.Run("wait 0.5");
        EXPECT_FALSE(c.game.Shown("rewards/giftBox"));
        paid.insert(c.Gems() - gems);
    }
    EXPECT_GE(shownSeeds, 4);
    EXPECT_EQ(paid, (std::set<int>{1, 2}));
}

}  // namespace
}  // namespace dab::testing
