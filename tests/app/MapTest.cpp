// The map of locations through the headless script: drawing and centring, scrolling, the location
// card's three panels and its auto-start, the chests, and the booster inventory's button.
#include <gtest/gtest.h>

#include <fstream>

#include "HeadlessGame.h"
#include "progression/MapLayout.h"
#include "progression/MapScreen.h"
#include "state/GameConstan.h"

namespace dab::testing {
namespace {

// Drives the map scene through text commands and checks what the player would see, element path by
// element path. MapGame writes the player's progress into the prefs and then loads scene 2, so
// that the map is built from those values. The tests tap, drag, press keys and let time pass with
// "wait", then read back elements, prefs, coins and sounds. Two of them reach past the script to
// MapScreen::instance, for states and calls that a tap cannot produce there. The last test needs
// no game: it writes JSON files and hands them to LoadMapLayout.
const std::string kMap = "mapScreen/stageScrollRect/grid/";
const std::string kCard = "mapScreen/popupLocationSelector/window/";

struct MapGame {
    // A returning player (past the first-run panel) with locations 2 to last unlocked.
    void Progress(int last, const std::vector<int>& stars) {
        game.Run("prefs set-int StartupCustomizationFinished 1");
        // Locations 0 and 1 are open without a pref, so the loop starts at 2 and Progress(1, ...)
        // unlocks nothing further.
        for (int i = 2; i <= last; ++i)
            game.Run("prefs set-int UnlockedLocation_" + std::to_string(i) + " 1");
        // Stars go to locations 0, 1, 2 and so on by position. A list shorter than the unlocked
        // range leaves the remaining keys unset, as {} does for the whole map.
        for (size_t i = 0; i < stars.size(); ++i)
            game.Run("prefs set-int LocationStars_" + std::to_string(i) + " " + std::to_string(stars[i]));
        game.Run("scene 2");
        game.Run("wait 0.05");
    }
    nlohmann::json Element(const std::string& path) { return game.Element(path); }
    bool Shown(const std::string& path) { return game.Shown(path); }
    std::string Text(const std::string& path) { return game.Text(path); }
    GameSession& Session() { return game.Session(); }
    // Read from the game's state and not from the top bar's text, whose counters take time to run
    // up to the new value.
    int Coins() { return game.Run("state")["GetCoin"]; }
    int Gems() { return game.Run("state")["GetGem"]; }

