// A write that the disk refuses: the game keeps running on the value it set, the failure is logged
// once, and the file catches up as soon as writing works again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>

#include "PrefsTestSupport.h"

namespace dab {
namespace {

using test::LogCapture;
using test::PrefsDir;

// Makes the disk look full: files of this process cannot grow past the limit while it lives.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Past the limit the kernel sends SIGXFSZ, which would end the test; ignored, the write fails with
        // EFBIG.
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    void Lift() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    sighandler_t previousHandler_;
};

struct CatchUpCase {
    const char* what;
    std::function<void(Prefs&)> afterDiskFrees;
};

TEST(PrefsWriteFailure, ValueStaysInMemoryAndReachesTheFileOnceWritingWorks) {
    const std::vector<CatchUpCase> cases = {
        {"the next change", [](Prefs& prefs) { prefs.SetInt("Gems", 5); }},
        {"the next save", [](Prefs& prefs) { prefs.Save(); }},
    };
    const std::string big(256 * 1024, 'b');
    for (const CatchUpCase& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsDir dir;
        auto prefs = SqlitePrefs::Open(dir.Path());
        prefs->SetInt("Coins", 1);
        prefs->Save();  // empties the log, so the limit below leaves room for small writes only
        LogCapture log;
        {
            FileSizeLimit full(64 * 1024);
            prefs->SetString("Story", big);
            prefs->SetInt("Coins", 2);  // still failing: the file must take the big value first
            EXPECT_EQ(prefs->GetString("Story"), big);
            EXPECT_EQ(prefs->GetInt("Coins"), 2);
            full.Lift();
            c.afterDiskFrees(*prefs);
        }
        const std::vector<std::string> errors = log.TextsAt(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << "one line for the whole spell of failures";
        EXPECT_NE(errors[0].find("\"Story\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(dir.File().string()), std::string::npos) << errors[0];

        prefs.reset();
        prefs = SqlitePrefs::Open(dir.Path());
        EXPECT_EQ(prefs->GetString("Story"), big);
        EXPECT_EQ(prefs->GetInt("Coins"), 2);
        EXPECT_EQ(test::IntegrityOf(dir.File()), "ok");
    }
}

}  // namespace
}  // namespace dab
