// The timed rewards and the daily calendar through the headless game: the wall clock starts at a
// given moment (as --now does), moves with `wait`, and a restart stands for the player coming back
// later, or with the clock set back or forward.
#include <gtest/gtest.h>

#include <map>

#include "HeadlessGame.h"
#include "RewardPaths.h"
#include "platform/json/FileNotifications.h"
#include "rewards/LoyalityPrizes.h"
#include "rewards/MyLoginReward.h"
#include "state/GameConstan.h"

namespace dab::testing {
namespace {

// Reports text that does not parse and carries on with a default moment, since a function that
// returns a value cannot use ASSERT.
ZonedTime At(const std::string& iso) {
    const auto t = ParseIsoTime(iso);
    EXPECT_TRUE(t) << iso;
    return t.value_or(ZonedTime{});
}

// One player's game across several visits. The stored prefs survive a restart while the clock
// takes the new moment, which lets a test claim something, leave and return at a chosen time.
struct RewardsGame {
    explicit RewardsGame(const std::string& start = "2026-12-23T10:00:00Z") {
        // The moment has to be set before the restart, which is when the clock picks it up.
        game.now = At(start);
        game.Restart(1);
    }

    // Opens the map for a player of some experience (level 4), so the rewards are on.
    void Map(int xp = 500) {
        // Without this key the first-run panel comes up ahead of the daily calendar and covers the
        // reward buttons.
        game.Run("prefs set-int StartupCustomizationFinished 1");  // past the first-run panel
        game.Run("prefs set-int CurrentXP " + std::to_string(xp));
        // The level is worked out from the experience so the two stored values agree; setting only
        // one would describe a player who cannot exist.
        game.Run("prefs set-int CurrentLvl " + std::to_string(GameConstan::LevelForExperience(xp)));
        game.Run("scene 2");
        game.Run("wait 0.5");
    }
    // The player comes back at the given moment and opens the map.
    void ComeBack(const std::string& when, int xp = 500) {
        game.now = At(when);
        game.Restart(3);
        Map(xp);
    }
    // A player who has claimed today's daily reward: the calendar stays shut.
    void CalendarClaimed(const std::string& when) {
        // Call this before the map opens, because the calendar decides then whether to show
        // itself. The given moment must lie less than 24 hours before the visit, or the next day's
        // prize is due.
        game.Run("prefs set-int LastReward 1");
        game.Run("prefs set-string LastRewardTime " + when);
    }
    nlohmann::json Element(const std::string& path) { return game.Element(path); }
    bool Shown(const std::string& path) { return game.Shown(path); }
    std::string Text(const std::string& path) { return game.Text(path); }
    void OpenCupcake() {
        // The tap's result is dropped, so a missing icon shows up as a failure in the checks that
        // follow.
        Tap("mapScreen/CupCake");
        game.Run("wait 0.2");
    }
    bool Tap(const std::string& path) { return game.Run("tap " + path).value("ok", false); }
    nlohmann::json State() { return game.Run("state"); }
    // A missing key reads as 0 here, just like a stored 0; Has tells the two apart.
    int Int(const std::string& key) { return game.Run("prefs get " + key).value("int", 0); }
    bool Has(const std::string& key) { return game.Run("prefs get " + key).value("has", false); }