    HeadlessGame game;
};

TEST(Map, DrawsUnlockedLocationsWithClampedStarsAndMarkersAndLockedOnesGreyedCentredOnTheLatest) {
    MapGame map;
    // Stored star counts can be anything: 7 shows three stars, -2 none.
    map.Progress(6, {3, 7, -2, 2, 3, 0, 1});
    EXPECT_EQ(map.Text(kMap + "locations/0/stars"), "★★★");
    EXPECT_EQ(map.Text(kMap + "locations/1/stars"), "★★★");
    EXPECT_EQ(map.Text(kMap + "locations/2/stars"), "☆☆☆");
    EXPECT_EQ(map.Text(kMap + "locations/3/stars"), "★★☆");
    // The marker: hidden on a finished location (3 stars, next unlocked), shown elsewhere.
    EXPECT_FALSE(map.Shown(kMap + "locations/0/active"));
    EXPECT_TRUE(map.Shown(kMap + "locations/3/active"));
    // Location 4 has 3 stars and location 5 is unlocked: both halves of the rule hold, so it has
    // no marker.
    EXPECT_FALSE(map.Shown(kMap + "locations/4/active"));
    EXPECT_TRUE(map.Shown(kMap + "locations/6/active"));
    EXPECT_FALSE(map.Shown(kMap + "locations/6/lock"));
    // Locked: greyed with a lock, no marker, no stars; its name still reads.
    EXPECT_TRUE(map.Shown(kMap + "locations/7/lock"));
    EXPECT_FALSE(map.Shown(kMap + "locations/7/active"));
    EXPECT_FALSE(map.Shown(kMap + "locations/7/stars"));
    EXPECT_EQ(map.Text(kMap + "locations/7/name"), "Snowy Peak");
    EXPECT_EQ(map.Text(kMap + "locations/34/name"), "Starlight Summit");
    EXPECT_TRUE(map.Shown(kMap + "locations/34/lock"));
    // Centred on location 6 (its centre at 300 + 6 x 230 in the content), pointer shown there only.
    EXPECT_FLOAT_EQ(map.Element(kMap.substr(0, kMap.size() - 1))["x"].get<float>(), 960 - 1680);
    EXPECT_TRUE(map.Shown(kMap + "hands/6"));
    EXPECT_FALSE(map.Shown(kMap + "hands/5"));
}

// The latest location's marker pulses and its hand pointer bounces on the game's clock, until
// the player leaves the map alone for a while.
TEST(Map, TheLatestLocationsMarkerPulsesAndItsHandBouncesThenRestWhenLeftAlone) {
    MapGame map;
    map.Progress(6, {3, 3, 3, 3, 3, 1});
    // An element at rest may leave out its motion fields, so the fallback is the rest value: scale
    // 1, offset 0. The std::string makes == compare the text and not two pointers.
    const auto motion = [&map](const std::string& path, const char* field) {
        return map.Element(kMap + path).value(field, field == std::string("motionScale") ? 1.0 : 0.0);
    };
    map.game.Run("wait 0.25");
    const double ringEarly = motion("locations/6/active", "motionScale");
    const double handEarly = motion("hands/6", "motionOffsetY");
    map.game.Run("wait 0.35");
    const double ringPeak = motion("locations/6/active", "motionScale");
    EXPECT_GT(ringEarly, 1.01);
    EXPECT_GT(ringPeak, ringEarly) << "half way through its period the pulse is at its largest";
    EXPECT_LT(handEarly, -2) << "the hand is up off its place";
    EXPECT_NE(motion("hands/6", "motionOffsetY"), handEarly);
    map.game.Run("wait 20");
    EXPECT_EQ(motion("locations/6/active", "motionScale"), 1);
    EXPECT_EQ(motion("hands/6", "motionOffsetY"), 0);
}

TEST(Map, NeverIndexesBeforeItsFirstLocationOrPastItsLast) {
    MapGame map;
    map.Progress(1, {});
    MapScreen& screen = *MapScreen::instance;
    GameConstan::unlockedLocation[0] = false;  // a damaged record: GetLatestLocation gives -1
    // Without this precondition the next check could pass on an ordinary index and prove nothing
    // about -1.
    ASSERT_EQ(GameConstan::GetLatestLocation(), -1);
    EXPECT_EQ(screen.LatestLocation(), 0);
    screen.MapPosition(screen.LatestLocation());
    EXPECT_TRUE(map.Shown(kMap + "hands/0"));
    GameConstan::unlockedLocation.fill(true);  // every slot, as a cloud restore can leave it
    // 34 is the last location's index, so the answer ends there even with every slot of the array
    // set.
    EXPECT_EQ(screen.LatestLocation(), 34);
    screen.MapPosition(screen.LatestLocation());
    // By the same spacing location 34 has its centre at 300 + 34 x 230 = 8120, and centring it
    // would need x = 960 - 8120 = -7160. The content ends at 8420, so x stops at 1920 - 8420 =
    // -6500 and no empty space shows on the right.
    EXPECT_FLOAT_EQ(map.Element(kMap.substr(0, kMap.size() - 1))["x"].get<float>(), 1920 - 8420);
}

TEST(Map, ScrollsByDragWheelAndArrowKeysButNotUnderTheCard) {
    MapGame map;
    map.Progress(1, {});
    // Dropping the last character turns the prefix into the path of the grid itself, whose x is
    // the scroll position. Each call reads it afresh.
    const auto x = [&] { return map.Element(kMap.substr(0, kMap.size() - 1))["x"].get<float>(); };
    // Location 1 has its centre at 300 + 230 = 530. Centring it would give 960 - 530 = 430, past
    // the left end, so x is held at 0.
    EXPECT_FLOAT_EQ(x(), 0);
    map.game.Run("drag mapScreen/stageScrollRect -1500 40");
    EXPECT_FLOAT_EQ(x(), -1500);
    // Two wheel notches move the map by 320, so one is 160 design units: -1500 - 320 = -1820.
    map.game.Run("scroll mapScreen/stageScrollRect -2");
    EXPECT_FLOAT_EQ(x(), -1820);
    map.game.Run("key Left");
    EXPECT_FLOAT_EQ(x(), -1500);
    EXPECT_FALSE(map.Shown(kCard)) << "a drag over a location is no tap on it";
    map.game.Run("drag mapScreen/stageScrollRect 99999 0");
    EXPECT_FLOAT_EQ(x(), 0);
    map.game.Run("tap " + kMap + "locations/0");
    // The last step repeats this key with the card closed and gets -320, which shows that the 0
    // here comes from the card and not from the scroll limit.
    map.game.Run("key Right");
    EXPECT_FLOAT_EQ(x(), 0) << "the card covers the map";
    map.game.Run("tap " + kCard + "closeBut");
    map.game.Run("key Right");
    EXPECT_FLOAT_EQ(x(), -320);
}

TEST(LocationCard, ShowsOneOfThreePanelsWithItsFiguresAndTheNextStarsRewards) {
    MapGame map;
    map.Progress(4, {3, 3, 1, 0, 0});
    // Joins the names of the panels on show, so comparing with one word also proves that the other
    // two are hidden; two at once would read "playfinished".
    const auto panels = [&] {
        return std::string(map.Shown(kCard + "butPlay") ? "play" : "") +
               (map.Shown(kCard + "levelFinished") ? "finished" : "") +
               (map.Shown(kCard + "locked") ? "locked" : "");
    };
    // Finished: 3 stars and the next location unlocked.
    map.game.Run("tap " + kMap + "locations/0");
    EXPECT_EQ(panels(), "finished");
    EXPECT_FALSE(map.Shown(kCard + "rews")) << "no next star after the third";
    EXPECT_EQ(map.Text(kCard + "title"), "Sunny Harbour");
    EXPECT_EQ(map.Text(kCard + "starsImg"), "★★★");
    EXPECT_EQ(map.Element(kCard + "locationBg")["image"], "Backgrounds/bg0");
    map.game.Run("wait 3");
    EXPECT_TRUE(map.Shown("mapScreen")) << "a finished location does not start by itself";
    map.game.Run("tap " + kCard + "closeBut");

    // Playable, with the next star's rewards from the location table (location 2: star 2).
    map.game.Run("tap " + kMap + "locations/2");
    EXPECT_EQ(panels(), "play");
    EXPECT_EQ(map.Text(kCard + "rews/nextStars"), "Star 2 pays");
    EXPECT_EQ(map.Text(kCard + "rews/rewCoins"), "1,400");
    EXPECT_EQ(map.Text(kCard + "rews/rewGems"), "10");
    EXPECT_EQ(map.Text(kCard + "price/minTicket"), "10");
    EXPECT_EQ(map.Text(kCard + "butPlay/loadingText"), "Starting…");
    // Closing also drops the pending start, which would otherwise load the location during the 3 s
    // wait below.
    map.game.Run("tap " + kCard + "closeBut");

    // Locked, with its conditions: two stars in the location before and its level.
    map.game.Run("tap " + kMap + "locations/5");
    EXPECT_EQ(panels(), "locked");
    EXPECT_EQ(map.Text(kCard + "locked/conditionPrevLocation"), "Win 2 stars in Meadow Farm");
    EXPECT_EQ(map.Text(kCard + "locked/conditionLevel"), "Reach level 8");
    EXPECT_EQ(map.Text(kCard + "title"), "Coral Reef");
    map.game.Run("wait 3");
    EXPECT_TRUE(map.Shown("mapScreen")) << "a locked location never starts";
}

TEST(LocationCard, ThreeStarsWithTheNextLocationLockedStaysPlayable) {
    MapGame map;
    // Location 1 has its 3 stars but location 2 stays locked, so the finished rule is only half
    // met: the card still offers play, and with no fourth star to win it shows no rewards.
    map.Progress(1, {3, 3});
    map.game.Run("tap " + kMap + "locations/1");
    EXPECT_TRUE(map.Shown(kCard + "butPlay"));
    EXPECT_FALSE(map.Shown(kCard + "levelFinished"));
    EXPECT_FALSE(map.Shown(kCard + "rews"));
}

TEST(LocationCard, ThePlayersFigureOfLocation30LiesBetween50And149) {
    MapGame map;
    map.Progress(30, {});
    std::set<int> seen;
    // If the hundred values from 50 to 149 are equally likely, 60 draws give about 45 different
    // ones, well clear of the 20 asked for below.
    for (int i = 0; i < 60; ++i) {
        map.game.Run("tap " + kMap + "locations/30");
        seen.insert(std::stoi(map.Text(kCard + "players/playersNr")));
        // Needed in every round: an open card covers the map, so the next tap would be refused,
        // and its start would stay pending.
        map.game.Run("tap " + kCard + "closeBut");
    }
    EXPECT_GE(*seen.begin(), 50);
    EXPECT_LE(*seen.rbegin(), 149);
    EXPECT_GT(seen.size(), 20u) << "a new draw on every display";
}

TEST(LocationCard, StartsItsLocationAfterOneAndAHalfSecondsUnlessClosedOrReplacedAndLoadsOnce) {
    MapGame map;
    map.Progress(2, {2, 2});
    // Closed before 1.5 s: nothing starts.
    map.game.Run("tap " + kMap + "locations/1");
    map.game.Run("wait 1.4");
    map.game.Run("tap " + kCard + "closeBut");
    map.game.Run("wait 5");
    EXPECT_TRUE(map.Shown("mapScreen"));
    EXPECT_FALSE(map.Shown("LoadingOverlay"));

    // Another location while the card shows: the first start is dropped, the second runs its own 1.5 s.
    map.game.Run("tap " + kMap + "locations/0");
    map.game.Run("wait 1");
    // The card covers the map's buttons; the screen's own call is what another button would do.
    EXPECT_TRUE(map.game.Run("tap " + kMap + "locations/2").contains("error"));
    MapScreen::instance->ClickedLocation(2);
    // It is now 2 s after location 0's card and 1 s after location 2's: the first timer would have
    // fired at 1.5 s, the second has 0.5 s left.
    map.game.Run("wait 1");
    EXPECT_FALSE(map.Shown("LoadingOverlay")) << "location 0's start was cancelled";
    EXPECT_EQ(map.Text(kCard + "title"), "Lantern Market");
    // The answer is dropped on purpose: reading the cues here keeps those of the earlier taps out
    // of the count below.
    map.game.Run("sounds");
    // The play button a moment before the auto-start, and again: one load.
    map.game.Run("tap " + kCard + "butPlay/playBut");
    map.game.Run("tap " + kCard + "butPlay/playBut");
    // Passes the 1.5 s mark of location 2's card, so an auto-start still pending after the tap
    // would show up as a second load.
    map.game.Run("wait 1");
    const auto sounds = map.game.Run("sounds");
    EXPECT_EQ(
        std::count_if(sounds.begin(), sounds.end(), [](auto& s) { return s["cue"] == "sound_button_click"; }),
        1)
        << sounds;
    const auto ui = map.game.Run("ui")["elements"];
    EXPECT_EQ(std::count_if(ui.begin(), ui.end(), [](auto& e) { return e["path"] == "LoadingOverlay"; }), 1);
    map.game.Run("wait 1");
    EXPECT_EQ(map.game.Run("state")["openedLocation"], 2);
    EXPECT_EQ(map.Text("preGameMenu/setupPanel/title"), "Lantern Market");
}

TEST(MapChest, IsHalfSizeUntilItsLocationThenOpensOncePayingWithItsKey) {
    MapGame map;
    map.Progress(4, {2, 2, 2, 2, 1});
    const std::string chest = kMap + "chests/meadowChest";  // opens at location 5
    EXPECT_FLOAT_EQ(map.Element(chest)["scale"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(map.Element(chest)["opacity"].get<float>(), 0.5f);
    const int coins = map.Coins(), gems = map.Gems();
    map.game.Run("tap " + chest);
    EXPECT_TRUE(map.Shown("mapScreen/chestNotReadyPopup"));
    EXPECT_EQ(map.Text("mapScreen/chestNotReadyPopup/window/text"), "Opens at Coral Reef");
    EXPECT_EQ(map.Coins(), coins);
    EXPECT_FALSE(map.game.Run("prefs get _MapChestBoxId_meadowChest")["has"].get<bool>());
    map.game.Run("tap mapScreen/chestNotReadyPopup/window/closeBut");

    map.game.Run("prefs set-int UnlockedLocation_5 1");
    map.game.Run("scene 2");
    map.game.Run("wait 0.05");
    EXPECT_FALSE(map.Element(chest).contains("scale")) << "full size from location 5";
    EXPECT_EQ(map.Element(chest)["image"], "emoji:🧰");
    map.game.Run("tap " + chest);
    EXPECT_EQ(map.Coins(), coins + 2500);
    EXPECT_EQ(map.Gems(), gems + 15);
    // The key ends in the chest's own name, so the record of one opened chest is separate from
    // another's.
    EXPECT_EQ(map.game.Run("prefs get _MapChestBoxId_meadowChest")["int"], 1);
    EXPECT_TRUE(map.Shown("mapScreen/chestPopup"));
    EXPECT_EQ(map.Text("mapScreen/chestPopup/window/reward"), "🪙 2500    💎 15");
    const auto sounds = map.game.Run("sounds");
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](auto& s) { return s["cue"] == "sound_cash"; }));
    map.game.Run("tap mapScreen/chestPopup/window/collectBut");
    map.game.Run("tap " + chest);
    EXPECT_EQ(map.Coins(), coins + 2500) << "a second tap does nothing";
    EXPECT_FALSE(map.Shown("mapScreen/chestPopup"));

