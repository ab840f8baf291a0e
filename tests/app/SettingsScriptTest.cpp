// The settings window through the headless script: every switch writes its key and flag and
// survives a restart, the boosters ask first, the voice and music choices (the music restarts),
// the language at once on screen, full screen as one setting with F11, the support mail, the
// community page once, quitting, and the way back to the map only over a game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "state/GameConstan.h"

namespace dab::testing {
namespace {

// Drives the settings window through the headless script and checks each choice in several places:
// the pictures on screen, the stored key, the game's state and, for some, the window, sounds or
// opened addresses. The fixture gives each test its own game and the steps to open the window on a
// quiet map, reopen it, or restart and open it again. A restart keeps the stored keys, which is
// how the tests tell a saved choice from one that only changed the screen. A last test without the
// fixture runs a table of map popups against Escape.
constexpr const char* kWindow = "settings/popup/window/";

// Turns a path inside the window into a full one: "title" becomes "settings/popup/window/title".
std::string W(const std::string& path) { return kWindow + path; }

// GoogleTest builds a new fixture for each test, so keys set or deleted in one test's game are not
// carried along by this object into the next.
class SettingsScript : public ::testing::Test {
  protected:
    // The map, then the window opened as a player does (Escape on the map). Nothing is over the
    // map, not even the rating prompt of a later opening, which would take the Escape.
    void OpenOnMap() {
        game.QuietMap();
        // Set before the scene is loaded, because the prompt would come up with the map.
        game.Run("prefs set-int ReviewSent 1");
        game.Run("scene 2");
        game.Run("wait 1");
        // Asking for the sounds also empties the list, so the next such question in a test reports
        // only what was played after this point.
        game.Run("sounds");  // what the map played as it opened
        // An ASSERT in a helper returns from that helper only. The failure is recorded, but the
        // test that called it goes on.
        ASSERT_EQ(game.Run("key Escape")["ok"], true);
        game.Run("wait 0.5");
        ASSERT_TRUE(Shown(W("title")));
    }
    // Escape closes the window and, once it is gone, opens it again.
    void CloseAndOpen() {
        game.Run("key Escape");
        // The wait lets the window finish closing, so that the second Escape meets the bare map
        // and opens it anew. Tests use this after changing something that the window reads as it
        // opens.
        game.Run("wait 0.5");
        game.Run("key Escape");
    }
    void ReopenAfterRestart() {
        // OpenOnMap has to run in full again, since the restart leaves the map and may bring its
        // popups back.
        game.Restart();
        OpenOnMap();
    }

    bool Shown(const std::string& path) {
        const nlohmann::json answer = game.Run("ui " + path);
        // The key and the length are checked before the first element is read, and its path must
        // match exactly, so an answer that starts with some other element does not count.
        return answer.contains("elements") && !answer["elements"].empty() &&
               answer["elements"][0]["path"] == path;
    }
    nlohmann::json Pref(const std::string& key) { return game.Run("prefs get " + key); }
    nlohmann::json State() { return game.Run("state"); }
    nlohmann::json Tap(const std::string& path) { return game.Run("tap " + path); }
    // The on picture of a switch is shown exactly when its off picture is not.
    bool SwitchShowsOn(const std::string& row) {
        // For "voiceBut" this asks for voiceButRow/voiceBut/on inside the window, so the row must
        // be named after its switch.
        const bool on = Shown(W(row + "Row/" + row + "/on"));
        // Each reading of a switch also checks that exactly one of the two pictures is shown. It
        // is an EXPECT because an ASSERT can't be used in a function that returns a value.
        EXPECT_NE(on, Shown(W(row + "Row/" + row + "/off"))) << row;
        return on;
    }

