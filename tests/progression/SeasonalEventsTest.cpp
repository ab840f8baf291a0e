// The seasonal events: yearly windows with the one-minute rule, the countdown text, and points
// and rewards that belong to one event and season.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "TempDir.h"
#include "TestProcess.h"
#include "platform/MemoryPrefs.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/WallClock.h"
#include "progression/SeasonalEvents.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

namespace fs = std::filesystem;

// Seconds for a UTC moment; a case that gives just a date means midnight at the start of that day.
int64_t At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return SecondsFromCivil(y, mo, d, h, mi, s);
}

// The helper returns a value, and ASSERT works only in void functions, so a failed load is
// reported by EXPECT and the caller carries on with whatever value came back.
EventCalendar Shipped() {
    auto loaded = LoadEventCalendar(fs::path(DAB_DATA_ROOT) / "events.json");
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    return loaded.value;
}

// The text drops leftover seconds instead of rounding: 5 days, 3 hours, 9 minutes and 59 seconds
// still read 09M. Two digits is a minimum width for the days, so 120 days keep all three.
TEST(Countdown, ReadsDaysHoursAndMinutesAndNeverGoesNegative) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {3 * 86400 + 4 * 3600 + 5 * 60, "03D 04H 05M"},
        {5 * 86400 + 3 * 3600 + 9 * 60 + 59, "05D 03H 09M"},
        {59, "00D 00H 00M"},
        {0, "00D 00H 00M"},
        {-3 * 86400, "00D 00H 00M"},
        {120 * 86400, "120D 00H 00M"},
    };
    for (const auto& c : cases) EXPECT_EQ(CountdownText(c.seconds), c.text) << c.seconds;
}

// The cases fix the two edges of a window from 20 to 30 December. It opens late on the 19th, 59
// seconds before midnight but not 61, and it needs at least 60 seconds left: 23:59:00 on the 29th
// is in, 23:59:01 is out. The later years show that a window holds month and day alone.
TEST(EventWindows, OpenFromAMinuteBeforeTheFirstDayToAMinuteBeforeTheLastEveryYear) {
    const EventCalendar calendar = Shipped();
    // Windows are indexed by the enum's number, so the order of the enum is also the order of this
    // array.
    const EventWindow& christmas = calendar.windows[static_cast<int>(SeasonalEvent::Christmas)];
    const struct {
        int64_t now;
        bool open;
    } cases[] = {
        {At(2026, 12, 19, 23, 58, 59), false},  // 61 s before the window
        {At(2026, 12, 19, 23, 59, 1), true},    // less than a minute before
        {At(2026, 12, 23, 10), true},           // today
        {At(2026, 12, 29, 23, 59, 0), true},    // a whole minute left
        {At(2026, 12, 29, 23, 59, 1), false},
        {At(2026, 12, 30), false},
        {At(2027, 12, 24), true},  // it comes back
        {At(2035, 12, 20), true},
        {At(2027, 6, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenOccurrence(christmas, c.now).has_value(), c.open) << FormatIsoTime({c.now, 0});
    // Today, 2026-12-23 10:00, Christmas ends in 6 days 14 hours; 3 days 4 hours 5 minutes before
    // its end the label reads so.
    EXPECT_EQ(CountdownText(*TimeLeft(calendar, SeasonalEvent::Christmas, At(2026, 12, 23, 10))),
              "06D 14H 00M");
    // TimeLeft counts to midnight at the start of the 30th, not to the minute before it at which
    // the window shuts. From 19:55 on the 26th, three days reach 19:55 on the 29th and 4 hours 5
    // minutes reach midnight.
    EXPECT_EQ(CountdownText(*TimeLeft(calendar, SeasonalEvent::Christmas, At(2026, 12, 26, 19, 55))),
              "03D 04H 05M");
    // After the window there is no countdown at all, never a negative one.
    EXPECT_FALSE(TimeLeft(calendar, SeasonalEvent::Christmas, At(2026, 12, 31)).has_value());
}

// On 2 January the occurrence that matters is the one opened the December before, so looking at
// the current year's dates alone would miss it.
TEST(EventWindows, AWindowOverTheNewYearBelongsToTheSeasonItOpenedIn) {
    const EventWindow w{{12, 28}, {1, 5}};
    const auto open = OpenOccurrence(w, At(2027, 1, 2));
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->season, 2026);
    EXPECT_EQ(open->closes, At(2027, 1, 5));
    // SeasonOf has to agree with the open occurrence, because points and claims are kept by
    // season; otherwise a bingo on 31 December and one on 2 January would count for different
    // events.
    EXPECT_EQ(SeasonOf(w, At(2027, 1, 2)), 2026);
    EXPECT_FALSE(OpenOccurrence(w, At(2027, 1, 6)).has_value());
}

// A calendar with one bad entry fails as a whole, even though the other four are good. 29 February
// is refused although some years have it, since a window must exist every year.
TEST(EventCalendarFile, EachBadEntryIsRefusedNamingItsEventAndField) {
    const test::TempDir dir("events");
    // The four good entries end without a comma and each Christmas entry brings its own, so the
    // joined text stays valid JSON even when Christmas is left out, and the refusal comes from the
    // entry itself.
    const std::string good = R"("Thanksgiving": {"shownFrom": "11-05", "hiddenFrom": "11-26"},
        "Halloween": {"shownFrom": "10-13", "hiddenFrom": "11-03"}, "Spring": {"shownFrom": "02-16", "hiddenFrom": "03-09"},
        "Easter": {"shownFrom": "03-28", "hiddenFrom": "04-27"})";
    const struct {
        std::string christmas, error;
    } cases[] = {
        {"", "event \"Christmas\": missing"},
        {R"("Christmas": {"shownFrom": "12-20", "hiddenFrom": "02-30"},)",
         "field \"hiddenFrom\": expected a day"},
        {R"("Christmas": {"shownFrom": "02-29", "hiddenFrom": "12-30"},)",
         "field \"shownFrom\": expected a day"},
        {R"("Christmas": {"shownFrom": "13-01", "hiddenFrom": "12-30"},)", "field \"shownFrom\""},
        {R"("Christmas": {"shownFrom": "12-20"},)", "field \"hiddenFrom\""},
        {R"("Christmas": {"shownFrom": "12-20", "hiddenFrom": "12-20"},)", "the window is empty"},
    };
    for (const auto& c : cases) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(dir / "events.json") << "{" << c.christmas << good << "}";
        auto loaded = LoadEventCalendar(dir / "events.json");
        ASSERT_FALSE(loaded.ok()) << c.christmas;
        // The table holds fragments of the messages, so the wording around them may change without
        // breaking the test.
        EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
    }
}