    // A restart drops what is held in memory; the empty box after it proves that the opening was
    // stored.
    map.game.Restart();
    map.game.Run("scene 2");
    map.game.Run("wait 0.05");
    EXPECT_EQ(map.Element(chest)["image"], "emoji:📭");
    EXPECT_FALSE(map.Shown(chest + "/actualChest"));
}

TEST(Map, TheBoostersButtonOpensTodaysInventoryPanel) {
    MapGame map;
    map.Progress(1, {});
    EXPECT_FALSE(map.Shown("mapScreen/boostersPopup"));
    map.game.Run("tap mapScreen/boostersBut");
    EXPECT_EQ(map.Text("mapScreen/boostersPopup/boostersPanel/BoosterTreasure/count"), "20");
    EXPECT_EQ(map.Text("mapScreen/boostersPopup/boostersPanel/BoosterTreasure/label"), "Treasure");
    EXPECT_EQ(map.Text("mapScreen/boostersPopup/boostersPanel/totalBingos/text"), "Bingos 0");
    map.game.Run("tap mapScreen/boostersPopup/boostersPanel/closeBut");
    EXPECT_FALSE(map.Shown("mapScreen/boostersPopup"));
}

TEST(Map, ABuildNewToThePlayerSaysWhatIsNewOnceAndNotOnTheFirstStart) {
    MapGame map;
    map.Progress(1, {});
    EXPECT_FALSE(map.Shown("mapScreen/versionUpdatePop")) << "a first start has nothing new to tell";
    map.game.Run("prefs set-int version 2000");  // last seen: an older build
    map.game.Run("scene 2");
    map.game.Run("wait 0.05");
    ASSERT_TRUE(map.Shown("mapScreen/versionUpdatePop"));
    EXPECT_FALSE(map.Text("mapScreen/versionUpdatePop/window/updateLog").empty());
    map.game.Run("tap mapScreen/versionUpdatePop/window/claimBut");  // the update reward's claim
    map.game.Run("wait 1.1");
    EXPECT_FALSE(map.Shown("mapScreen/versionUpdatePop"));
    map.game.Run("scene 2");
    map.game.Run("wait 0.05");
    EXPECT_FALSE(map.Shown("mapScreen/versionUpdatePop"));
}

// The top bar lies under every popup of the map, the map's own and the rewards' alike: a click on
// its avatar while one shows is the shade's, and opens no profile behind the popup.
TEST(Map, APopupsShadeTakesTheClicksOnTheTopBar) {
    // opens is the script command that brings up the popup, and popup is the element path to look
    // for. Both are empty in the case that serves as the control.
    struct Case {
        const char* what;
        std::string opens;  // empty: nothing over the map
        std::string popup;
    };
    const std::vector<Case> cases{
        {"nothing over the map", "", ""},
        {"a location's card", "tap " + kMap + "locations/0", "mapScreen/popupLocationSelector"},
        {"the boosters' list", "tap mapScreen/boostersBut", "mapScreen/boostersPopup"},
        {"the calendar", "tap mapScreen/dailyRewardsBut", "rewards/dailyRewards"},
        {"the cupcakes", "tap mapScreen/CupCake", "rewards/cupcakes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessGame game;
        game.OpenQuietMapAtLevel7();
        if (!c.opens.empty()) {
            game.Run(c.opens);
            game.Run("wait 0.3");
            ASSERT_TRUE(game.Shown(c.popup));
        }
        // Press and release act on whatever lies on top at the avatar's place. A tap on a covered
        // element is answered with an error, as the card test shows, and would not try out the
        // shade.
        game.Run("press topBar/avatarRing");
        game.Run("release");
        game.Run("wait 0.3");
        // The profile must open exactly when nothing lies over the map. The first case proves that
        // the press hits the avatar; without it the others could pass by missing it.
        EXPECT_EQ(game.Shown("profile/window"), c.popup.empty());
        if (!c.popup.empty()) {
            EXPECT_TRUE(game.Shown(c.popup));
        }
    }
}

TEST(MapLayoutFile, ABadLayoutIsRefusedNamingTheEntryAndField) {
    const test::TempDir dir("map-layout");
    // Left open inside the chests array: each case adds its chests, if it has any, and the closing
    // brackets. It places two locations, so a count of 2 fits and the valid indexes are 0 and 1.
    const std::string base =
        R"({"width": 3000, "locations": [{"x": 100, "y": 100}, {"x": 300, "y": 200, "pointer": true}], "chests": [)";
    // count is the number of locations the caller expects; message is a part of the error, or
    // empty where the layout must load.
    const struct {
        std::string chests;
        int count;
        std::string message;
    } cases[] = {
        {R"(]})", 2, ""},
        {R"(]})", 3, "must place the 3 locations"},
        {R"({"id": "a", "unlocksAtLocation": 1, "x": 10, "y": 10, "coins": 5, "gems": 1}]})", 2, ""},
        {R"({"id": "a", "unlocksAtLocation": 2, "x": 10, "y": 10, "coins": 5, "gems": 1}]})", 2,
         "chest 0: \"unlocksAtLocation\""},
        {R"({"id": "", "unlocksAtLocation": 0, "x": 10, "y": 10, "coins": 5, "gems": 1}]})", 2,
         "chest 0: \"id\""},
        {R"({"id": "a", "unlocksAtLocation": 0, "x": 10, "y": 10, "coins": 5, "gems": 1},
            {"id": "a", "unlocksAtLocation": 0, "x": 10, "y": 10, "coins": 5, "gems": 1}]})",
         2, "chest 1: \"id\" \"a\" is used twice"},
        {R"({"id": "a", "unlocksAtLocation": 0, "x": 10, "y": 5000, "coins": 5, "gems": 1}]})", 2,
         "chest 0: \"x\""},
        {R"({"id": "a", "unlocksAtLocation": 0, "x": 10, "y": 10, "coins": -5, "gems": 1}]})", 2,
         "\"coins\""},
    };
    for (const auto& c : cases) {
        // The stream is a temporary that closes at the end of the statement, so the text is
        // written out before LoadMapLayout opens the file. Opening it again truncates what the
        // case before left.
        std::ofstream(dir / "map.json") << base + c.chests;
        const auto loaded = LoadMapLayout(dir / "map.json", c.count);
        if (c.message.empty()) {
            EXPECT_TRUE(loaded.ok()) << c.chests << loaded.error;
        } else {
            ASSERT_FALSE(loaded.ok()) << c.chests;
            EXPECT_NE(loaded.error.find(c.message), std::string::npos) << loaded.error;
        }
    }
}

}  // namespace
}  // namespace dab::testing
