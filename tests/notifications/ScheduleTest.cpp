// What a map visit schedules: the general and upcoming reminders by build, the come-back series
// by its conditions, their texts and fire times, and the daily prize that starts the general
// ones again. The wall clock stands still; each call of Visit is one map visit.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "ShippedTexts.h"
#include "TestProcess.h"
#include "notifications/MobileNotificationManager.h"
#include "platform/MemoryPrefs.h"
#include "platform/Notifications.h"
#include "platform/Random.h"
#include "platform/WallClock.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// Runs the map's scheduling against in-memory preferences and a recording desktop, then reads the
// pending reminders and the stored keys. The preferences are the memory between visits: counters
// limit the general and upcoming reminders, and a key per come-back reminder keeps it from going
// out twice. Wiping them and calling Start again therefore plays a new installation within the
// same test. As the clock never moves, a fire time is exactly this constant plus the delay.
constexpr int64_t kNow = 1798020000;  // 2026-12-23T10:00:00Z

class ScheduleTest : public ::testing::Test {
  protected:
    // Not a SetUp, because the tests choose the build and the memory, and some start several
    // times. The random source is reseeded here, so each start meets the same draws.
    void Start(BuildType build, int memoryMb = 8192) {
        Services services{.wallClock = &clock, .localization = &texts, .notifications = &schedule};
        services.device.memoryMb = memoryMb;
        process.Start(prefs, random, services);
        random.Seed(11);
        GameConstan::buildType = build;
    }
    void TearDown() override { process.Stop(); }

    // One map visit; the build version is stored after the first, as the map's check does.
    void Visit() {
        // The key is looked up before the next line stores it, so the first visit passes false and
        // each later one true until the preferences are wiped.
        MobileNotificationManager::ScheduleOnMapBuilt(prefs.HasKey("version"));
        prefs.SetInt("version", 1);
    }
    // Gives the first pending reminder of the channel, or nothing when there is none; callers that
    // dereference the result rely on a visit having filled the channel.
    std::optional<Reminder> On(const std::string& channel) const {
        for (const Reminder& r : schedule.Pending())
            if (r.channel == channel) return r;
        return std::nullopt;
    }
    std::set<std::string> Channels() const {
        std::set<std::string> channels;
        for (const Reminder& r : schedule.Pending()) channels.insert(r.channel);
        return channels;
    }
    // The numbered texts from..to in the current language.
    std::set<std::string> Titles(int from, int to) const {
        std::set<std::string> titles;
        for (int n = from; n <= to; ++n)
            titles.insert(texts.Get("PushNotifications.Title.P" + std::to_string(n)));
        return titles;
    }

    MemoryPrefs prefs;
    Random random;
    // The elapsed-time function returns 0 at each call, which is what holds the clock at kNow.
    VirtualWallClock clock{ZonedTime{kNow, 0}, [] { return 0.0; }};
    RecordingDisplay desktop;
    // Takes the address of desktop, which is declared above it and so is built earlier and
    // destroyed later.
    Notifications schedule{&desktop};
    Localization texts = test::ShippedTexts();
    test::TestProcess process;
};

// The channels of the reminders whose condition is Always, the ones a first visit may already
// schedule.
const std::set<std::string> kFirstComeBacks = {"channel_id14", "channel_id4", "channel_id7", "channel_id8",
                                               "channel_id9"};

TEST_F(ScheduleTest, TheFirstVisitSchedulesTheGeneralPairTwiceAndTheFirstFiveComeBacks) {
    Start(BuildType::GooglePlay);
    Visit();
    std::set<std::string> expected = kFirstComeBacks;
    expected.insert({"channel_id", "channel_id5"});
    EXPECT_EQ(Channels(), expected);  // one reminder a channel: the second pair replaced the first
    EXPECT_EQ(prefs.GetInt("GeneralPushNotifSent"), 1);
    // The second counter goes up with each of the two pairs, while the first one stands at 1 after
    // the same visit.
    EXPECT_EQ(prefs.GetInt("GeneralPushNotifSent2"), 2);
    for (const ComeBackReminder& c : kComeBackReminders) {
        SCOPED_TRACE(c.name);
        const bool first = c.when == ComeBackReminder::When::Always;
        // A key exists exactly for the reminders that were scheduled; those still waiting for
        // their condition must leave no trace.
        EXPECT_EQ(prefs.HasKey(c.key), first);
        if (!first) continue;
        EXPECT_EQ(prefs.GetInt(c.key), 1);
        const std::optional<Reminder> r = On(c.channel);
        ASSERT_TRUE(r);
        // The delay is given in hours: a 5-hour reminder fires at kNow + 18000 seconds.
        EXPECT_EQ(r->fireUtc, kNow + c.hours * 3600LL);
        EXPECT_EQ(r->title, texts.Get(std::string("PushNotifications.Title.") + c.name));
        EXPECT_EQ(r->body, texts.Get(std::string("PushNotifications.Description.") + c.name));
    }
}

