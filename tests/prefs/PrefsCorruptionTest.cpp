// A damaged preferences file at start: the store opens anyway, from the backup when that is good or
// empty otherwise, keeps the damaged file aside and logs which it did.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "PrefsTestSupport.h"

namespace dab {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::PrefsDir;

constexpr size_t kPageSize = 4096;  // SQLite's default, which the store keeps

// Runs statements on a file directly, past the store, to build contents the store itself would not
// write. It returns void because ASSERT needs that.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The error text is allocated by SQLite and has to go back through sqlite3_free, which accepts
    // null when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

struct Damage {
    const char* what;
    std::function<void(const fs::path& file)> apply;
};

const std::vector<Damage>& Damages() {
    // Some entries break the file for SQLite itself; others leave a sound database whose contents
    // the store does not accept, such as a foreign table or a value of the wrong kind. Both tests
    // that use the list expect the same outcome for each entry, so a new one must fit both.
    static const std::vector<Damage> damages = {
        {"garbage over the header", [](const fs::path& file) { test::Scribble(file, 0, 100); }},
        {"garbage over a page", [](const fs::path& file) { test::Scribble(file, kPageSize, kPageSize); }},
        {"truncated to half", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
        {"truncated to one page", [](const fs::path& file) { fs::resize_file(file, kPageSize); }},
        {"cut inside the header", [](const fs::path& file) { fs::resize_file(file, 50); }},
        {"another program's database",
         [](const fs::path& file) {
             // Without the removal the statements would run on our own database and merely add a
             // table to it.
             fs::remove(file);
             RunSql(file,
                    "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
         }},
        {"an extra table beside ours", [](const fs::path& file) { RunSql(file, "CREATE TABLE extra (x)"); }},
        {"a value stored as a blob",
         [](const fs::path& file) { RunSql(file, "UPDATE prefs SET value = x'00ff' WHERE key = 'Coins'"); }},
        {"an int beyond 32 bits",
         [](const fs::path& file) {
             // 4294967296 is 2^32, while the largest 32-bit int is 2147483647. SQLite stores
             // 64-bit integers, so the file itself stays valid.
             RunSql(file, "UPDATE prefs SET value = 4294967296 WHERE key = 'Coins'");
         }},
        {"a float beyond float range",
         [](const fs::path& file) { RunSql(file, "UPDATE prefs SET value = 1e300 WHERE key = 'Coins'"); }},
        {"a key that is not text",
         [](const fs::path& file) { RunSql(file, "INSERT INTO prefs VALUES (x'01', 1)"); }},
        {"a directory in its place",
         [](const fs::path& file) {
             // A directory cannot be created while the file still holds the name.
             fs::remove(file);
             fs::create_directory(file);
         }},
    };
    return damages;
}

class PrefsCorruptionTest : public ::testing::Test {
  protected:
    // Writes a file of several pages, saves it (the backup holds this state), then changes one
    // more key after the save.
    void WriteGoodState() {
        auto prefs = SqlitePrefs::Open(dir.Path());
        prefs->SetInt("Coins", 100);
        prefs->SetString("Nick", "Ana");
        // 60 values of 300 bytes make 18000 bytes, more than four pages of 4096, so damage to the
        // second page or a cut to half hits real content.
        for (int i = 0; i < 60; ++i) prefs->SetString("Filler" + std::to_string(i), std::string(300, 'f'));
        prefs->Save();
        // This key is in the main file but not in the backup, so its absence later proves that the
        // backup was restored. The store closes when the function ends, and damage is then done to
        // a file no one holds open.
        prefs->SetInt("AfterSave", 1);
    }

    std::unique_ptr<SqlitePrefs> OpenLogged() {
        // Clearing first keeps messages from earlier opens out of the count. The checks below read
        // the warnings stored here, so this must run before them.
        log.Clear();
        auto prefs = SqlitePrefs::Open(dir.Path());
        warnings = log.TextsAt(LogLevel::Warning);
        return prefs;
    }

    void ExpectOneWarning(std::string_view outcome) {
        // A failed ASSERT leaves only this helper, not the calling test, so later helpers may
        // still run with no warning stored; they use at(0), which throws instead of reading past
        // the end.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(dir.File().string() + " is damaged"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(outcome), std::string::npos) << warnings[0];
        EXPECT_TRUE(log.TextsAt(LogLevel::Error).empty());
    }

    // The damaged file is kept as it was found, under the name the log gives.
    void ExpectKeptAside(const std::string& damagedBytes) {
        const std::vector<fs::path> aside = dir.SetAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(warnings.at(0).find(aside[0].string()), std::string::npos) << warnings[0];
        // When a directory stood in the file's place there are no bytes to compare; then only its
        // presence under the logged name is checked.
        if (fs::is_regular_file(aside[0])) {
            EXPECT_EQ(test::ReadBytes(aside[0]), damagedBytes);
        }
    }

    // Whatever it started from, the store works and keeps what is written from now on.
    void ExpectWorkingStore(std::unique_ptr<SqlitePrefs>& prefs) {
        EXPECT_TRUE(prefs->KeepsToDisk());
        prefs->SetInt("Later", 3);
        // The store is taken by reference so that it can be closed here, before the file is
        // checked and opened again. The caller's pointer is null afterwards.
        prefs.reset();
        EXPECT_EQ(test::IntegrityOf(dir.File()), "ok");
        EXPECT_EQ(SqlitePrefs::Open(dir.Path())->GetInt("Later"), 3);
    }

    static std::string BytesOf(const fs::path& file) {
        return fs::is_regular_file(file) ? test::ReadBytes(file) : "";
    }

    PrefsDir dir;
    LogCapture log;
    std::vector<std::string> warnings;
};

TEST_F(PrefsCorruptionTest, DamagedFileIsReplacedByTheLastSavedBackup) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.what);
        // The rounds share one folder. Each starts from the file the last one recovered, which has
        // no "AfterSave", so the save in here makes a backup without that key again.
        WriteGoodState();
        damage.apply(dir.File());
        // The bytes are read after the damage and before the open, which moves the file away.
        const std::string damaged = BytesOf(dir.File());

        auto prefs = OpenLogged();
        ExpectOneWarning("restored the backup " + dir.Backup().string());
        ExpectKeptAside(damaged);
        EXPECT_EQ(prefs->GetInt("Coins"), 100);
        EXPECT_EQ(prefs->GetString("Nick"), "Ana");
        EXPECT_FALSE(prefs->HasKey("AfterSave")) << "written after the last save, so not in the backup";
        ExpectWorkingStore(prefs);
        // The next round again expects exactly one file set aside. remove_all also copes with the
        // case where it is a directory.
        fs::remove_all(dir.SetAside().at(0));
    }
}

