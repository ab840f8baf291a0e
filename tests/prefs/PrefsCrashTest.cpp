// A game killed mid-write: a child process writes as fast as it can and reports every set that has
// returned; killed with SIGKILL at a seeded random moment, it must leave a file that holds every
// reported write and passes SQLite's integrity check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <optional>
#include <random>

#include "PrefsTestSupport.h"

namespace dab {
namespace {

using test::LogCapture;
using test::PrefsDir;

// Write n goes to key n % kKeys with type n % 3 and a value that names n, so the file shows which
// write each key last received. kKeys and 3 are coprime: every key cycles through all three types.
constexpr int32_t kKeys = 101;
constexpr int32_t kSaveEvery = 97;  // so that some kills land inside a save and its backup
constexpr std::string_view kStringPrefix = "write ";

std::string KeyName(int32_t key) { return "Key" + std::to_string(key); }

void WriteNumbered(Prefs& prefs, int32_t n) {
    const std::string key = KeyName(n % kKeys);
    switch (n % 3) {
        case 0:
            return prefs.SetInt(key, n);
        case 1:
            return prefs.SetFloat(key, static_cast<float>(n));  // exact below 2^24
        default:
            return prefs.SetString(key, std::string(kStringPrefix) + std::to_string(n));
    }
}

// Which write the key holds; nothing when it is missing or holds a value no write produced.
std::optional<int32_t> WriteHeldBy(const Prefs& prefs, int32_t key) {
    const std::string name = KeyName(key);
    int32_t n = prefs.GetInt(name, -1);
    int type = 0;
    if (n < 0) {
        n = static_cast<int32_t>(prefs.GetFloat(name, -1.0f));
        type = 1;
    }
    if (n < 0) {
        const std::string text = prefs.GetString(name);
        if (!text.starts_with(kStringPrefix)) return std::nullopt;
        std::from_chars(text.data() + kStringPrefix.size(), text.data() + text.size(), n);
        type = 2;
    }
    if (n < 0 || n % kKeys != key || n % 3 != type) return std::nullopt;
    return n;
}

[[noreturn]] void WriteUntilKilled(const std::filesystem::path& dir, int reportFd) {
    auto prefs = SqlitePrefs::Open(dir);
    for (int32_t n = 0;; ++n) {
        WriteNumbered(*prefs, n);
        if (n % kSaveEvery == 0) prefs->Save();
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(1);
    }
}

bool ReadReport(int fd, int32_t& n) {
    size_t got = 0;
    while (got < sizeof n) {
        const ssize_t r = read(fd, reinterpret_cast<char*>(&n) + got, sizeof n - got);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// Ends the writer however the test leaves the round.
struct Writer {
    pid_t pid = -1;
    ~Writer() {
        if (pid > 0) Kill();
    }
    int Kill() {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

TEST(PrefsCrash, KilledWriterLosesNoReportedWriteAndLeavesNoDamage) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        PrefsDir dir;
        std::mt19937 random(seed);
        const int killAfter = std::uniform_int_distribution<int>(1, 4000)(random);

        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        Writer writer;
        writer.pid = fork();
        ASSERT_GE(writer.pid, 0);
        if (writer.pid == 0) {
            close(pipeFds[0]);
            WriteUntilKilled(dir.Path(), pipeFds[1]);
        }
        close(pipeFds[1]);

        std::vector<int32_t> lastReported(kKeys, -1);
        int32_t latest = -1;
        int reports = 0;
        auto takeReport = [&] {
            int32_t n;
            if (!ReadReport(pipeFds[0], n)) return false;
            lastReported[n % kKeys] = latest = n;
            ++reports;
            return true;
        };
        while (reports < killAfter && takeReport()) {
        }
        const int status = writer.Kill();
        while (takeReport()) {
        }
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        ASSERT_GE(reports, killAfter);

        LogCapture log;
        auto prefs = SqlitePrefs::Open(dir.Path());
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        // At most one write had committed without being reported: the one in flight at the kill.
        for (int32_t key = 0; key < kKeys; ++key) {
            SCOPED_TRACE(KeyName(key));
            const std::optional<int32_t> held = WriteHeldBy(*prefs, key);
            if (lastReported[key] < 0 && !prefs->HasKey(KeyName(key))) continue;
            ASSERT_TRUE(held.has_value());
            EXPECT_GE(*held, lastReported[key]);
            EXPECT_LE(*held, latest + 1);
        }
        prefs.reset();
        EXPECT_EQ(test::IntegrityOf(dir.File()), "ok");
        if (std::filesystem::exists(dir.Backup())) {
            EXPECT_EQ(test::IntegrityOf(dir.Backup()), "ok");
        }
    }
}

}  // namespace
}  // namespace dab