    HeadlessGame game;
};

// ---- The cupcake ----

TEST(Cupcake, TheIconShowsFromLevelThree) {
    // The icon depends on the level, which Map derives from the experience: 100 points are still
    // too few and 190 are enough.
    for (const auto& [xp, shown] : {std::pair{0, false}, {100, false}, {190, true}, {5000, true}}) {
        RewardsGame r;
        r.Map(xp);
        EXPECT_EQ(r.Shown("mapScreen/CupCake"), shown) << xp;
    }
}

TEST(Cupcake, AClaimGivesOneBoosterAndTheNextIsReadyAfterExactlyFourHours) {
    RewardsGame r;
    r.CalendarClaimed("2026-12-23T09:00:00Z");
    r.Map();
    r.OpenCupcake();
    EXPECT_TRUE(r.Shown(kCupcake + "readyIcon"));
    // Read before the claim, so the test checks the increase and does not depend on what a new
    // player starts with.
    const int boosters = r.State()["GetBoostersNr"];
    ASSERT_TRUE(r.Tap(kCupcake + "claimBut"));
    EXPECT_FALSE(r.Tap(kCupcake + "claimBut"));  // a second press pays nothing
    EXPECT_EQ(r.State()["GetBoostersNr"], boosters + 1);
    r.game.Run("wait 1");
    EXPECT_EQ(r.Text(kCupcake + "timer/timerTxt"), "03:59:59");
    EXPECT_TRUE(r.Shown(kCupcake + "getNowBut"));
    // The Mac build offers no clip for the cut.
    EXPECT_FALSE(r.Shown(kCupcake + "skipBut"));

    // Waits are kept in whole seconds. The 0.5 and 0.2 second waits in the helpers stay within
    // 13:59:59, so the timer still reads one second, and the extra second below carries the clock
    // past 14:00:00.
    r.ComeBack("2026-12-23T13:59:59Z");  // a second short of 4 h after the claim
    r.OpenCupcake();
    EXPECT_FALSE(r.Shown(kCupcake + "claimBut"));
    EXPECT_EQ(r.Text(kCupcake + "timer/timerTxt"), "00:00:01");
    r.game.Run("wait 1");
    EXPECT_TRUE(r.Shown(kCupcake + "claimBut"));
    // Once the wait has run out its stored claim time is removed, which leaves the store as it is
    // for a player who has no wait running.
    EXPECT_FALSE(r.Has("ClaimedCupcakes"));
}

TEST(Cupcake, AWaitStaysFourHoursAcrossADaylightSavingChange) {
    // Claimed at 01:30 local time (+01:00) on the night the clocks go forward; four real hours
    // later the local clock reads 06:30 (+02:00), not 05:30.
    RewardsGame r("2026-03-29T01:30:00+01:00");
    // In UTC the claim is at 00:30, so this daily reward was taken half an hour earlier and the
    // calendar stays out of the way.
    r.CalendarClaimed("2026-03-29T00:00:00Z");
    r.Map();
    r.OpenCupcake();
    ASSERT_TRUE(r.Tap(kCupcake + "claimBut"));
    // 05:30 at +02:00 is 03:30 UTC, three hours after the claim at 00:30 UTC. Comparing local
    // clock readings would give four hours and end the wait too early.
    r.ComeBack("2026-03-29T05:30:00+02:00");  // only three hours later
    r.OpenCupcake();
    EXPECT_EQ(r.Text(kCupcake + "timer/timerTxt"), "01:00:00");
    r.ComeBack("2026-03-29T06:30:00+02:00");
    r.OpenCupcake();
    EXPECT_TRUE(r.Shown(kCupcake + "claimBut"));
}

// The clock is trusted forwards but not backwards. A day back, the stored end would be 28 hours
// away; the wait is cut to its full 4 hours and counted from the moment the game saw the earlier
// clock, so it ends at 14:00 on the 22nd.
TEST(Cupcake, AClockSetBackNeverMakesTheWaitLongerThanFourHoursAndOneSetForwardEndsIt) {
    RewardsGame r;
    r.CalendarClaimed("2026-12-23T09:00:00Z");
    r.Map();
    r.OpenCupcake();
    ASSERT_TRUE(r.Tap(kCupcake + "claimBut"));
    r.ComeBack("2026-12-22T10:00:00Z");  // a day back
    r.OpenCupcake();
    EXPECT_EQ(r.Text(kCupcake + "timer/timerTxt"), "04:00:00");
    r.ComeBack("2026-12-22T14:00:01Z");  // four hours after the clock went back
    r.OpenCupcake();
    EXPECT_TRUE(r.Shown(kCupcake + "claimBut"));
    // A new claim gives the forward jump a running wait to end; without it the last check would
    // pass on the cupcake that was already ready.
    ASSERT_TRUE(r.Tap(kCupcake + "claimBut"));
    r.ComeBack("2026-12-30T10:00:00Z");  // a week forward
    r.OpenCupcake();
    EXPECT_TRUE(r.Shown(kCupcake + "claimBut"));
}

// Ending the wait costs exactly 100 coins, so 100 leave 0. With 99 the press changes neither the
// coins nor the timer.
TEST(Cupcake, HundredCoinsEndTheWaitAndFewerLeaveItAsItIs) {
    for (const auto& [coins, ready] : {std::pair{99, false}, {100, true}}) {
        RewardsGame r;
        r.CalendarClaimed("2026-12-23T09:00:00Z");
        r.Map();
        r.game.Run("prefs set-int PlayerCoins " + std::to_string(coins));
        r.OpenCupcake();
        ASSERT_TRUE(r.Tap(kCupcake + "claimBut"));
        // The result is not checked, because the loop runs this press both with enough coins and
        // with too few.
        r.Tap(kCupcake + "getNowBut");
        r.game.Run("wait 0.1");
        EXPECT_EQ(r.Shown(kCupcake + "claimBut"), ready) << coins;
        EXPECT_EQ(r.State()["GetCoin"], ready ? 0 : coins) << coins;
    }
}

TEST(Cupcake, AnUnreadableStoredTimeCountsAsMissing) {
    RewardsGame r;
    r.CalendarClaimed("2026-12-23T09:00:00Z");
    // Both moments of the wait are spoiled, the claim and the end. They are written before the map
    // opens, so the first reading already meets the bad text, and the cupcake is ready instead of
    // blocked.
    r.game.Run("prefs set-string ClaimedCupcakes 45283,5");  // a culture's decimal comma
    r.game.Run("prefs set-string reactivateClaimedCupcakesTime 45283,6");
    r.Map();
    r.OpenCupcake();
    EXPECT_TRUE(r.Shown(kCupcake + "claimBut"));
}

// ---- The loyalty prizes ----

TEST(Loyalty, TheFirstVisitStartsEveryTimerTogetherAndOffersNothing) {
    RewardsGame r;
    r.CalendarClaimed("2026-12-23T09:00:00Z");
    r.Map();
    EXPECT_FALSE(r.Shown("rewards/loyalityPrizes"));
    // The tiers run side by side from one start, not one after another, so each end is the first
    // visit plus that tier's own hours. For a tier of 5 hours that is 1798020000 + 18000 =
    // 1798038000.
    for (const LoyaltyTier& tier : kLoyaltyTiers) {
        EXPECT_EQ(r.game.Run(std::string("prefs get ") + tier.started)["string"], "1798020000")
            << tier.started;
        EXPECT_EQ(r.game.Run(std::string("prefs get ") + tier.finishes)["string"],
                  std::to_string(1798020000 + int64_t{tier.hours} * 3600))
            << tier.finishes;
    }
}

// Every tier is tested on both sides of its due second, with a new game each time so that no claim
// carries over.
TEST(Loyalty, EachTierFallsDueItsHoursAfterTheFirstVisitAndPaysItsGems) {
    for (size_t i = 0; i < kLoyaltyTiers.size(); ++i) {
        const int tier = static_cast<int>(i) + 1;
        RewardsGame r;
        r.CalendarClaimed("2026-12-23T09:00:00Z");
        r.Map();
        // A value of 2 marks a tier as paid. The shorter tiers are due by now as well and would be
        // offered first, hiding the one under test.
        for (size_t lower = 0; lower < i; ++lower)
            r.game.Run(std::string("prefs set-int ") + kLoyaltyTiers[lower].comeBackKey + " 2");
        const int64_t due = 1798020000 + int64_t{kLoyaltyTiers[i].hours} * 3600;
        r.ComeBack(FormatIsoTime({due - 1, 0}));
        EXPECT_FALSE(r.Shown("rewards/loyalityPrizes")) << tier;
        // The calendar goes ahead of the loyalty prizes when both are due, so its last claim is
        // moved up to a second before the visit to keep it shut.
        r.game.Run("prefs set-string LastRewardTime " + FormatIsoTime({due - 1, 0}));
        r.ComeBack(FormatIsoTime({due, 0}));
        ASSERT_TRUE(r.Shown("rewards/loyalityPrizes")) << tier;
        // The prizes are indexed by tier number from 1, while the tier table counts from 0; the
        // two indexes must not be mixed up.
        EXPECT_EQ(r.Text(kLoyalty + "numberTxt"), std::to_string(LoyalityPrizes::prizes[tier]));
        const int gems = r.State()["GetGem"];
        ASSERT_TRUE(r.Tap(kLoyalty + "claimBut"));
        EXPECT_FALSE(r.Tap(kLoyalty + "claimBut"));
        EXPECT_EQ(r.State()["GetGem"], gems + LoyalityPrizes::prizes[tier]) << tier;
        EXPECT_EQ(r.Int(kLoyaltyTiers[i].comeBackKey), 2);
    }
}

// Only one prize is on screen at a time, and claiming it brings up the next. The running sum shows
// that each claim pays its own tier and not the whole 55 gems at once.
TEST(Loyalty, TiersDueTogetherAreOfferedAndPaidOneAfterAnother) {
    RewardsGame r;
    r.CalendarClaimed("2026-12-23T09:00:00Z");
    r.Map();
    r.CalendarClaimed("2026-12-31T09:00:00Z");  // today's calendar is done: the prizes come first
    r.ComeBack("2026-12-31T10:00:00Z");         // 8 days: tiers 1, 2 and 3
    const int gems = r.State()["GetGem"];
    int paid = 0;
    for (int tier : {1, 2, 3}) {
        // Gives the claimed prize time to close and the next one time to open.
        r.game.Run("wait 0.5");
        ASSERT_TRUE(r.Shown("rewards/loyalityPrizes")) << tier;
        EXPECT_EQ(r.Text(kLoyalty + "numberTxt"), std::to_string(LoyalityPrizes::prizes[tier]));
        // Shown is not paid: only the claim marks the tier.
        EXPECT_NE(r.Int(kLoyaltyTiers[tier - 1].comeBackKey), 2);
        ASSERT_TRUE(r.Tap(kLoyalty + "claimBut"));
        paid += LoyalityPrizes::prizes[tier];
        EXPECT_EQ(r.State()["GetGem"], gems + paid);
    }
    r.game.Run("wait 0.5");
    EXPECT_FALSE(r.Shown("rewards/loyalityPrizes"));
    EXPECT_EQ(paid, 5 + 20 + 30);
}

TEST(Loyalty, AnOfferLeftUnclaimedComesBackAndAPaidOneNever) {
    RewardsGame r;
    r.CalendarClaimed("2026-12-23T09:00:00Z");
    r.Map();
    r.game.Run("prefs set-int 5HPushNotifSent 1");  // the reminder went out: the prize is still open
    // Six hours after the first visit, so the first tier, due after five, is open.
    r.ComeBack("2026-12-23T16:00:00Z");
    EXPECT_TRUE(r.Shown("rewards/loyalityPrizes"));
    r.ComeBack("2026-12-23T17:00:00Z");  // quit without claiming
    ASSERT_TRUE(r.Shown("rewards/loyalityPrizes"));
    ASSERT_TRUE(r.Tap(kLoyalty + "claimBut"));
    // An hour later the same tier is still past its time, so only the stored claim can be keeping
    // the prize away.
    r.ComeBack("2026-12-23T18:00:00Z");
    EXPECT_FALSE(r.Shown("rewards/loyalityPrizes"));
}

// ---- The update reward ----

TEST(UpdateReward, AHigherVersionPaysOnceAndNeverAgain) {
    RewardsGame r;
    r.CalendarClaimed("2026-12-23T09:00:00Z");
    // The stored number stands for the build that ran last. It has to be in place before the map
    // opens, as that is when the popup is decided on.
    r.game.Run("prefs set-int version 2000");
    r.Map();
    ASSERT_TRUE(r.Shown("mapScreen/versionUpdatePop/window/claimBut"));
    // The panel shows one of two buttons: with a reward waiting it is the claim button, so the
    // panel cannot be dismissed by OK without the payment.
    EXPECT_FALSE(r.Shown("mapScreen/versionUpdatePop/window/okBut"));
    const int gems = r.State()["GetGem"], coins = r.State()["GetCoin"];
    ASSERT_TRUE(r.Tap("mapScreen/versionUpdatePop/window/claimBut"));
    EXPECT_FALSE(r.Tap("mapScreen/versionUpdatePop/window/claimBut"));
    EXPECT_EQ(r.State()["GetGem"], gems + 100);
    EXPECT_EQ(r.State()["GetCoin"], coins + 300);
    r.game.Run("wait 1.1");
    EXPECT_FALSE(r.Shown("mapScreen/versionUpdatePop"));
    // A second visit shows that the payment is remembered across a restart and not just while the
    // panel is open.
    r.ComeBack("2026-12-23T11:00:00Z");
    EXPECT_FALSE(r.Shown("mapScreen/versionUpdatePop"));
    EXPECT_EQ(r.State()["GetGem"], gems + 100);
}

// ---- The login reward ----

TEST(LoginReward, TheLeaderboardsCarryItAndItPaysTwoThousandCoinsOnce) {
    RewardsGame r;
    r.game.Run("scene 3");
    r.game.Run("wait 0.5");
    // The popup is looked up in the live scene because the test needs the behaviour behind it,
    // which tap and path commands cannot reach. Each pointer is checked before use.
    Scene* scene = r.game.Session().Loop().Current();
    Element* popup = scene ? scene->Root().FindDeep("loginRewardPopup") : nullptr;
    ASSERT_TRUE(popup);
    // The cast gives null when the popup carries some other behaviour, and the next line then
    // stops the test.
    auto* reward = dynamic_cast<MyLoginReward*>(popup->AttachedBehaviour());
    ASSERT_TRUE(reward);
    popup->Parent()->SetVisible(true);  // the leaderboards open
    const int coins = r.State()["GetCoin"];
    reward->Offer();
    r.game.Run("wait 0.3");
    ASSERT_TRUE(r.game.Shown(popup->Path()));
    ASSERT_TRUE(r.Tap(popup->Path() + "/window/claimBut"));
    EXPECT_FALSE(r.Tap(popup->Path() + "/window/claimBut"));
    EXPECT_EQ(r.State()["GetCoin"], coins + 2000);
    r.game.Run("wait 0.5");
    EXPECT_FALSE(r.game.Shown(popup->Path()));
    // The offer is made again in the same session, so the refusal comes from the payment and not
    // from a restart.
    reward->Offer();  // paid: never again
    r.game.Run("wait 0.3");
    EXPECT_FALSE(r.game.Shown(popup->Path()));
}

// ---- The daily calendar ----

TEST(Calendar, OpensByItselfWithDayOneForAPlayerWhoHasPlayed) {
    // Two players set the limit: with no experience the calendar only puts a sign on its button,
    // and a single point is enough for it to open by itself.
    RewardsGame fresh;
    fresh.Map(0);
    EXPECT_FALSE(fresh.Shown("rewards/dailyRewards"));
    EXPECT_TRUE(fresh.Shown("mapScreen/dailyRewardsBut/notificationSign"));

    RewardsGame r;
    r.Map(1);
    ASSERT_TRUE(r.Shown("rewards/dailyRewards"));
    EXPECT_EQ(r.Element(kCalendar + "days/1").value("animation", ""), "pulse");
    EXPECT_TRUE(r.Shown(kCalendar + "claimBut"));
    // While a prize waits there is no way to close the calendar; the player leaves it by claiming.
    EXPECT_FALSE(r.Shown(kCalendar + "closeBut"));
    EXPECT_EQ(r.Text(kCalendar + "textTimeDue"), "Your reward is ready!");
}

TEST(Calendar, TheMapBehindItTakesNoKeysUntilItCloses) {
    RewardsGame r;
    // With today's prize taken the calendar does not open by itself, and when opened by hand it
    // has the close button this test needs.
    r.game.Run("prefs set-int LastReward 1");
    r.game.Run("prefs set-string LastRewardTime 2026-12-23T09:00:00Z");
    r.Map();
    // The grid's x position moves as the map scrolls, so it serves as the measure of whether a key
    // got through.
    const auto scrolled = [&r] { return r.game.Element("mapScreen/stageScrollRect/grid")["x"].get<float>(); };
    const float start = scrolled();
    ASSERT_TRUE(r.Tap("mapScreen/dailyRewardsBut"));
    r.game.Run("wait 0.3");
    r.game.Run("key Right");
    r.game.Run("wait 1");
    EXPECT_EQ(scrolled(), start);
    ASSERT_TRUE(r.Tap(kCalendar + "closeBut"));
    r.game.Run("wait 0.3");
    // The same key now scrolls the map, which proves that the unchanged position before came from
    // the open calendar and not from a key that does nothing.
    r.game.Run("key Right");
    r.game.Run("wait 1");
    EXPECT_NE(scrolled(), start);
}

TEST(Calendar, PaysDayByDayEveryTwentyFourHoursThenStartsOver) {
    RewardsGame r;
    r.Map();
    int coins = r.State()["GetCoin"], gems = r.State()["GetGem"];
    // Seven prizes and then the first again: the eighth entry shows the series returning to 500
    // coins. Both currencies are compared every day, so a prize paid in the wrong one is noticed.
    const struct {
        int coins, gems;
    } series[] = {{500, 0}, {0, 5}, {1000, 0}, {0, 10}, {2000, 0}, {0, 20}, {0, 50}, {500, 0}};
    int64_t now = 1798020000;
    for (size_t day = 0; day < std::size(series); ++day) {
        ASSERT_TRUE(r.Tap(kCalendar + "claimBut")) << day + 1;
        EXPECT_FALSE(r.Tap(kCalendar + "claimBut")) << day + 1;
        coins += series[day].coins;
        gems += series[day].gems;
        EXPECT_EQ(r.State()["GetCoin"], coins) << day + 1;
        EXPECT_EQ(r.State()["GetGem"], gems) << day + 1;
        // The index counts from 0 and the stored day from 1. The eighth claim, at index 7, stores
        // 1 again and not 8.
        EXPECT_EQ(r.Int("LastReward"), day == 7 ? 1 : static_cast<int>(day) + 1);
        // A minute short of a day: nothing, and the countdown says so.
        r.ComeBack(FormatIsoTime({now + 86400 - 60, 0}));
        EXPECT_FALSE(r.Shown("rewards/dailyRewards")) << day + 1;
        // Nothing is due, so the calendar has to be opened from its button to read the countdown.
        ASSERT_TRUE(r.Tap("mapScreen/dailyRewardsBut"));
        r.game.Run("wait 0.3");
        EXPECT_EQ(r.Text(kCalendar + "textTimeDue"), "Next reward in 00:01:00");
        // Moving on by exactly 24 hours makes each prize due in the second it falls due, well
        // before the 48 hours after which the series would start over.
        now += 86400;
        r.ComeBack(FormatIsoTime({now, 0}));
        ASSERT_TRUE(r.Shown("rewards/dailyRewards")) << day + 1;
    }
}

// The stored day is 3, so a series still running would go on with day 4 and its 10 gems. After 50
// hours it pays day one's 500 coins instead.
TEST(Calendar, FortyEightHoursAfterAClaimTheSeriesStartsOver) {
    RewardsGame r;
    r.game.Run("prefs set-int LastReward 3");
    r.game.Run("prefs set-string LastRewardTime 2026-12-21T08:00:00Z");  // 50 h before
    r.Map();
    ASSERT_TRUE(r.Shown("rewards/dailyRewards"));
    EXPECT_EQ(r.Element(kCalendar + "days/1").value("animation", ""), "pulse");
    const int coins = r.State()["GetCoin"];
    ASSERT_TRUE(r.Tap(kCalendar + "claimBut"));
    EXPECT_EQ(r.State()["GetCoin"], coins + 500);
}

// A last claim in the future is moved to the moment the game notices it, 10:00 on the 23rd. The
// next prize is then due at 10:00 on the 24th; left as stored, it would wait until the 25th. The
// series itself goes on with day 3.
TEST(Calendar, AClockSetBackPaysNothingAndTheDayCountsFromThen) {
    RewardsGame r;
    r.game.Run("prefs set-int LastReward 2");
    r.game.Run("prefs set-string LastRewardTime 2026-12-24T10:00:00Z");  // the clock went back 24 h
    r.Map();
    EXPECT_FALSE(r.Shown("rewards/dailyRewards"));
    EXPECT_FALSE(r.Shown("mapScreen/dailyRewardsBut/notificationSign"));
    r.ComeBack("2026-12-24T09:59:00Z");
    EXPECT_FALSE(r.Shown("rewards/dailyRewards"));
    r.ComeBack("2026-12-24T10:00:00Z");  // a day after the moment the clock was found back
    ASSERT_TRUE(r.Shown("rewards/dailyRewards"));
    EXPECT_EQ(r.Element(kCalendar + "days/3").value("animation", ""), "pulse");
}

// The first two cases have a readable time exactly 24 hours back, so the day number alone is at
// fault; the third has a sensible day and only the time is bad. All three fall back to day one
// instead of looking up a prize that does not exist.
TEST(Calendar, AStoredDayOutsideTheSeriesOrAnUnreadableTimeStartsAtDayOne) {
    for (const auto& [day, time] :
         {std::pair{99, "2026-12-22T10:00:00Z"}, {-3, "2026-12-22T10:00:00Z"}, {2, "yesterday"}}) {
        RewardsGame r;
        r.game.Run("prefs set-int LastReward " + std::to_string(day));
        r.game.Run(std::string("prefs set-string LastRewardTime ") + time);
        r.Map();
        ASSERT_TRUE(r.Shown("rewards/dailyRewards")) << day << " " << time;
        EXPECT_EQ(r.Element(kCalendar + "days/1").value("animation", ""), "pulse") << day << " " << time;
    }
}

TEST(Calendar, TheRewardPanelShowsThePrizeAndClosingItBringsTheWheel) {
    RewardsGame r;
    r.Map();
    ASSERT_TRUE(r.Tap(kCalendar + "claimBut"));
    EXPECT_EQ(r.Text("rewards/dailyRewards/panelReward/textReward"), "You received Coins 500");
    EXPECT_TRUE(r.Shown("rewards/dailyRewards/panelReward/panelCoin"));
    ASSERT_TRUE(r.Tap("rewards/dailyRewards/panelReward/rewardCloseBut"));
    EXPECT_FALSE(r.Shown("rewards/dailyRewards"));
    ASSERT_TRUE(r.Shown("rewards/roulette"));
    ASSERT_TRUE(r.Tap("rewards/roulette/spinBut"));
    // The wheel is already turning, so the second press is refused.
    EXPECT_FALSE(r.Tap("rewards/roulette/spinBut"));
    // Long enough for any spin: about 3 seconds of speeding up, 6 of slowing down and 2 more
    // before the claim button appears, some 11 in all.
    r.game.Run("wait 14");
    ASSERT_TRUE(r.Shown("rewards/roulette/rewardPopup/claimBut"));
    ASSERT_TRUE(r.Tap("rewards/roulette/rewardPopup/claimBut"));
    EXPECT_FALSE(r.Shown("rewards/roulette"));
}

// ---- The reminders they leave ----

TEST(Reminders, TheCalendarAndTheCupcakeKeepOneLocalisedReminderEach) {
    RewardsGame r;  // 2026-12-23T10:00:00Z
    r.Map();
    // Reads the stored reminders again on each call, so it sees what the game has written since. A
    // channel with no reminder gives an empty one, and the checks on its time and texts then fail.
    auto pending = [&r](const std::string& channel) {
        for (const Reminder& reminder : FileNotifications(r.game.DataDir()).Pending())
            if (reminder.channel == channel) return reminder;
        return Reminder{};
    };
    // A prize waits: the reminder names the start of today, so the next delivery run shows it.
    r.game.Run("wait 2");
    const Reminder waiting = pending("channel_id2");
    // Midnight UTC on the 23rd, ten hours before the start: 1798020000 - 36000.
    EXPECT_EQ(waiting.fireUtc, 1797984000);
    EXPECT_EQ(waiting.title, "Your daily reward is waiting");
    EXPECT_EQ(waiting.body, "Come back and claim today's prize on the calendar!");

    // Claimed: the same channel now names a day after the claim.
    ASSERT_TRUE(r.Tap(kCalendar + "claimBut"));
    r.game.Run("wait 2.1");
    // The claim comes a little after the start because of the waits before it, so the time may lie
    // from 0 to 6 seconds past the full day.
    EXPECT_NEAR(static_cast<double>(pending("channel_id2").fireUtc), 1798020000 + 86400 + 3, 3);

    r.game.Run("prefs set-int LastReward 1");  // keeps the calendar shut on the way back
    r.ComeBack("2026-12-23T11:00:00Z");
    r.OpenCupcake();
    ASSERT_TRUE(r.Tap(kCupcake + "claimBut"));
    r.game.Run("wait 2.1");
    const Reminder cupcake = pending("channel_id3");
    // Counted from the second visit at 11:00, which is 1798023600, plus the cupcake's four hours
    // and a small margin for the waits.
    EXPECT_NEAR(static_cast<double>(cupcake.fireUtc), 1798023600 + 4 * 3600 + 1, 2);
    EXPECT_EQ(cupcake.title, "Cupcakes are ready!");
    // Looking up a channel stops at its first reminder and would miss a duplicate, so they are
    // counted here.
    int daily = 0;
    for (const Reminder& reminder : FileNotifications(r.game.DataDir()).Pending())
        daily += reminder.channel == "channel_id2";
    EXPECT_EQ(daily, 1);  // one per channel
}

TEST(Reminders, TheFirstMapVisitSchedulesTheComeBackSeriesAndLaterVisitsTheLongerOnes) {
    RewardsGame r;  // 2026-12-23T10:00:00Z, a first run
    r.Map();
    // Maps each channel to its time. Reading a missing channel with brackets gives 0 and fails the
    // comparison, while absence itself is checked with contains, which adds no entry.
    const auto fireTimes = [&r] {
        std::map<std::string, int64_t> at;
        for (const Reminder& reminder : FileNotifications(r.game.DataDir()).Pending())
            at[reminder.channel] = reminder.fireUtc;
        return at;
    };
    const int64_t first = 1798020000;
    std::map<std::string, int64_t> at = fireTimes();
    EXPECT_EQ(at["channel_id14"], first + 5 * 3600);
    EXPECT_EQ(at["channel_id4"], first + 26 * 3600);
    EXPECT_EQ(at["channel_id9"], first + 168 * 3600);
    EXPECT_FALSE(at.contains("channel_id10"));  // from the second visit on
    // This reminder has no fixed delay, so the test accepts any moment from two to four hours
    // after the visit.
    EXPECT_GE(at["channel_id"], first + 2 * 3600);
    EXPECT_LE(at["channel_id"], first + 4 * 3600);
    EXPECT_EQ(r.Int("GeneralPushNotifSent2"), 2);

    r.ComeBack("2026-12-23T12:00:00Z");
    at = fireTimes();
    // The second visit is two hours later; had the reminder been scheduled again it would now
    // stand at seven hours after the first.
    EXPECT_EQ(at["channel_id14"], first + 5 * 3600);  // scheduled once: kept as it was
    // The longer reminders count from the visit that scheduled them, so the two hours between the
    // visits are added to their 240 and 720.
    EXPECT_EQ(at["channel_id10"], first + 2 * 3600 + 240 * 3600);
    EXPECT_EQ(at["channel_id13"], first + 2 * 3600 + 720 * 3600);
    EXPECT_EQ(r.Int("GeneralPushNotifSent2"), 3);

    // A daily prize starts the general reminders' counters again.
    ASSERT_TRUE(r.Shown(kCalendar + "claimBut"));
    ASSERT_TRUE(r.Tap(kCalendar + "claimBut"));
    EXPECT_FALSE(r.Has("GeneralPushNotifSent"));
    EXPECT_FALSE(r.Has("GeneralPushNotifSent2"));
}

}  // namespace
}  // namespace dab::testing