    HeadlessGame game;
};

TEST_F(SettingsScript, EscapeOpensTheWindowOnTheMapAndClosesIt) {
    OpenOnMap();
    const auto sounds = game.Run("sounds");
    // Read before the window is closed, so the later search for the closing sound looks at a new
    // list.
    EXPECT_NE(sounds.dump().find("sound_button_click"), std::string::npos);
    EXPECT_FALSE(Shown(W("backToMapBut"))) << "only over a game";
    game.Run("key Escape");
    game.Run("wait 0.5");
    EXPECT_FALSE(Shown(W("title")));
    EXPECT_NE(game.Run("sounds").dump().find("sound_button_closed"), std::string::npos);
    // The answer "ok" only says that the tap was accepted; the title below shows that the window
    // came.
    EXPECT_EQ(Tap("mapScreen/settingsBut")["ok"], true) << "the gear opens it too";
    game.Run("wait 0.5");
    EXPECT_TRUE(Shown(W("title")));
    Tap(W("closeBut"));
    game.Run("wait 0.5");
    EXPECT_FALSE(Shown(W("title")));
}

TEST_F(SettingsScript, WithNoKeysOpeningWritesTheDefaultsAndShowsThem) {
    game.QuietMap();
    game.Run("scene 2");
    game.Run("wait 1");
    // Deleted after the map has loaded and just before Escape, so the values found below were
    // written by the opening and not by an earlier start.
    for (const char* key : {"Vibration", "Voice", "fullscreenOn"}) game.Run(std::string("prefs del ") + key);
    game.Run("key Escape");
    EXPECT_EQ(Pref("Vibration")["int"], 0);
    EXPECT_EQ(Pref("Voice")["int"], 1);
    EXPECT_EQ(Pref("fullscreenOn")["int"], 1);
    EXPECT_FALSE(SwitchShowsOn("vibrationBut"));
    EXPECT_TRUE(SwitchShowsOn("voiceBut"));
    EXPECT_TRUE(SwitchShowsOn("fullscreenBut"));
    EXPECT_EQ(game.Run("window")["fullScreen"], true);
}

// Each switch: a tap flips its flag, its key and its pictures; the next start shows the same.
TEST_F(SettingsScript, EachSwitchWritesItsKeyAndFlagAndSurvivesARestart) {
    // Names one switch in its three places, which differ: the vibrationBut row stores "Vibration"
    // and sets vibrationOn in the state.
    struct Case {
        const char* row;
        const char* key;
        const char* flag;
    };
    for (const Case& c :
         {Case{"vibrationBut", "Vibration", "vibrationOn"}, Case{"voiceBut", "Voice", "voiceOn"},
          Case{"fullscreenBut", "fullscreenOn", "fullscreenOn"}}) {
        // The three rounds share one game, so each loads the map again and starts from whatever
        // the round before left stored.
        OpenOnMap();
        const bool before = SwitchShowsOn(c.row);
        // Picture and flag must agree before the tap; otherwise a flip of both could hide that
        // they were out of step.
        EXPECT_EQ(State()[c.flag], before) << c.row;
        ASSERT_EQ(Tap(W(std::string(c.row) + "Row/" + c.row))["ok"], true) << c.row;
        EXPECT_EQ(SwitchShowsOn(c.row), !before) << c.row;
        EXPECT_EQ(State()[c.flag], !before) << c.row;
        // The key holds the new state as a number: a switch that was on must now read 0, one that
        // was off 1.
        EXPECT_EQ(Pref(c.key)["int"], before ? 0 : 1) << c.row;
        ReopenAfterRestart();
        EXPECT_EQ(SwitchShowsOn(c.row), !before) << c.row << " after a restart";
        EXPECT_EQ(State()[c.flag], !before) << c.row << " after a restart";
    }
}

TEST_F(SettingsScript, BoostersGoOffOnlyOnceTheConfirmationIsAccepted) {
    OpenOnMap();
    const std::string boosters = W("boostersButRow/boostersBut");
    // The question belongs to switching off, so the switch must be on for the first tap to bring
    // it up.
    ASSERT_TRUE(SwitchShowsOn("boostersBut"));
    Tap(boosters);
    EXPECT_TRUE(Shown(W("boostersConfirm/box/question")));
    EXPECT_EQ(State()["boostersOn"], true) << "the question alone changes nothing";
    Tap(W("boostersConfirm/box/noBut"));
    EXPECT_FALSE(Shown(W("boostersConfirm")));
    EXPECT_EQ(State()["boostersOn"], true);

    // Asked a second time, since the refusal above must leave the switch able to ask again.
    Tap(boosters);
    Tap(W("boostersConfirm/box/yesBut"));
    EXPECT_FALSE(Shown(W("boostersConfirm")));
    EXPECT_EQ(State()["boostersOn"], false);
    EXPECT_EQ(Pref("BoostersOn")["int"], 0);
    EXPECT_FALSE(SwitchShowsOn("boostersBut"));

    // The map's load switches them through the window: off again after a restart, and the game
    // hides its booster button.
    ReopenAfterRestart();
    // The state is compared as well as the picture, because the game acts on the flag and not on
    // what the window draws.
    EXPECT_EQ(State()["boostersOn"], false);
    EXPECT_FALSE(SwitchShowsOn("boostersBut"));
    Tap(boosters);
    EXPECT_FALSE(Shown(W("boostersConfirm"))) << "switching on needs no question";
    EXPECT_EQ(State()["boostersOn"], true);
    EXPECT_EQ(Pref("BoostersOn")["int"], 1);
}

TEST_F(SettingsScript, VoiceAndMusicChoicesMarkAndOnlyAMusicChangeRestartsTheMusic) {
    OpenOnMap();
    EXPECT_TRUE(Shown(W("voice1/mark")));
    EXPECT_FALSE(Shown(W("voice2/mark")));
    // Taken from the stored key, so the check on the mark holds whichever music the player starts
    // with.
    const bool music2 = Pref("MusicType")["int"] == 2;
    EXPECT_EQ(Shown(W("music2/mark")), music2);
    // The quotes are part of the search, so only a JSON string that is exactly music matches, not
    // a longer name containing the word.
    EXPECT_EQ(game.Run("sounds").dump().find("\"music\""), std::string::npos)
        << "marking the stored choice on opening restarts nothing";

    Tap(W("voice2"));
    EXPECT_EQ(Pref("voiceNr")["int"], 2);
    EXPECT_FALSE(Shown(W("voice1/mark")));
    EXPECT_TRUE(Shown(W("voice2/mark")));
    // The check above emptied the list, so this one covers the voice tap alone.
    EXPECT_EQ(game.Run("sounds").dump().find("\"music\""), std::string::npos) << "a voice is no music";

    Tap(W("music1"));
    EXPECT_EQ(Pref("MusicType")["int"], 1);
    EXPECT_TRUE(Shown(W("music1/mark")));
    EXPECT_FALSE(Shown(W("music2/mark")));
    const std::string played = game.Run("sounds").dump();
    // dump() without arguments writes no spaces, so the pair can be searched for as one piece of
    // text. The whole list is printed if it is not there.
    EXPECT_NE(played.find("\"player\":\"music\""), std::string::npos) << played;

    ReopenAfterRestart();
    EXPECT_TRUE(Shown(W("voice2/mark")));
    EXPECT_TRUE(Shown(W("music1/mark")));
}

TEST_F(SettingsScript, ALanguagePickedInTheListShowsAtOnceAndIsKept) {
    OpenOnMap();
    EXPECT_EQ(game.Run("ui " + W("languageBut/languageTxt"))["elements"][0]["text"], "English");
    Tap(W("languageBut"));
    ASSERT_TRUE(Shown(W("languages/German")));
    // Each language is listed under its own name, so this entry reads the same while the window is
    // still in English.
    EXPECT_EQ(game.Run("ui " + W("languages/Japanese"))["elements"][0]["text"], "日本語");
    Tap(W("languages/German"));
    // No wait comes between the tap and this check, so the open window itself must change its
    // texts, not the next one to be opened.
    EXPECT_EQ(game.Run("ui " + W("title"))["elements"][0]["text"], "EINSTELLUNGEN");
    EXPECT_EQ(game.Run("ui " + W("languageBut/languageTxt"))["elements"][0]["text"], "Deutsch");
    // The key keeps the English name "German", which is also the name of the list's entry, while
    // the button shows "Deutsch".
    EXPECT_EQ(Pref("_Language")["string"], "German");
    // The list is still open after the choice, so this first Escape must take only the list and
    // leave the window.
    game.Run("key Escape");
    EXPECT_FALSE(Shown(W("languages"))) << "Escape closes the list first";
    EXPECT_TRUE(Shown(W("title")));
    ReopenAfterRestart();
    EXPECT_EQ(game.Run("ui " + W("title"))["elements"][0]["text"], "EINSTELLUNGEN");
}

TEST_F(SettingsScript, FullScreenIsOneSettingForTheSwitchAndF11) {
    game.Run("scene 1");
    EXPECT_EQ(game.Run("window")["fullScreen"], true) << "the first start on the Mac build";
    EXPECT_EQ(Pref("fullscreenOn")["int"], 1);
    // Pressed with no settings window open, so the key has to change the screen, the stored value
    // and the flag without it.
    game.Run("key F11");
    EXPECT_EQ(game.Run("window")["fullScreen"], false);
    EXPECT_EQ(Pref("fullscreenOn")["int"], 0);
    EXPECT_EQ(State()["fullscreenOn"], false);
    game.Restart();
    EXPECT_EQ(game.Run("window")["fullScreen"], false) << "the start applies the stored mode";
    // Writes the key alone, behind the running game's back, so the mode after the restart can only
    // come from the stored value.
    game.Run("prefs set-int fullscreenOn 1");
    game.Restart();
    EXPECT_EQ(game.Run("window")["fullScreen"], true);

    OpenOnMap();
    EXPECT_TRUE(SwitchShowsOn("fullscreenBut"));
    game.Run("key F11");
    EXPECT_FALSE(SwitchShowsOn("fullscreenBut")) << "F11 moves the open window's switch too";
    Tap(W("fullscreenButRow/fullscreenBut"));
    EXPECT_EQ(game.Run("window")["fullScreen"], true);
    EXPECT_EQ(Pref("fullscreenOn")["int"], 1);
}

// A start with --windowed opens a window whatever the setting says: the settings show the window
// as it is, keep it, and the first F11 or tap of the switch goes full screen.
TEST_F(SettingsScript, AWindowedStartKeepsItsWindowAndTheFirstSwitchGoesFullScreen) {
    game.Run("scene 1");
    ASSERT_EQ(Pref("fullscreenOn")["int"], 1);
    // Changes the window directly and leaves the key at 1, so the two disagree, which is the
    // situation that this test is about.
    game.Session().Window().SetFullScreen(false);  // as main does for --windowed
    OpenOnMap();
    EXPECT_EQ(game.Run("window")["fullScreen"], false) << "opening the settings keeps the window";
    EXPECT_FALSE(SwitchShowsOn("fullscreenBut"));
    EXPECT_EQ(Pref("fullscreenOn")["int"], 1) << "the setting for the next start is kept";
    // The switch must start from what the window is, not from the key: flipping the stored 1 would
    // give 0 and leave the window as it was.
    game.Run("key F11");
    EXPECT_EQ(game.Run("window")["fullScreen"], true) << "one press";
    EXPECT_TRUE(SwitchShowsOn("fullscreenBut"));
    Tap(W("fullscreenButRow/fullscreenBut"));
    EXPECT_EQ(game.Run("window")["fullScreen"], false);
    EXPECT_EQ(Pref("fullscreenOn")["int"], 0);
}

TEST_F(SettingsScript, TheSupportMailNamesTheBuildVersionAndPlayer) {
    // The id holds characters with a meaning in a mailto address. They must arrive as %26, %3D and
    // %40; a plain & would end the body and start a new cc field.
    game.Run("prefs set-string PlayFabId AB12&cc=evil@example.org");
    OpenOnMap();
    Tap(W("supportBut"));
    const auto urls = game.Run("urls");
    // An ASSERT, because the first entry is read next and an empty list has none.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0],
              "mailto:support@dabbleton.example?subject=Dabbleton%20MAC&body=version%20%3D%202035"
              "%20user%20id%20%3D%20AB12%26cc%3Devil%40example.org"
              "%0D%0AWe%20are%20always%20here%20for%20support.%20If%20you%20found%20any%20glitch%2C%20please"
              "%20let%20us%20know.");
}

TEST_F(SettingsScript, TheCommunityPageOpensOnceAndItsButtonStaysHidden) {
    OpenOnMap();
    ASSERT_TRUE(Shown(W("btnFacebook")));
    Tap(W("btnFacebook"));
    // Compared with a whole array, so a second page opened by the same tap would fail too.
    EXPECT_EQ(game.Run("urls"), nlohmann::json::array({"https://dabbleton.example/community"}));
    EXPECT_FALSE(Shown(W("btnFacebook")));
    EXPECT_EQ(Pref("btnFacebook_clicked")["int"], 1);
    // The key must keep the button away at the next start as well, not just in the window where it
    // was tapped.
    ReopenAfterRestart();
    EXPECT_FALSE(Shown(W("btnFacebook")));
}

TEST_F(SettingsScript, AccountButtonsShowOnlyForAStoredAccount) {
    OpenOnMap();
    EXPECT_FALSE(Shown(W("logoutBut")));
    EXPECT_FALSE(Shown(W("deleteBut")));
    game.Run("prefs set-string PlayFabId 4F2A");
    // The buttons are decided as the window opens, so each change of the stored account needs it
    // closed and opened again.
    CloseAndOpen();
    EXPECT_FALSE(Shown(W("logoutBut"))) << "an id without an e-mail account";
    // The id from the step before is still stored, so now both halves of the account are there and
    // the two buttons appear.
    game.Run("prefs set-string userEmail ann@example.com");
    CloseAndOpen();
    EXPECT_TRUE(Shown(W("logoutBut")));
    EXPECT_TRUE(Shown(W("deleteBut")));
}

TEST_F(SettingsScript, ExitAndFullScreenShowOnlyOnTheMacBuildAndExitQuits) {
    OpenOnMap();
    EXPECT_TRUE(Shown(W("exitBut")));
    EXPECT_TRUE(Shown(W("fullscreenButRow")));
    Tap(W("exitBut"));
    // The button only asks for the end: the headless game keeps answering, so the test can go on
    // with another build type.
    EXPECT_EQ(game.Run("window")["quitRequested"], true);

    // Set while the game runs; the window has to be opened again before its rows follow the new
    // type.
    GameConstan::buildType = BuildType::Windows;
    CloseAndOpen();
    EXPECT_FALSE(Shown(W("exitBut")));
    EXPECT_FALSE(Shown(W("fullscreenButRow")));
}

TEST_F(SettingsScript, OverAGameTheWindowLeadsBackToTheMap) {
    game.Run("scene 2");  // the first-run gems
    game.Run("wait 1");
    game.Run("scene 3");
    game.Run("tap preGameMenu/setupPanel/NewPlayBut");
    // Long enough for the board to appear with its tutorial, which must be closed before the
    // settings button is tapped.
    game.Run("wait 5");
    game.Run("tap boardOverlay/tutorial/0/ok");  // the first game's tutorial holds the game
    ASSERT_EQ(Tap("actualBingo/calledNrsGroup/settingsBut")["ok"], true);
    EXPECT_TRUE(Shown(W("backToMapBut")));
    game.Run("key Escape");
    game.Run("wait 0.5");
    EXPECT_FALSE(Shown(W("title")));
    // The window is already gone, so this Escape meets the bare board, where on the map it would
    // open the settings.
    game.Run("key Escape");
    EXPECT_FALSE(Shown(W("title"))) << "Escape opens the window on the map only";
    Tap("actualBingo/calledNrsGroup/settingsBut");
    Tap(W("backToMapBut"));
    // Leaving the game for the map takes time, so the scene is asked for only after the change has
    // had 2 s.
    game.Run("wait 2");
    EXPECT_EQ(game.Run("scene")["scene"], 2);
}

// Escape over a map popup closes the topmost one as its ✕ does, and only with none left opens the
// window; a popup with no ✕ showing (a reward waiting to be taken, a wheel to turn) keeps it and
// pays nothing.
TEST(SettingsEscape, OnTheMapClosesTheTopmostPopupAsItsCloseButtonDoes) {
    // One row of the table: commands that bring a popup up, and what Escape must do to it. The two
    // last fields have defaults, so a simple row gives only a name, its commands and the popup's
    // path.
    struct Case {
        const char* what;
        std::vector<std::string> opens;  // after a level-7 player's map with nothing over it
        std::string popup;               // shown until Escape closes it
        bool closes = true;
        std::string under = {};  // a popup under it, closed by the next Escape
    };
    const std::string kGrid = "mapScreen/stageScrollRect/grid/";
    // Unlike the grid's path this already starts with the tap command, so rows append only the
    // rest of the path.
    const std::string kCalendar = "tap rewards/dailyRewards/";
    const std::vector<Case> cases{
        {"the boosters' list", {"tap mapScreen/boostersBut"}, "mapScreen/boostersPopup"},
        {"a location's card", {"tap " + kGrid + "locations/0"}, "mapScreen/popupLocationSelector"},
        {"a chest not ready yet", {"tap " + kGrid + "chests/harbourChest"}, "mapScreen/chestNotReadyPopup"},
        {"the achievements", {"tap mapScreen/achievementsBut"}, "achievements/actualAchievePop"},
        {"a finished achievement's note",
         {"prefs set-float _Achievement_1 1", "scene 2", "wait 0.5"},
         "achievements/popupNewAchievement"},
        {"the profile", {"tap topBar/avatarRing"}, "profile/window"},
        {"the profile over a location's card",
         {"tap " + kGrid + "locations/0", "tap topBar/avatarRing"},
         "profile/window",
         true,
         "mapScreen/popupLocationSelector"},
        {"the calendar after today's claim", {"tap mapScreen/dailyRewardsBut"}, "rewards/dailyRewards"},
        {"the cupcakes",
         {"prefs set-string LastRewardTime 2026-12-23T09:00:00Z",
          "prefs set-string ClaimedCupcakes 1798016400",
          "prefs set-string reactivateClaimedCupcakesTime 1798030800", "scene 2", "wait 1",
          "tap mapScreen/CupCake"},
         "rewards/cupcakes"},
        {"the rating prompt",
         {"prefs del ReviewSent", "prefs set-int AlreadyReviewed 16", "scene 2", "wait 1"},
         "review/ratePopup"},
        {"today's reward, waiting to be claimed",
         {"prefs del LastReward", "prefs del LastRewardTime", "scene 2", "wait 1"},
         "rewards/dailyRewards",
         false},
        {"the wheel after today's reward, before its turn",
         {"prefs del LastReward", "prefs del LastRewardTime", "scene 2", "wait 1",
          kCalendar + "window/claimBut", kCalendar + "panelReward/rewardCloseBut"},
         "rewards/roulette",
         false},
    };
    for (const Case& c : cases) {
        // Adds the row's name to each failure in this round, as the checks are the same for all
        // rows.
        SCOPED_TRACE(c.what);
        HeadlessGame game;
        // Starts each row from a map with nothing over it, so the only popups are those its
        // commands bring up. Some rows delete keys and load the map again to let one back.
        game.OpenQuietMapAtLevel7();
        for (const std::string& command : c.opens) game.Run(command);
        game.Run("wait 0.5");
        ASSERT_TRUE(game.Shown(c.popup));
        // The whole state is kept, so any value in it that changes on a refused Escape shows up,
        // not just coins.
        const nlohmann::json before = game.Run("state");
        game.Run("key Escape");
        game.Run("wait 0.5");
        // For a row with closes left at true the popup must be gone, so the expected value is
        // false; for the reward and the wheel it is true.
        EXPECT_EQ(game.Shown(c.popup), !c.closes);
        EXPECT_FALSE(game.Shown(W("title"))) << "one Escape, one popup";
        if (!c.closes) {
            EXPECT_EQ(game.Run("state"), before) << "nothing paid, nothing lost";
            // A popup that stays has nothing further to close, and one more Escape would not reach
            // the window.
            continue;
        }
        // Only for stacked popups: with the profile over a location's card, the first Escape takes
        // the profile and must leave the card, and the second takes the card.
        if (!c.under.empty()) {
            EXPECT_TRUE(game.Shown(c.under));
            game.Run("key Escape");
            game.Run("wait 0.5");
            EXPECT_FALSE(game.Shown(c.under));
            EXPECT_FALSE(game.Shown(W("title")));
        }
        // The map is bare by now, so this is the second Escape for a single popup and the third
        // for a stacked pair.
        game.Run("key Escape");
        game.Run("wait 0.5");
        EXPECT_TRUE(game.Shown(W("title"))) << "with none left, Escape opens the window";
    }
}

}  // namespace
}  // namespace dab::testing