// SeasonalEvents and GameConstan are called statically and take no store; they reach prefs through
// the process that SetUp starts. Each test gets a new fixture object and so begins with an empty
// store.
class EventProgressTest : public ::testing::Test {
  protected:
    void SetUp() override { process.Start(prefs, random); }
    void TearDown() override { process.Stop(); }
    void AddPoints(SeasonalEvent e, int n, int season = 2026) {
        for (int i = 0; i < n; ++i) SeasonalEvents::AddPoint(e, season);
    }
    MemoryPrefs prefs;
    Random random{5};
    // Declared last and so destroyed first, while the prefs and the generator it was given still
    // exist.
    test::TestProcess process;
};

// The goal is 30 points: at 29 a claim returns false and pays nothing, at 30 it pays. What blocks
// a second payment is the stored end marker, not the lack of points.
TEST_F(EventProgressTest, TheRewardIsDueAtTheGoalAndPaysOnce) {
    AddPoints(SeasonalEvent::Halloween, 29);
    EXPECT_FALSE(SeasonalEvents::RewardDue(SeasonalEvent::Halloween, 2026));
    EXPECT_FALSE(SeasonalEvents::ClaimReward(SeasonalEvent::Halloween, 2026));
    EXPECT_EQ(GameConstan::GetCoin(), 0);
    AddPoints(SeasonalEvent::Halloween, 1);
    EXPECT_TRUE(SeasonalEvents::RewardDue(SeasonalEvent::Halloween, 2026));
    EXPECT_TRUE(SeasonalEvents::ClaimReward(SeasonalEvent::Halloween, 2026));
    EXPECT_EQ(GameConstan::GetCoin(), 30000);
    EXPECT_EQ(GameConstan::GetGem(), 30);
    EXPECT_EQ(GameConstan::GetBoostersNr(), 30);
    EXPECT_EQ(GameConstan::GetBoosterInstantWin(), 5);
    EXPECT_EQ(GameConstan::GetBoosterTripleDaub(), 5);
    // The split between these two is left open and only their sum is fixed: with the 5 and 5
    // above, the 20 make up the 30 boosters in total.
    EXPECT_EQ(GameConstan::GetBoosterDoubleCoins() + GameConstan::GetBoosterDoubleDaub(), 20);
    EXPECT_EQ(prefs.GetInt("HalloweenEventEnded"), 1);
    // The claim also removes the running count, so points collected later do not build on the 30
    // already paid for.
    EXPECT_FALSE(prefs.HasKey("TotalEventBingos"));
    // Never again this season, whatever is collected.
    AddPoints(SeasonalEvent::Halloween, 40);
    EXPECT_FALSE(SeasonalEvents::RewardDue(SeasonalEvent::Halloween, 2026));
    EXPECT_FALSE(SeasonalEvents::ClaimReward(SeasonalEvent::Halloween, 2026));
    EXPECT_EQ(GameConstan::GetCoin(), 30000);
    // Next year's Halloween is a new event.
    AddPoints(SeasonalEvent::Halloween, 30, 2027);
    EXPECT_TRUE(SeasonalEvents::RewardDue(SeasonalEvent::Halloween, 2027));
}