TEST_F(PrefsCorruptionTest, DamagedFileWithoutBackupGivesAnEmptyStore) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.what);
        WriteGoodState();
        // WriteGoodState has just saved, so the backup has to be removed anew in each round.
        fs::remove(dir.Backup());
        damage.apply(dir.File());
        const std::string damaged = BytesOf(dir.File());

        auto prefs = OpenLogged();
        ExpectOneWarning("starting with empty preferences");
        ExpectKeptAside(damaged);
        EXPECT_FALSE(prefs->HasKey("Coins"));
        EXPECT_FALSE(prefs->HasKey("Nick"));
        ExpectWorkingStore(prefs);
        fs::remove_all(dir.SetAside().at(0));
    }
}

TEST_F(PrefsCorruptionTest, DamagedBackupToo) {
    WriteGoodState();
    test::Scribble(dir.File(), 0, 100);
    test::Scribble(dir.Backup(), 0, 100);
    auto prefs = OpenLogged();
    // One warning has to tell both facts: that the backup failed too, and that the store starts
    // empty.
    ExpectOneWarning("the backup " + dir.Backup().string() + " is unusable too");
    EXPECT_NE(warnings.at(0).find("starting with empty preferences"), std::string::npos);
    EXPECT_FALSE(prefs->HasKey("Coins"));
    ExpectWorkingStore(prefs);
}

TEST_F(PrefsCorruptionTest, EmptiedFileIsRestoredWhenABackupExists) {
    WriteGoodState();
    // SQLite takes a file of zero bytes for a valid empty database, so its own checks would not
    // object. Here it must count as damaged, because a backup exists.
    fs::resize_file(dir.File(), 0);
    auto prefs = OpenLogged();
    ExpectOneWarning("restored the backup");
    ExpectKeptAside("");
    EXPECT_EQ(prefs->GetInt("Coins"), 100);
}

TEST_F(PrefsCorruptionTest, EachDamagedFileKeepsItsOwnName) {
    for (int round = 0; round < 3; ++round) {
        WriteGoodState();
        test::Scribble(dir.File(), 0, 100);
        // The store is dropped at once; only the file it set aside matters. Nothing is cleaned up
        // between rounds, so a reused name would leave fewer than three.
        SqlitePrefs::Open(dir.Path());
    }
    EXPECT_EQ(dir.SetAside().size(), 3u);
}

// A store killed before its log was merged leaves "prefs.db-wal". Left beside the restored file, it
// would be replayed into it; where SQLite has not dropped it already it goes aside with the file.
TEST_F(PrefsCorruptionTest, LogOfTheDamagedFileIsNotReplayedIntoTheRestoredOne) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> damage;
        bool logGoesAside;
    };
    const std::vector<Case> cases = {
        {"garbage over the header", [](const fs::path& file) { test::Scribble(file, 0, 100); }, false},
        {"emptied", [](const fs::path& file) { fs::resize_file(file, 0); }, true},
    };
    // The good state is written once. The damage is done to copies in another folder, so each
    // round opens the same healthy store.
    WriteGoodState();
    int32_t round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsDir crashed;
        {
            // The files are copied while the store is open, as a kill would leave them. Closing
            // the last connection merges the log and deletes it, so a copy made after this block
            // would have none.
            auto live = SqlitePrefs::Open(dir.Path());
            live->SetInt("InLogOnly", ++round);  // a new value each time, or SQLite writes no page
            for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db.bak"})
                fs::copy_file(dir.Path() / name, crashed.Path() / name);
        }
        // With an empty log there would be nothing to replay, and the checks below would prove
        // nothing.
        ASSERT_GT(fs::file_size(crashed.Path() / "prefs.db-wal"), 0u);
        c.damage(crashed.File());

        auto prefs = SqlitePrefs::Open(crashed.Path());
        EXPECT_EQ(prefs->GetInt("Coins"), 100);
        // This value was in the log but not in the backup, so finding it would mean the old log
        // had been replayed into the restored file.
        EXPECT_FALSE(prefs->HasKey("InLogOnly"));
        EXPECT_FALSE(prefs->HasKey("AfterSave"));
        const std::vector<fs::path> aside = crashed.SetAside();
        ASSERT_EQ(aside.size(), 1u);
        if (c.logGoesAside) {
            // The log is found under the set-aside file's name with "-wal" added, so the pair
            // stays together.
            EXPECT_GT(fs::file_size(aside[0].string() + "-wal"), 0u);
        }
        // Closing first merges the store's own log, so the check sees the finished file.
        prefs.reset();
        EXPECT_EQ(test::IntegrityOf(crashed.File()), "ok");
    }
}

}  // namespace
}  // namespace dab
