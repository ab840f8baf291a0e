// --notify-due against a real session bus and notification server: a private dbus-run-session
// with python3-dbusmock's notification daemon, whose recorded calls say what the desktop was asked
// to show.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "TempDir.h"
#include "platform/json/FileNotifications.h"

namespace dab {
namespace {

bool Runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The Python that has dbusmock (Debian's, where another python3 comes first on the path).
std::string DbusmockPython() {
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (Runs(std::string(python) + " -c 'import dbusmock'")) return python;
    return {};
}

// Runs the game's --notify-due at now inside a fresh session bus with a notification daemon and
// answers the daemon's recorded calls.
std::string NotifyDueOnABus(const std::string& python, const std::filesystem::path& dataDir,
                            const std::string& now) {
    const std::string call =
        "dbus-send --print-reply --dest=org.freedesktop.Notifications "
        "/org/freedesktop/Notifications ";
    const std::string script =
        python +
        " -m dbusmock --template notification_daemon >/dev/null 2>&1 &\n"
        "for i in $(seq 100); do " +
        call + "org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break; sleep 0.1; done\n" +
        Quoted(DAB_GAME_BINARY) + " --notify-due --data-dir " + Quoted(dataDir.string()) + " --now " + now +
        " || echo NOTIFY-FAILED\n" + call + "org.freedesktop.DBus.Mock.GetCalls\nkill $!\n";
    const std::filesystem::path file = dataDir.parent_path() / "bus.sh";
    std::ofstream(file) << script;
    FILE* pipe = ::popen(("dbus-run-session -- sh " + Quoted(file.string()) + " 2>/dev/null").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) ::pclose(pipe);
    return out;
}

// The replaces_id of each Notify call the daemon recorded: the number after the application name.
std::vector<uint32_t> ReplacedIds(const std::string& calls) {
    static const std::regex kArgument(R"(string "Dabbleton"\s+(?:variant\s+)?uint32 (\d+))");
    std::vector<uint32_t> ids;
    for (std::sregex_iterator it(calls.begin(), calls.end(), kArgument), end; it != end; ++it)
        ids.push_back(static_cast<uint32_t>(std::stoul((*it)[1])));
    return ids;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A data directory for the game, and what a session bus with a notification daemon needs.
class RemindersOnTheBus : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Runs("command -v dbus-run-session") || !Runs("command -v dbus-send"))
            GTEST_SKIP() << "dbus-run-session is missing (Debian package dbus): no session bus to test on";
        python = DbusmockPython();
        if (python.empty())
            GTEST_SKIP() << "python3-dbusmock is missing: no notification server to test against";
        std::filesystem::create_directories(data);
    }

    test::TempDir dir{"reminders-bus"};
    const std::filesystem::path data = dir / "data";
    std::string python;
};

TEST_F(RemindersOnTheBus, NotifyDueShowsWhatIsDueOnceAndKeepsTheRest) {
    {
        FileNotifications schedule(data);
        schedule.Schedule({"channel_id3", "Cupcakes are ready!", "Come and pick it up!", 1798020000});
        schedule.Schedule({"channel_id2", "Old daily", "Replaced", 1798020000});
        schedule.Schedule(
            {"channel_id2", "Your daily reward is waiting", "Claim it!", 1798106400});  // replaces
    }

    const std::string first = NotifyDueOnABus(python, data, "2026-12-23T10:00:00Z");
    EXPECT_EQ(Count(first, "\"Notify\""), 1) << first;
    EXPECT_NE(first.find("\"Cupcakes are ready!\""), std::string::npos) << first;
    EXPECT_NE(first.find("\"Come and pick it up!\""), std::string::npos) << first;
    EXPECT_NE(first.find("\"x-dabbleton.channel_id3\""), std::string::npos) << first;
    EXPECT_EQ(first.find("Old daily"), std::string::npos) << first;
    EXPECT_EQ(first.find("NOTIFY-FAILED"), std::string::npos) << first;
    const std::vector<Reminder> left{
        {"channel_id2", "Your daily reward is waiting", "Claim it!", 1798106400}};
    EXPECT_EQ(FileNotifications(data).Pending(), left);

    // A day later the daily one is due; the cupcake's was shown already.
    const std::string second = NotifyDueOnABus(python, data, "2026-12-24T10:00:00Z");
    EXPECT_EQ(Count(second, "\"Notify\""), 1) << second;
    EXPECT_NE(second.find("\"Your daily reward is waiting\""), std::string::npos) << second;
    EXPECT_TRUE(FileNotifications(data).Pending().empty());

    FileNotifications(data).Schedule({"channel_id3", "Cupcakes are ready!", "Again", 1798300000});
    FileNotifications(data).Cancel("channel_id3");  // cancelled: never shown
    EXPECT_EQ(Count(NotifyDueOnABus(python, data, "2027-01-01T00:00:00Z"), "\"Notify\""), 0);
}

TEST_F(RemindersOnTheBus, AChannelsNextReminderReplacesTheOneTheDesktopShows) {
    FileNotifications(data).Schedule({"channel_id3", "Cupcakes are ready!", "First", 1798020000});
    const std::string first = NotifyDueOnABus(python, data, "2026-12-23T10:00:00Z");
    EXPECT_EQ(ReplacedIds(first), std::vector<uint32_t>{0}) << first;
    const uint32_t id = FileNotifications(data).ShownId("channel_id3");
    EXPECT_GT(id, 0u);

    FileNotifications(data).Schedule({"channel_id3", "Cupcakes are ready!", "Second", 1798030000});
    const std::string second = NotifyDueOnABus(python, data, "2026-12-23T13:00:00Z");
    EXPECT_EQ(ReplacedIds(second), std::vector<uint32_t>{id}) << second;
    EXPECT_NE(second.find("\"Second\""), std::string::npos) << second;
}

}  // namespace
}  // namespace dab
