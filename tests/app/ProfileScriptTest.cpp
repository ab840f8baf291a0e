// The profile, the first-run panel with the map tutorial after it, and the top bar through the
// headless script.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "HeadlessGame.h"
#include "platform/WallClock.h"

namespace dab::testing {
namespace {

// Plays a player's first minutes and the profile through script commands, and checks three things
// against each other: what is on screen, what the prefs hold and what the game's state reports.
// StartupCustomizationFinished decides the way in. Unset, scene 2 opens the first-run panel and
// the tutorial follows once that is done; set to 1 beforehand, both stay away. FinishFirstRunPanel
// and OpenProfile bring a game to these two starting points. Most checks on stored values go
// through Stored and StoredInt, which cannot tell a missing key from an empty or zero one.
const std::string kPanel = "startupCustomize/panel/";
// A page's number follows this prefix. 1 avatars, 2 borders and 3 daub styles share it with their
// buttons under profile/window/leftButs; 0 is the page that shows on opening.
const std::string kProfile = "profile/window/windows/";

// A missing key reads as an empty string here, so a test that must know whether anything was
// stored looks at the answer's "has" field instead.
std::string Stored(HeadlessGame& game, const std::string& key) {
    return game.Run("prefs get " + key).value("string", std::string());
}
int StoredInt(HeadlessGame& game, const std::string& key) {
    return game.Run("prefs get " + key).value("int", 0);
}

TEST(FirstRunPanel, OkWaitsForANameAndAnAvatarInEitherOrder) {
    for (const bool nameFirst : {true, false}) {
        HeadlessGame game;
        game.Run("scene 2");
        ASSERT_TRUE(game.Shown(kPanel + "window")) << "a fresh install asks for name and avatar";
        const auto ok = [&] { return game.Element(kPanel + "window/butOk")["button"].get<bool>(); };
        EXPECT_FALSE(ok());
        // Both are std::function because two lambdas with captures have no common type for the ?:
        // that picks the order.
        const std::function<void()> typeName = [&] {
            game.Run("type " + kPanel + "window/mainInputField Ann");
        };
        const std::function<void()> tapAvatar = [&] { game.Run("tap " + kPanel + "window/avatars/4"); };
        (nameFirst ? typeName : tapAvatar)();
        EXPECT_FALSE(ok()) << "one of the two is not enough";
        (nameFirst ? tapAvatar : typeName)();
        ASSERT_TRUE(ok());
        ASSERT_TRUE(game.Run("tap " + kPanel + "window/butOk").contains("ok"));
        EXPECT_EQ(Stored(game, "Username"), "Ann");
        EXPECT_EQ(StoredInt(game, "AvatarId"), 4);
        EXPECT_EQ(StoredInt(game, "StartupCustomizationFinished"), 1);
        EXPECT_EQ(game.Element("topBar/nameTxt")["text"], "Ann");
        game.Run("scene 2");
        EXPECT_FALSE(game.Shown(kPanel + "window")) << "the panel never opens again";
    }
}

TEST(FirstRunPanel, ShortNamesGetANumberAndClosingKeepsWhatWasTyped) {
    // Names below three characters get "_" and a number of one to three digits. "  Bo  " is
    // trimmed first, so its two letters count and not its six characters. "Ann" has three and
    // stays as typed.
    const struct {
        const char* typed;   // empty: nothing typed
        bool close;          // the close button instead of OK
        const char* stored;  // a regular expression
        int avatar;
    } cases[] = {
        {"Al", false, "Al_[0-9]{1,3}", 4}, {"  Bo  ", false, "Bo_[0-9]{1,3}", 4}, {"Ann", false, "Ann", 4},
        {"Zoe", true, "Zoe", 4},           {"", true, "Player_[0-9]{1,3}", 1},
    };
    for (const auto& c : cases) {
        HeadlessGame game;
        game.Run("scene 2");
        if (*c.typed) game.Run("type " + kPanel + "window/mainInputField " + c.typed);
        // The avatar is skipped only in the case that closes an untouched panel; that one is
        // expected to store avatar 1 with a Player_ name.
        if (!c.close || *c.typed) game.Run("tap " + kPanel + "window/avatars/4");
        ASSERT_TRUE(
            game.Run("tap " + kPanel + (c.close ? "window/closeBut" : "window/butOk")).contains("ok"));
        EXPECT_TRUE(std::regex_match(Stored(game, "Username"), std::regex(c.stored)))
            << c.typed << " stored " << Stored(game, "Username");
        EXPECT_EQ(StoredInt(game, "AvatarId"), c.avatar) << c.typed;
        EXPECT_FALSE(game.Shown(kPanel + "window"));
    }
}

const std::string kTutorial = "mapTutorial/overlay/";

// A fresh install on the map, its first-run panel done with the button named (OK or close).
void FinishFirstRunPanel(HeadlessGame& game, const std::string& button = "butOk") {
    game.Run("scene 2");
    game.Run("type " + kPanel + "window/mainInputField Ann");
    game.Run("tap " + kPanel + "window/avatars/4");
    // ASSERT leaves only this helper and not the calling test, so callers check for themselves
    // that the tutorial's bubble is there.
    ASSERT_TRUE(game.Run("tap " + kPanel + "window/" + button).contains("ok"));
}

TEST(MapTutorial, FollowsThePanelAndWalksThePictureTheGemsAndTheLatestLocationToItsCard) {
    HeadlessGame game;
    game.Run("scene 2");
    EXPECT_FALSE(game.Shown(kTutorial + "bubble")) << "not while the panel asks for a name";
    FinishFirstRunPanel(game);
    ASSERT_TRUE(game.Shown(kTutorial + "bubble"));
    EXPECT_EQ(StoredInt(game, "MapTutorialShown"), 1);
    // Compares the text's key and not its words, so a change of wording or language leaves the
    // test valid.
    const auto step = [&] { return game.Element(kTutorial + "bubble/text")["key"]; };
    EXPECT_EQ(step(), "UI.MapTutorial.Profile");
    EXPECT_EQ(game.Element(kTutorial + "bubble/step")["text"], "1 / 3");
    game.Run("tap " + kTutorial + "bubble/nextBut");
    EXPECT_EQ(step(), "UI.MapTutorial.Gems");
    game.Run("tap " + kTutorial + "spot");  // a tap on the lit part goes on as well
    EXPECT_EQ(step(), "UI.MapTutorial.Location");
    EXPECT_EQ(game.Element(kTutorial + "bubble/nextBut")["key"], "UI.MapTutorial.Play");
    game.Run("tap " + kTutorial + "bubble/nextBut");
    EXPECT_FALSE(game.Shown(kTutorial + "bubble"));
    EXPECT_TRUE(game.Shown("mapScreen/popupLocationSelector")) << "it ends on the location's card";
    EXPECT_EQ(game.Run("state")["openedLocation"], 1) << "the latest location, under the map's pointer";

    game.Restart();
    game.Run("scene 2");
    EXPECT_FALSE(game.Shown(kTutorial + "bubble")) << "never again after a restart";
    EXPECT_FALSE(game.Shown(kPanel + "window"));
}

TEST(MapTutorial, EscapeOrTheCloseButtonEndItWithoutOpeningTheSettingsAndItStaysShown) {
    // The first entry is spelled out as std::string because a braced list in a range-for needs one
    // type; the other is already a string through operator+.
    for (const std::string& end : {std::string("key Escape"), "tap " + kTutorial + "bubble/closeBut"}) {
        HeadlessGame game;
        FinishFirstRunPanel(game, "closeBut");
        ASSERT_TRUE(game.Shown(kTutorial + "bubble")) << "closing the panel counts as done as well";
        game.Run(end);
        EXPECT_FALSE(game.Shown(kTutorial + "bubble")) << end;
        EXPECT_FALSE(game.Shown("settings/popup/window")) << end;
        EXPECT_FALSE(game.Shown("mapScreen/popupLocationSelector")) << end;
        // The first Escape was used up by ending the tutorial, or the tutorial was closed by its
        // button; either way this one reaches the settings.
        game.Run("key Escape");
        EXPECT_TRUE(game.Shown("settings/popup/window")) << "Escape opens the settings again once it is gone";
        game.Restart();
        game.Run("scene 2");
        EXPECT_FALSE(game.Shown(kTutorial + "bubble")) << end;
    }
}

TEST(MapTutorial, AReturningPlayerNeverSeesIt) {
    HeadlessGame game;
    game.Run("prefs set-int StartupCustomizationFinished 1");
    game.Run("scene 2");
    EXPECT_FALSE(game.Shown(kTutorial + "bubble"));
    // Checks "has", since StoredInt would give 0 for a missing key and for a stored 0 alike.
    EXPECT_FALSE(game.Run("prefs get MapTutorialShown")["has"].get<bool>());
}

// A player past the first-run panel, on the map with the profile open.
HeadlessGame& OpenProfile(HeadlessGame& game) {
    game.Run("prefs set-int StartupCustomizationFinished 1");
    game.Run("scene 2");
    // EXPECT and not ASSERT: the plain return inside ASSERT does not compile in a function that
    // returns a value.
    EXPECT_TRUE(game.Run("tap topBar/avatarRing").contains("ok"));
    return game;
}

TEST(Profile, ShowsTheLevelTotalsAndStartDate) {
    HeadlessGame game;
    // 1050 experience is level 7, whose bar runs to 1190. The figures are stored before
    // OpenProfile so that the page is filled from them.
    game.Run("prefs set-int CurrentXP 1050");
    game.Run("prefs set-int TotalBingos 12");
    game.Run("prefs set-int TotalTickets 30");
    game.Run("prefs set-int AchieveNr 2");
    OpenProfile(game);
    EXPECT_EQ(game.Element(kProfile + "0/lvlBadge/lvlTxt")["text"], "7");
    EXPECT_EQ(game.Element(kProfile + "0/xpTrack/xpTxt")["text"], "1050 / 1190");
    EXPECT_EQ(game.Element(kProfile + "0/totalBingos/value")["text"], "12");
    EXPECT_EQ(game.Element(kProfile + "0/totalTickets/value")["text"], "30");
    EXPECT_EQ(game.Element(kProfile + "0/achievements/value")["text"], "2");
    EXPECT_EQ(game.Element(kProfile + "0/startDate/value")["text"], Stored(game, "StartDate"));
    // Needed beside the comparison above: with no date stored, two empty strings would have
    // matched.
    EXPECT_FALSE(Stored(game, "StartDate").empty());
}

TEST(Profile, AnEmptyBarAtNoExperience) {
    HeadlessGame game;
    OpenProfile(game);
    EXPECT_EQ(game.Element(kProfile + "0/xpTrack/xpBar")["fill"], 0.0);
}

TEST(Profile, TheNameIsCommittedTrimmedWhenTheFieldIsLetGoAndOnlyWithinTheRule) {
    // The upper limit is tested from both sides: 25 letters are taken and 26 refused. "Jo" is too
    // short, and the three spaces are nothing once trimmed.
    const struct {
        const char* typed;
        const char* stored;  // empty: the old name stays
    } cases[] = {
        {"  Maya  ", "Maya"},
        {"Jo", ""},
        {"   ", ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", ""},  // 26 characters
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
        {"Zoë 🎉", "Zoë 🎉"},
    };
    for (const auto& c : cases) {
        HeadlessGame game;
        game.Run("prefs set-string Username Oldname");
        OpenProfile(game);
        EXPECT_TRUE(game.Run("type " + kProfile + "0/mainInputField x").contains("error"))
            << "the field is read-only until the edit button";
        game.Run("tap " + kProfile + "0/editNameBut");
        // Clear the field, then type.
        for (int i = 0; i < 10; ++i) game.Run("key Backspace");
        game.Run("type " + kProfile + "0/mainInputField " + c.typed);
        EXPECT_EQ(Stored(game, "Username"), "Oldname") << "nothing is stored while typing";
        // Closing the window takes the focus from the field, and that is what commits or refuses
        // the name.
        game.Run("tap profile/window/closeBut");
        const std::string expected = *c.stored ? c.stored : "Oldname";
        EXPECT_EQ(Stored(game, "Username"), expected) << c.typed;
        EXPECT_EQ(game.Element("topBar/nameTxt")["text"], expected) << c.typed;
    }
}

TEST(Profile, RefusedNameSaysTheRuleAndReturnCommitsAsWell) {
    HeadlessGame game;
    game.Run("prefs set-string Username Oldname");
    OpenProfile(game);
    game.Run("tap " + kProfile + "0/editNameBut");
    for (int i = 0; i < 10; ++i) game.Run("key Backspace");
    game.Run("type " + kProfile + "0/mainInputField Jo");
    game.Run("key Return");
    EXPECT_TRUE(game.Shown(kProfile + "0/nameError"));
    // The refused text is gone from the field, so the "2" typed next is added to "Oldname" and
    // gives "Oldname2", not "Jo2".
    EXPECT_EQ(game.Element(kProfile + "0/mainInputField/text")["text"], "Oldname");
    game.Run("tap " + kProfile + "0/editNameBut");
    game.Run("type " + kProfile + "0/mainInputField 2");
    game.Run("key Return");
    EXPECT_EQ(Stored(game, "Username"), "Oldname2");
}

TEST(Profile, ALockedDaubStyleCostsOneGemOnceAndNothingWithoutGems) {
    const std::string daubs = kProfile + "3/daubsHolder/";
    HeadlessGame game;
    OpenProfile(game);
    // Set with the profile already open, so the purchase has to work from the balance of that
    // moment: 3 - 1 = 2.
    game.Run("prefs set-int PlayerGems1 3");
    game.Run("tap profile/window/leftButs/3");
    ASSERT_TRUE(game.Shown(daubs + "5/lock"));
    ASSERT_TRUE(game.Run("tap " + daubs + "5").contains("ok"));
    EXPECT_EQ(game.Run("state")["GetGem"], 2);
    EXPECT_EQ(StoredInt(game, "DaubUnlocked_5"), 1);
    EXPECT_EQ(StoredInt(game, "DaubId"), 5);
    EXPECT_FALSE(game.Shown(daubs + "5/lock"));
    game.Run("tap " + daubs + "0");
    EXPECT_EQ(StoredInt(game, "DaubId"), 0) << "style 0 is free";
    game.Run("tap " + daubs + "5");
    EXPECT_EQ(game.Run("state")["GetGem"], 2) << "a bought style costs nothing again";
    EXPECT_EQ(StoredInt(game, "DaubId"), 5);

    game.Run("prefs set-int PlayerGems1 0");
    // With no gems a refused purchase must change nothing: the balance stays 0 and does not become
    // -1, style 7 stays locked and style 5 stays chosen.
    game.Run("tap " + daubs + "7");
    EXPECT_EQ(game.Run("state")["GetGem"], 0);
    EXPECT_EQ(StoredInt(game, "DaubUnlocked_7"), 0);
    EXPECT_EQ(StoredInt(game, "DaubId"), 5);
    EXPECT_TRUE(game.Shown(daubs + "7/lock"));
    EXPECT_TRUE(game.Shown(kProfile + "3/gemsNeeded"));
}

TEST(Profile, AvatarAndBorderChoicesShowOnTheTopBar) {
    HeadlessGame game;
    OpenProfile(game);
    game.Run("tap profile/window/leftButs/1");
    game.Run("tap " + kProfile + "1/avatarsHolder/7");
    game.Run("tap profile/window/leftButs/2");
    game.Run("tap " + kProfile + "2/bordersHolder/3");
    EXPECT_EQ(StoredInt(game, "AvatarId"), 7);
    EXPECT_EQ(StoredInt(game, "AvatarBorderId"), 3);
    EXPECT_EQ(game.Element("topBar/avatarRing/avatar")["image"], "emoji:🐵");
    EXPECT_EQ(game.Element(kProfile + "2/bordersHolder/3/ring/avatar")["image"], "emoji:🐵");
}

TEST(Profile, StoredIdsOutsideTheirListsReadAsTheFirst) {
    HeadlessGame game;
    // Two ids lie above their lists and one below zero, to cover both ends. Reading them as 0
    // keeps the lists from being indexed outside their range.
    game.Run("prefs set-int AvatarId 999");
    game.Run("prefs set-int AvatarBorderId -4");
    game.Run("prefs set-int DaubId 77");
    OpenProfile(game);
    EXPECT_EQ(game.Element("topBar/avatarRing/avatar")["image"], "emoji:🐻");
    EXPECT_EQ(game.Element(kProfile + "0/avatarRing/avatarVar")["image"], "emoji:🐻");
    const auto state = game.Run("state");
    EXPECT_EQ(state["avatarId"], 0);
    EXPECT_EQ(state["avatarBorderId"], 0);
    EXPECT_EQ(state["daubId"], 0);
}

TEST(Topbar, TheSlotButtonWaitsForTheFirstBingoAndOpensTheSlotGame) {
    HeadlessGame game;
    game.Run("prefs set-int StartupCustomizationFinished 1");
    game.Run("scene 2");
    EXPECT_FALSE(game.Shown("topBar/btnSlots"));
    game.Run("prefs set-int TotalBingos 1");
    game.Run("scene 2");
    ASSERT_TRUE(game.Run("tap topBar/btnSlots").contains("ok"));
    game.Run("wait 2");
    EXPECT_EQ(game.Run("scene")["scene"], 6);
}

TEST(Topbar, TheSetupScreensShowTheMapsBarWithItsProfileAndHideItForTheGame) {
    const std::string bar = "preGameMenu/topBar/";
    for (const bool event : {false, true}) {
        // The clock is fixed so that the Christmas button is on the map whatever day the test
        // runs. The literal is a valid time, so the result of ParseIsoTime can be dereferenced
        // without a check.
        HeadlessGame game(1, *ParseIsoTime("2026-12-23T10:00:00Z"));
        game.Run("prefs set-int StartupCustomizationFinished 1");
        game.Run("prefs set-string Username Ann");
        game.Run("prefs set-int TotalBingos 100");
        game.Run("scene 2");
        game.Run(event ? "tap mapScreen/events/christmas" : "scene 3");
        game.Run("wait 2");
        ASSERT_EQ(game.Run("scene")["scene"], event ? 5 : 3);
        // The answer is not checked, so the plain setup can go through the same line as the event,
        // whose introduction this button closes.
        game.Run("tap preGameMenu/eventPopupStart/window/okBut");
        game.Run("wait 3");  // the counters count up
        EXPECT_EQ(game.Element(bar + "nameTxt")["text"], "Ann") << event;
        EXPECT_EQ(game.Element(bar + "coinTxtBox/coinTxt")["text"], "5,000") << event;
        EXPECT_EQ(game.Element(bar + "bingoCoinTxtBox/bingoCoinTxt")["text"], "100") << event;
        EXPECT_TRUE(game.Shown(bar + "btnSlots")) << "after the first bingo";
        EXPECT_EQ(game.Run("ui preGameMenu").dump().find("gemsTxt"), std::string::npos) << "one bar, not two";

        ASSERT_TRUE(game.Run("tap " + bar + "avatarRing").contains("ok"));
        EXPECT_TRUE(game.Shown("preGameMenu/profile/window")) << event;
        game.Run("tap preGameMenu/profile/window/closeBut");

        game.Run("tap preGameMenu/setupPanel/NewPlayBut");
        game.Run("wait 1");
        // Read 1 s after Play, while the bar still shows; 3 s later the game covers it and the
        // figure could no longer be read.
        EXPECT_NE(game.Element(bar + "bingoCoinTxtBox/bingoCoinTxt")["text"], "100")
            << "the paid cards show at once";
        game.Run("wait 3");
        EXPECT_FALSE(game.Shown(bar + "nameTxt")) << "the game covers the screen";
    }
}

}  // namespace
}  // namespace dab::testing