// ---- Popups due together ----

namespace dab::testing {
namespace {

TEST(MapPopups, ThoseDueTogetherOpenOneAfterAnotherInTheirOrder) {
    RewardsGame r;  // 2026-12-23T10:00:00Z
    // Taken 26 hours before the second visit: more than 24, so the next day is due, and less than
    // 48, so the series goes on.
    r.CalendarClaimed("2026-12-23T09:00:00Z");
    r.Map();
    // A day later: a newer build, the next calendar day, the 5-hour loyalty prize and an achievement.
    r.game.Run("prefs set-int version 2000");
    // Set between the two visits, as the version is, so that both come up on the second one
    // together with the calendar and the prize.
    r.game.Run("prefs set-float _Achievement_13 10");
    r.ComeBack("2026-12-24T11:00:00Z");
    const std::string whatsNew = "mapScreen/versionUpdatePop", calendar = "rewards/dailyRewards",
                      roulette = "rewards/roulette", loyalty = "rewards/loyalityPrizes",
                      achievement = "achievements/popupNewAchievement";
    const std::vector<std::string> popups = {whatsNew, calendar, roulette, loyalty, achievement};
    // Checks all five popups each time, so it fails when the expected one is missing and also when
    // another is open beside it.
    const auto only = [&r, &popups](const std::string& shown) {
        for (const std::string& path : popups)
            EXPECT_EQ(r.Shown(path), path == shown) << path << " while " << shown << " should be up";
    };
    only(whatsNew);
    ASSERT_TRUE(r.Tap(whatsNew + "/window/claimBut"));
    // The claimed panel takes about a second to go, and the next popup opens only after that.
    r.game.Run("wait 1.2");
    only(calendar);
    ASSERT_TRUE(r.Tap(kCalendar + "claimBut"));
    ASSERT_TRUE(r.Tap(calendar + "/panelReward/rewardCloseBut"));
    r.game.Run("wait 0.5");
    only(roulette);  // the calendar's turn goes on with its wheel
    ASSERT_TRUE(r.Tap(roulette + "/spinBut"));
    r.game.Run("wait 14");
    ASSERT_TRUE(r.Tap(roulette + "/rewardPopup/claimBut"));
    r.game.Run("wait 0.5");
    only(loyalty);
    ASSERT_TRUE(r.Tap(kLoyalty + "claimBut"));
    r.game.Run("wait 0.5");
    only(achievement);
    ASSERT_TRUE(r.Tap(achievement + "/window/openBut"));
    r.game.Run("wait 0.5");
    // The last popup has closed and nothing is left waiting.
    only("");
}

// Opens the map by hand, since the Map helper marks the first-run panel as finished and this test
// needs it to appear.
TEST(MapPopups, AFirstRunPanelComesBeforeTheCalendarAndCoversTheRewardButtons) {
    RewardsGame r;
    r.game.Run("prefs set-int CurrentXP 500");
    r.game.Run("scene 2");
    r.game.Run("wait 0.5");
    EXPECT_TRUE(r.Shown("startupCustomize"));
    EXPECT_FALSE(r.Shown("rewards/dailyRewards"));
    // Drawn, and so hit, later than the rewards' layer, and their buttons beneath their windows.
    const Element& root = r.game.Session().Loop().Current()->Root();
    // The position among a parent's direct children, which is also the drawing order: a higher
    // number lies on top and is hit first. A name that is not there gives -1.
    const auto index = [](const Element& parent, const std::string& name) {
        const auto& children = parent.Children();
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i]->name == name) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GT(index(root, "startupCustomize"), index(root, "rewards"));
    const Element& rewards = *root.Find("rewards");
    // Every button is compared with every window, twenty pairs, because an open window must cover
    // the other rewards' buttons as well as its own.
    for (const char* button : {"CupCake", "dailyRewardsBut", "giftBut", "watchAdBut"})
        for (const char* window : {"cupcakes", "dailyRewards", "giftBox", "watchAd", "roulette"})
            EXPECT_LT(index(rewards, button), index(rewards, window)) << button << " under " << window;
}

}  // namespace
}  // namespace dab::testing
