// The seasonal events through the headless script: the entry buttons and countdowns on the map at
// set dates, the event scene's popups and reward, and an event game's payout.
#include <gtest/gtest.h>

#include "HeadlessGame.h"
#include "platform/WallClock.h"

namespace dab::testing {
namespace {

// The parse result is dereferenced unchecked, so pass only well-formed times.
ZonedTime At(const char* iso) { return *ParseIsoTime(iso); }

// The prefs are set before the scene loads, so the map already finds the first-run panel done and
// the bingo total in place.
void OpenMap(HeadlessGame& game, int totalBingos) {
    game.Run("prefs set-int StartupCustomizationFinished 1");
    game.Run("prefs set-int TotalBingos " + std::to_string(totalBingos));
    game.Run("scene 2");
}

TEST(EventButtons, ChristmasNeedsAHundredBingosAndItsWindowTheMinuteBeforeItOpensAndCloses) {
    // The first two rows differ by one bingo at the same moment, which pins the threshold at 100.
    // The rows around midnight are 61 and 30 seconds before the window opens on 20 December and
    // closes on 30 December, so both edges act a minute early.
    const struct {
        const char* now;
        int bingos;
        bool shown;
    } cases[] = {
        {"2026-12-23T10:00:00Z", 99, false},
        {"2026-12-23T10:00:00Z", 100, true},
        {"2026-12-19T23:58:59Z", 100, false},  // more than a minute before the window
        {"2026-12-19T23:59:30Z", 100, true},   // less than a minute before
        {"2026-12-29T23:58:59Z", 100, true},
        {"2026-12-29T23:59:30Z", 100, false},      // less than a minute before it closes
        {"2027-12-25T12:00:00+05:00", 100, true},  // every year, in local time
    };
    for (const auto& c : cases) {
        // A new game for each row brings its own data directory and clock, so no row sees the
        // prefs of the one before.
        HeadlessGame game(1, At(c.now));
        OpenMap(game, c.bingos);
        EXPECT_EQ(game.Shown("mapScreen/events/christmas"), c.shown)
            << c.now << " with " << c.bingos << " bingos";
        EXPECT_FALSE(game.Shown("mapScreen/events/halloween")) << c.now;
    }
}

TEST(EventButtons, EachEventShowsInItsOwnWindowWithItsCountdown) {
    // The countdown runs to the midnight that ends the window. From 26 December 19:55, three days,
    // four hours and five minutes lead to 30 December 00:00; the Halloween row ends on 3 November
    // in the same way.
    const struct {
        const char* now;
        const char* button;
        const char* countdown;
    } cases[] = {
        {"2026-12-26T19:55:00Z", "christmas", "03D 04H 05M"},
        {"2026-10-31T12:00:00Z", "halloween", "02D 12H 00M"},
        {"2026-11-20T00:00:00Z", "thanksgiving", "06D 00H 00M"},
        {"2027-03-01T23:30:00Z", "spring", "07D 00H 30M"},
    };
    for (const auto& c : cases) {
        HeadlessGame game(1, At(c.now));
        OpenMap(game, 100);
        const std::string button = std::string("mapScreen/events/") + c.button;
        ASSERT_TRUE(game.Shown(button)) << c.now;
        EXPECT_EQ(game.Element(button + "/timer")["text"], c.countdown) << c.now;
    }
}

// The event scene of the event open at now, entered from its map button.
void EnterEvent(HeadlessGame& game, const std::string& button) {
    // A failed ASSERT here leaves only this helper; the calling test goes on, and its own checks
    // then fail as well.
    OpenMap(game, 100);
    ASSERT_TRUE(game.Run("tap mapScreen/events/" + button).contains("ok"));
    game.Run("wait 2");
    ASSERT_EQ(game.Run("scene")["scene"], 5);
}

// No clock is passed, so this relies on the default start time lying inside the Christmas window.
// No points were stored either, hence the score of 0.
TEST(EventScene, TheIntroductionShowsWhileTheEventHasNoPointsAndTheStartedKeyIsWritten) {
    HeadlessGame game;
    EnterEvent(game, "christmas");
    EXPECT_EQ(game.Run("prefs get ChristmasEventStarted")["int"], 1);
    EXPECT_TRUE(game.Shown("preGameMenu/eventPopupStart"));
    EXPECT_FALSE(game.Shown("preGameMenu/eventPopupReward"));
    EXPECT_EQ(game.Element("preGameMenu/setupPanel/eventScore")["text"], "0 / 10");
    EXPECT_EQ(game.Element("preGameMenu/setupPanel/title")["key"], "UI.Event.Christmas.Title");
    EXPECT_FALSE(game.Shown("preGameMenu/setupPanel/starsImg"));
    ASSERT_TRUE(game.Run("tap preGameMenu/eventPopupStart/window/okBut").contains("ok"));
    EXPECT_FALSE(game.Shown("preGameMenu/eventPopupStart"));
}

TEST(EventScene, TheRewardShowsAtTheGoalPaysOnceAndNeverReturns) {
    // Each event has a row one point below its goal and one right on it: 29 and 30 for Halloween,
    // 9 and 10 for Christmas. The last row has three times the Christmas goal but another owner,
    // so only the owner can keep the reward back.
    const struct {
        const char* now;
        const char* button;
        const char* owner;
        int points;
        bool due;
    } cases[] = {
        {"2026-10-20T10:00:00Z", "halloween", "Halloween2026", 29, false},
        {"2026-10-20T10:00:00Z", "halloween", "Halloween2026", 30, true},
        {"2026-12-23T10:00:00Z", "christmas", "Christmas2026", 9, false},
        {"2026-12-23T10:00:00Z", "christmas", "Christmas2026", 10, true},
        // Points earned in another event never count for this one.
        {"2026-12-23T10:00:00Z", "christmas", "Halloween2026", 30, false},
    };
    for (const auto& c : cases) {
        HeadlessGame game(1, At(c.now));
        // Points and owner are stored before the event scene opens, because the popup is looked
        // for as soon as the scene has loaded.
        game.Run("prefs set-int TotalEventBingos " + std::to_string(c.points));
        game.Run(std::string("prefs set-string TotalEventBingosOwner ") + c.owner);
        EnterEvent(game, c.button);
        const std::string what = std::string(c.owner) + " " + std::to_string(c.points);
        ASSERT_EQ(game.Shown("preGameMenu/eventPopupReward"), c.due) << what;
        if (!c.due) continue;
        const auto before = game.Run("state");
        ASSERT_TRUE(game.Run("tap preGameMenu/eventPopupReward/window/claimBut").contains("ok"));
        // The second tap must fail, and the balances are read after it. A claim that paid twice
        // would therefore show up as 60000 coins instead of 30000.
        EXPECT_TRUE(game.Run("tap preGameMenu/eventPopupReward/window/claimBut").contains("error")) << what;
        const auto after = game.Run("state");
        EXPECT_EQ(after["GetCoin"].get<int>(), before["GetCoin"].get<int>() + 30000) << what;
        EXPECT_EQ(after["GetGem"].get<int>(), before["GetGem"].get<int>() + 30) << what;
        EXPECT_EQ(after["GetBoostersNr"].get<int>(), before["GetBoostersNr"].get<int>() + 30) << what;
        EXPECT_FALSE(game.Run("prefs get TotalEventBingos")["has"].get<bool>()) << what;
        game.Run("wait 2");
        EXPECT_EQ(game.Run("scene")["scene"], 2) << "the claim goes to the map";
        EXPECT_FALSE(game.Shown(std::string("mapScreen/events/") + c.button))
            << "an ended event leaves the map";
        // The map button is gone by now, so the scene is loaded directly to prove that the reward
        // stays away.
        game.Run("scene 5");
        EXPECT_FALSE(game.Shown("preGameMenu/eventPopupReward")) << what;
    }
}

TEST(EventScene, AnEventGamePaysWithoutStarsAndReloadsTheEventScene) {
    HeadlessGame game;
    EnterEvent(game, "christmas");
    game.Run("tap preGameMenu/eventPopupStart/window/okBut");
    // A key that was never written answers without a usable value, so the default of 0 keeps the
    // comparison valid for a new player.
    const auto progress = [&] { return game.Run("prefs get LocationStarsProgress_0").value("int", 0); };
    const int before = progress();
    const int tickets = game.Run("state")["totalTickets"];
    ASSERT_TRUE(game.Run("tap preGameMenu/setupPanel/NewPlayBut").contains("ok"));
    bool claimed = false;
    // The game has no fixed length, so the loop plays until the claim button accepts a tap. It
    // gives up after 600 rounds of one second each on the virtual clock.
    for (int i = 0; i < 600 && !claimed; ++i) {
        // The first-time tutorials hold the game until they are read.
        game.Run("tap boardOverlay/tutorial/0/ok");
        game.Run("tap boardOverlay/tutorial/1/ok");
        // Daub every called number, so event items count.
        for (int card = 0; card < 2; ++card)
            for (int cell = 1; cell <= 25; ++cell)
                game.Run("tap tickets/" + std::to_string(card) + "/Cells/" + std::to_string(cell));
        claimed = game.Run("tap finishPopup/otherObj/butClaim").contains("ok");
        if (!claimed) game.Run("wait 1");
    }
    ASSERT_TRUE(claimed);
    // The level-up popup may come late or not at all. The loop tries for up to 30 seconds and then
    // moves on without failing.
    for (int i = 0; i < 30 && game.Run("tap levelupPopup/window/claimBut").contains("error"); ++i)
        game.Run("wait 1");
    game.Run("wait 10");
    EXPECT_EQ(game.Run("scene")["scene"], 5) << "leaving the results reloads the event scene";
    // The payout depends on how the game went, so only a rise is checked.
    EXPECT_GT(game.Run("state")["totalTickets"].get<int>(), tickets);
    EXPECT_EQ(progress(), before) << "an event game earns no star progress";
    EXPECT_EQ(game.Run("prefs get LocationStars_0").value("int", 0), 0);
    // The points earned vary too; the label is compared with the stored number rather than with a
    // fixed one.
    const int points = game.Run("prefs get TotalEventBingos").value("int", 0);
    EXPECT_EQ(game.Element("preGameMenu/setupPanel/eventScore")["text"], std::to_string(points) + " / 10");
}

}  // namespace
}  // namespace dab::testing