TEST_F(ScheduleTest, GeneralTextsAreP1ToP3InTwoToFourHoursAndUpcomingP4ToP16In180To539Minutes) {
    Start(BuildType::GooglePlay);
    std::set<std::string> general, upcoming;
    std::set<int64_t> generalAfter, upcomingAfter;
    // Enough visits for each text to turn up: if thirteen texts are drawn evenly, a given one is
    // missed 200 times in a row about once in nine million.
    for (int visit = 0; visit < 200; ++visit) {
        Visit();
        general.insert(On("channel_id")->title);
        upcoming.insert(On("channel_id5")->title);
        generalAfter.insert(On("channel_id")->fireUtc - kNow);
        upcomingAfter.insert(On("channel_id5")->fireUtc - kNow);
        // Title and body must come from the same number, so either both are those of P1 or neither
        // is.
        EXPECT_EQ(texts.Get("PushNotifications.Description.P1") == On("channel_id")->body,
                  On("channel_id")->title == texts.Get("PushNotifications.Title.P1"));
    }
    EXPECT_EQ(general, Titles(1, 3));
    EXPECT_EQ(upcoming, Titles(4, 16));
    EXPECT_EQ(generalAfter, (std::set<int64_t>{2 * 3600, 3 * 3600, 4 * 3600}));
    // The set is sorted, so its first and last elements are the shortest and the longest delay
    // seen.
    EXPECT_EQ(*upcomingAfter.begin() >= 180 * 60 && *upcomingAfter.rbegin() <= 539 * 60, true);
    // The delay is drawn in whole minutes, so no odd seconds may appear.
    for (int64_t after : upcomingAfter) EXPECT_EQ(after % 60, 0);
}

TEST_F(ScheduleTest, OffGooglePlayTheGeneralPairStopsUntilADailyPrize) {
    // Per visit: whether a general and an upcoming reminder went out, and the upcoming counter.
    struct Step {
        bool general, upcoming;
        int sent2;
    };
    // The first visit schedules two pairs and takes the counter to 2, and each later one adds 1.
    // The eighth visit reaches 9, and from there the ninth schedules nothing and leaves the
    // counter alone.
    const std::vector<Step> offGooglePlay = {{true, true, 2},  {false, true, 3}, {false, true, 4},
                                             {false, true, 5}, {false, true, 6}, {false, true, 7},
                                             {false, true, 8}, {false, true, 9}, {false, false, 9}};
    const struct {
        BuildType build;
        std::vector<Step> visits;  // after a daily prize, the same again
    } cases[] = {
        {BuildType::GooglePlay,
         {{true, true, 2},
          {true, true, 3},
          {true, true, 4},
          {true, true, 5},
          {true, true, 6},
          {true, true, 7},
          {true, true, 8},
          {true, true, 9},
          {true, true, 10}}},
        {BuildType::Amazon, offGooglePlay},
        {BuildType::Windows, offGooglePlay},
        {BuildType::Mac, offGooglePlay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(BuildTypeName(c.build));
        // Each build begins as a new installation; otherwise the counters of the previous one
        // would carry over.
        prefs.DeleteAll();
        Start(c.build);
        // The second round follows the daily prize, which removes both counters. The version key
        // stays, so this also shows that the general pair returns without a new installation.
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < c.visits.size(); ++i) {
                SCOPED_TRACE("round " + std::to_string(round) + ", visit " + std::to_string(i + 1));
                schedule.Cancel("channel_id");  // so each visit shows what it scheduled itself
                schedule.Cancel("channel_id5");
                Visit();
                EXPECT_EQ(On("channel_id").has_value(), c.visits[i].general);
                EXPECT_EQ(On("channel_id5").has_value(), c.visits[i].upcoming);
                EXPECT_EQ(prefs.GetInt("GeneralPushNotifSent2"), c.visits[i].sent2);
            }
            MobileNotificationManager::DailyPrizeClaimed();
            EXPECT_FALSE(prefs.HasKey("GeneralPushNotifSent"));
            EXPECT_FALSE(prefs.HasKey("GeneralPushNotifSent2"));
        }
    }
}

