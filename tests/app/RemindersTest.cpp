// The reminder schedule on file, its delivery and the user timer that runs it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "TestProcess.h"
#include "app/Reminders.h"
#include "platform/json/FileNotifications.h"

namespace dab {
namespace {

// Checks the schedule through its file. FileNotifications stores reminders under a directory, and
// NotifyDue reads that directory, hands what is due to a display and leaves the outcome there for
// the next run. Results are mostly read back through a new FileNotifications on the same
// directory, so they show what was stored and not what an object still remembers. A
// RecordingDisplay plays the desktop, and the current time is passed in as a number, so no test
// waits on a clock. The timer test inspects the written unit files and the link that enables them.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    // A file that is missing reads as an empty text, so a search in it fails the check instead of
    // throwing.
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the text
// is on file before the next line reads it.
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Each test gets its own fixture, with its own directory and its own log lines, which process
// collects between Start and Stop.
class RemindersTest : public ::testing::Test {
  protected:
    void SetUp() override { process.Start({}); }
    void TearDown() override { process.Stop(); }

    test::TempDir dir{"reminders"};
    test::TestProcess process;
};

TEST_F(RemindersTest, OneReminderPerChannelSurvivesARestart) {
    {
        FileNotifications schedule(dir.Path());
        schedule.Schedule({"channel_id3", "Cupcakes", "Ready", 100});
        schedule.Schedule({"channel_id2", "Daily", "Waits", 50});
        schedule.Schedule({"channel_id3", "Cupcakes", "Ready later", 300});  // replaces the first
    }
    FileNotifications again(dir.Path());
    // channel_id3 was scheduled first but comes second here, so Pending does not keep the order of
    // the calls.
    const std::vector<Reminder> expected{{"channel_id2", "Daily", "Waits", 50},
                                         {"channel_id3", "Cupcakes", "Ready later", 300}};
    EXPECT_EQ(again.Pending(), expected);
    again.Cancel("channel_id2");
    // A third instance reads the file, which proves that Cancel wrote its change.
    EXPECT_EQ(FileNotifications(dir.Path()).Pending(), std::vector<Reminder>{expected[1]});
}

TEST_F(RemindersTest, UnreadableScheduleIsLoggedKeptAsideAndStartsEmpty) {
    // Each text breaks one rule, from the JSON syntax down to a single field; the reason must
    // match the logged wording exactly.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{not json", "not JSON"},
        {R"({"other": []})", R"(no "reminders" list)"},
        {R"({"reminders": [3]})", "reminder 0 is not an object"},
        {R"({"reminders": [{"channel": "c", "title": "t", "body": "b", "fireUtc": "soon"}]})",
         R"(reminder 0: "fireUtc" is not a whole number)"},
        {R"({"reminders": [{"channel": "c", "title": 1, "body": "b", "fireUtc": 1}]})",
         R"(reminder 0: "title" is not a text)"},
        {R"({"reminders": [{"channel": "", "title": "t", "body": "b", "fireUtc": 1}]})",
         R"(reminder 0: empty "channel")"},
        {R"({"reminders": [], "shown": []})", R"("shown" is not an object)"},
        {R"({"reminders": [], "shown": {"channel_id3": -4}})",
         R"(shown "channel_id3" is not a notification id)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::filesystem::path file = ReminderFile(dir.Path());
        Write(file, c.text);
        // Drops the earlier cases' lines, so only this case's message can satisfy the check below.
        process.lines.clear();
        FileNotifications schedule(dir.Path());
        EXPECT_TRUE(schedule.Pending().empty());
        const std::string bad = file.string() + ".bad";
        EXPECT_TRUE(process.Logged("Reminder schedule " + file.string() + " is unreadable (" + c.reason +
                                   "); kept as " + bad + ", starting an empty schedule"));
        // All cases share one directory, so from the second on this also shows that a newer bad
        // file replaces the one kept before.
        EXPECT_EQ(Read(bad), c.text);
        schedule.Schedule({"c", "t", "b", 1});  // a fresh schedule is written over it
        EXPECT_EQ(FileNotifications(dir.Path()).Pending().size(), 1u);
    }
}

TEST_F(RemindersTest, DeliversOnlyWhatIsDueAndKeepsWhatTheDesktopRefused) {
    {
        FileNotifications schedule(dir.Path());
        schedule.Schedule({"channel_id2", "Daily", "Waits", 1000});
        schedule.Schedule({"channel_id3", "Cupcakes", "Ready", 2000});
    }
    RecordingDisplay display;
    display.refuse = true;
    // At 1500 only channel_id2 (1000) is due. The refusal makes the count 0, and the reminder
    // stays pending for another try.
    EXPECT_EQ(NotifyDue(dir.Path(), display, 1500), 0);
    EXPECT_TRUE(process.Logged("Reminder on channel_id2 not shown: no notification service"));
    EXPECT_EQ(FileNotifications(dir.Path()).Pending().size(), 2u);

    display.refuse = false;
    EXPECT_EQ(NotifyDue(dir.Path(), display, 1500), 1);
    // The numbers are the id the display gave, 1, and the id it was to replace, where 0 means
    // none.
    const std::vector<RecordingDisplay::Shown> shown{{{"channel_id2", "Daily", "Waits", 1000}, 1, 0}};
    EXPECT_EQ(display.shown, shown);
    EXPECT_EQ(NotifyDue(dir.Path(), display, 1500), 0);  // shown once
    const std::vector<Reminder> left{{"channel_id3", "Cupcakes", "Ready", 2000}};
    EXPECT_EQ(FileNotifications(dir.Path()).Pending(), left);
}

TEST_F(RemindersTest, AChannelsNextReminderReplacesTheOneOnTheDesktop) {
    RecordingDisplay display;
    FileNotifications(dir.Path()).Schedule({"channel_id3", "Cupcakes", "Ready", 10});
    FileNotifications(dir.Path()).Schedule({"channel_id2", "Daily", "Waits", 10});
    // Both are due at 10. channel_id2 gets id 1 although it was scheduled second.
    EXPECT_EQ(NotifyDue(dir.Path(), display, 100), 2);
    // The ids survive in the file for the next delivery run, a process of its own.
    const std::map<std::string, uint32_t, std::less<>> ids{{"channel_id2", 1}, {"channel_id3", 2}};
    EXPECT_EQ(FileNotifications(dir.Path()).Shown(), ids);

    FileNotifications(dir.Path()).Schedule({"channel_id3", "Cupcakes", "Ready again", 200});
    RecordingDisplay nextRun;  // a new desktop session would count its own ids
    EXPECT_EQ(NotifyDue(dir.Path(), nextRun, 300), 1);
    ASSERT_EQ(nextRun.shown.size(), 1u);
    // nextRun has shown nothing yet, so the 2 can only come from the file.
    EXPECT_EQ(nextRun.shown[0].replacesId, 2u);
    EXPECT_EQ(nextRun.shown[0].reminder.body, "Ready again");

    // The game, back on screen, takes both off the desktop and forgets them.
    RecordingDisplay desktop;
    FileNotifications game(dir.Path(), &desktop);
    game.DismissShown();
    // channel_id3 still has id 2 after its replacement; an id counted afresh by nextRun would have
    // given 1 twice.
    EXPECT_EQ(desktop.closed, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(FileNotifications(dir.Path()).Shown().empty());
    game.DismissShown();  // nothing left: no call
    EXPECT_EQ(desktop.closed.size(), 2u);
}

TEST_F(RemindersTest, NothingIsShownWhileAGameRunsOnTheData) {
    FileNotifications(dir.Path()).Schedule({"channel_id3", "Cupcakes", "Ready", 10});
    RecordingDisplay display;
    {
        // The mark lasts until the block ends. The reminder held back meanwhile stays pending, so
        // the same call delivers it afterwards.
        RunningGameMark running(dir.Path());
        EXPECT_EQ(NotifyDue(dir.Path(), display, 100), 0);
        EXPECT_TRUE(display.shown.empty());
    }
    EXPECT_EQ(NotifyDue(dir.Path(), display, 100), 1);
}

TEST_F(RemindersTest, NoScheduleNoDelivery) {
    RecordingDisplay display;
    // A directory that does not exist counts as nothing due, without a log line.
    EXPECT_EQ(NotifyDue(dir.Path() / "never-played", display, 100), 0);
    EXPECT_TRUE(process.lines.empty());
}

TEST_F(RemindersTest, TimerUnitsAreWrittenEnabledAndRemoved) {
    // The test creates none of these directories, so installing has to.
    const std::filesystem::path units = dir / "config" / "systemd" / "user";
    ASSERT_TRUE(InstallReminderTimer(units, "/opt/my games/dabbleton", dir / "100% data").ok());
    const std::string service = Read(units / "dabbleton-reminders.service");
    // The quotes keep a path with spaces one argument, and systemd reads a single % as the start
    // of a specifier, so "100% data" must be written "100%% data".
    EXPECT_NE(service.find("ExecStart=\"/opt/my games/dabbleton\" --notify-due --data-dir \"" +
                           (dir / "100%% data").string() + "\"\n"),
              std::string::npos)
        << service;
    EXPECT_NE(Read(units / "dabbleton-reminders.timer").find("WantedBy=timers.target"), std::string::npos);
    const std::filesystem::path link = units / "timers.target.wants" / "dabbleton-reminders.timer";
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    // Resolving both sides accepts a relative or an absolute link, and canonical throws if the
    // link leads nowhere.
    EXPECT_EQ(std::filesystem::canonical(link),
              std::filesystem::canonical(units / "dabbleton-reminders.timer"));
    // Installing twice is no error.
    EXPECT_TRUE(InstallReminderTimer(units, "/opt/my games/dabbleton", dir / "100% data").ok());

    ASSERT_TRUE(RemoveReminderTimer(units).ok());
    EXPECT_FALSE(std::filesystem::exists(units / "dabbleton-reminders.service"));
    EXPECT_FALSE(std::filesystem::exists(units / "dabbleton-reminders.timer"));
    // exists would follow the link and answer false once the timer file is gone, hiding a link
    // left behind; is_symlink looks at the link itself.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(RemoveReminderTimer(units).ok());  // nothing left to remove
}

}  // namespace
}  // namespace dab