TEST_F(EventProgressTest, ChristmasNeedsTenPointsWhereTheOthersNeedThirty) {
    AddPoints(SeasonalEvent::Christmas, 9);
    EXPECT_FALSE(SeasonalEvents::RewardDue(SeasonalEvent::Christmas, 2026));
    AddPoints(SeasonalEvent::Christmas, 1);
    EXPECT_TRUE(SeasonalEvents::RewardDue(SeasonalEvent::Christmas, 2026));
}

// The store has one counter for whichever event and season it currently belongs to. Asking for
// another event, or for the same event in another season, reads 0 and not the 30 that are there.
TEST_F(EventProgressTest, PointsOfOneEventNeverCountForAnother) {
    AddPoints(SeasonalEvent::Halloween, 30);
    EXPECT_EQ(SeasonalEvents::Points(SeasonalEvent::Thanksgiving, 2026), 0);
    EXPECT_FALSE(SeasonalEvents::RewardDue(SeasonalEvent::Thanksgiving, 2026));
    EXPECT_EQ(SeasonalEvents::Points(SeasonalEvent::Halloween, 2025), 0);
    // A point of another event starts that event's count afresh.
    AddPoints(SeasonalEvent::Thanksgiving, 1);
    EXPECT_EQ(SeasonalEvents::Points(SeasonalEvent::Thanksgiving, 2026), 1);
    // One and not 31: the new owner's first point replaced the 30 Halloween points in the shared
    // counter.
    EXPECT_EQ(prefs.GetInt("TotalEventBingos"), 1);
}

// A count with no owner beside it is accepted for the event that asks, unlike one that names a
// different owner. An end marker with no season likewise holds for a later year, so that reward is
// not paid again.
TEST_F(EventProgressTest, WhatAnOlderBuildStoredStillCounts) {
    prefs.SetInt("TotalEventBingos", 12);  // points with no owner
    EXPECT_EQ(SeasonalEvents::Points(SeasonalEvent::Christmas, 2026), 12);
    prefs.SetInt("SpringEventEnded", 1);  // a reward claimed with no season
    EXPECT_TRUE(SeasonalEvents::Ended(SeasonalEvent::Spring, 2027));
}

TEST_F(EventProgressTest, TheChristmasButtonNeedsAHundredBingosAndAnOpenUnclaimedWindow) {
    const EventCalendar calendar = Shipped();
    const int64_t today = At(2026, 12, 23, 10);
    prefs.SetInt("TotalBingos", 99);
    EXPECT_FALSE(SeasonalEvents::EntryShown(calendar, SeasonalEvent::Christmas, today));
    prefs.SetInt("TotalBingos", 100);
    EXPECT_TRUE(SeasonalEvents::EntryShown(calendar, SeasonalEvent::Christmas, today));
    // Thirty seconds before midnight the window has less than its last whole minute, so the button
    // is already gone.
    EXPECT_FALSE(
        SeasonalEvents::EntryShown(calendar, SeasonalEvent::Christmas, At(2026, 12, 29, 23, 59, 30)));
    EXPECT_FALSE(SeasonalEvents::EntryShown(calendar, SeasonalEvent::Halloween, today));
    AddPoints(SeasonalEvent::Christmas, 10);
    ASSERT_TRUE(SeasonalEvents::ClaimReward(SeasonalEvent::Christmas, 2026));
    EXPECT_FALSE(SeasonalEvents::EntryShown(calendar, SeasonalEvent::Christmas, today));
    // The claim closed the 2026 season only. The hundred bingos are a lifetime count that the
    // claim leaves alone, so the button returns the next year without new ones.
    EXPECT_TRUE(SeasonalEvents::EntryShown(calendar, SeasonalEvent::Christmas, At(2027, 12, 23)));
}

}  // namespace
}  // namespace dab