TEST_F(ScheduleTest, LaterComeBacksWaitForAVisitAfterTheFirstAndTheLongRangeOnesForMemoryAndTheDraw) {
    // Counts the reminders of one condition that have been scheduled, judged by their stored keys,
    // since a pending entry could be replaced or cancelled.
    const auto scheduled = [this](ComeBackReminder::When when) {
        int n = 0;
        for (const ComeBackReminder& c : kComeBackReminders) n += c.when == when && prefs.HasKey(c.key);
        return n;
    };
    // The two sizes lie on either side of the limit: 999 MB is too little for the long-range
    // reminders and 1000 is enough.
    for (const int memoryMb : {999, 1000}) {
        SCOPED_TRACE(memoryMb);
        prefs.DeleteAll();
        Start(BuildType::GooglePlay, memoryMb);
        Visit();
        // The first visit still reports no stored version, so these four have to wait for the
        // second.
        EXPECT_EQ(scheduled(ComeBackReminder::When::VersionSeen), 0);
        Visit();
        EXPECT_EQ(scheduled(ComeBackReminder::When::VersionSeen), 4);
        for (const ComeBackReminder& c : kComeBackReminders) {
            if (c.when != ComeBackReminder::When::VersionSeen) continue;
            ASSERT_TRUE(On(c.channel)) << c.name;
            EXPECT_EQ(On(c.channel)->fireUtc, kNow + c.hours * 3600LL);
        }
        // The draw is one in two a visit: thirty visits all but surely win it once.
        for (int visit = 0; visit < 30; ++visit) Visit();
        // Losing thirty even draws in a row happens about once in a billion. With 999 MB the draw
        // does not matter and the count stays at 0.
        EXPECT_EQ(scheduled(ComeBackReminder::When::LongRange), memoryMb >= 1000 ? 3 : 0);
    }
    // The 45-day reminder has a channel of its own: the 5-hour one still waits.
    ASSERT_TRUE(On("channel_id14"));
    // Still the state of the last pass, the one with 1000 MB, in which both reminders were
    // scheduled.
    EXPECT_EQ(On("channel_id14")->title, texts.Get("PushNotifications.Title.First5H"));
    EXPECT_EQ(On("channel_id17")->title, texts.Get("PushNotifications.Title.First45D"));
}

TEST_F(ScheduleTest, AComeBackReminderGoesOutOncePerInstallation) {
    Start(BuildType::GooglePlay);
    // The presence of the key is what holds the reminder back, not its value; the visit must also
    // leave the 2 as it is and not set it to 1.
    prefs.SetInt("3DPushNotifSent", 2);  // its loyalty prize was paid
    Visit();
    EXPECT_FALSE(On("channel_id7"));
    EXPECT_EQ(prefs.GetInt("3DPushNotifSent"), 2);
    // Empties the channel but leaves the key, so a reminder found here after the next visit would
    // have been scheduled a second time.
    schedule.Cancel("channel_id14");
    Visit();
    EXPECT_FALSE(On("channel_id14"));  // scheduled at the first visit, never again
    EXPECT_EQ(prefs.GetInt("5HPushNotifSent"), 1);
}

TEST_F(ScheduleTest, SchedulingTakesWhatTheDesktopStillShowsOffItFirst) {
    Start(BuildType::GooglePlay);
    schedule.Delivered("channel_id3", 7);
    schedule.Delivered("channel_id2", 9);
    MobileNotificationManager::CupcakesReadyPushNotiff(kNow + 60);
    // Both are closed, though the new reminder uses only channel_id3, and the one delivered last
    // goes first: 9, then 7.
    EXPECT_EQ(desktop.closed, (std::vector<uint32_t>{9, 7}));
    EXPECT_TRUE(schedule.Shown().empty());
    ASSERT_TRUE(On("channel_id3"));
    EXPECT_EQ(On("channel_id3")->title, texts.Get("PushNotifications.Title.Cupcake1"));
}

TEST_F(ScheduleTest, TextsAreTheLanguageOfTheMomentTheyAreScheduled) {
    Start(BuildType::GooglePlay);
    // Changed after Start and before the visit, so the texts must be looked up when the reminder
    // is made.
    texts.SetLanguage("German");
    Visit();
    // Written out rather than read through texts, which would agree with itself in whatever
    // language is set.
    EXPECT_EQ(On("channel_id9")->title, "Eine Woche Bingospaß");
    EXPECT_EQ(On("channel_id9")->body, "Deine Treue-Edelsteine für eine Woche warten auf der Karte.");
}

}  // namespace
}  // namespace dab
