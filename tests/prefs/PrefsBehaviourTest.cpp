// The preferences store as game code sees it: typed values, defaults, deletes, and what a reopen
// finds in the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <variant>

#include "PrefsTestSupport.h"

namespace dab {
namespace {

using test::LogCapture;
using test::PrefsDir;

// These three defaults differ from every value the tests store, so a default that comes back
// cannot be mistaken for a stored value.
constexpr int32_t kNoInt = -777;
constexpr float kNoFloat = -7.5f;
constexpr std::string_view kNoString = "(none)";

class PrefsTest : public ::testing::Test {
  protected:
    void Reopen() {
        // The old store is closed before the new one opens. A plain assignment would open the
        // second while the first still held the file.
        prefs.reset();
        prefs = SqlitePrefs::Open(dir.Path());
    }

    // The order of these two members matters: the store opens inside the folder, and on
    // destruction it closes before the folder object goes.
    PrefsDir dir;
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::Open(dir.Path());
};

void Set(Prefs& prefs, std::string_view key, const PrefValue& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) return prefs.SetInt(key, *number);
    if (const auto* real = std::get_if<float>(&value)) return prefs.SetFloat(key, *real);
    prefs.SetString(key, std::get<std::string>(value));
}

// The key reads back as exactly this value under its own type and as the default under the others.
void ExpectHolds(const Prefs& prefs, std::string_view key, const PrefValue& value) {
    EXPECT_TRUE(prefs.HasKey(key));
    // At most one of these pointers is set. The getters of the other types must then give the
    // default, which shows that nothing is converted, for example an int 5 read as the float 5.0.
    const auto* number = std::get_if<int32_t>(&value);
    const auto* real = std::get_if<float>(&value);
    const auto* text = std::get_if<std::string>(&value);
    EXPECT_EQ(prefs.GetInt(key, kNoInt), number ? *number : kNoInt);
    EXPECT_EQ(prefs.GetString(key, kNoString), text ? *text : std::string(kNoString));
    if (real && std::isinf(*real)) {
        EXPECT_EQ(prefs.GetFloat(key, kNoFloat), *real);
    } else {
        // Bit-exact: a float must not come back rounded through text or a double.
        const float read = prefs.GetFloat(key, kNoFloat);
        // Comparing bytes tells -0.0 from 0.0, which == would call equal. When the value is not a
        // float, the bytes must be those of the default.
        EXPECT_EQ(std::memcmp(&read, real ? real : &kNoFloat, sizeof read), 0) << read;
    }
}

struct RoundTrip {
    const char* what;
    std::string key;
    PrefValue value;
};

const std::vector<RoundTrip>& RoundTrips() {
    // The keys must stay distinct, because the round trip sets all of them before it reads any.
    // Strings with a NUL inside are given their length, 3 for "a\0b" and 11 for "Location\0_1",
    // since the constructor would otherwise stop at the NUL.
    static const std::vector<RoundTrip> cases = {
        {"zero int", "Coins", int32_t{0}},
        {"smallest int", "Low", std::numeric_limits<int32_t>::min()},
        {"largest int", "High", std::numeric_limits<int32_t>::max()},
        {"float with no short decimal form", "Volume", 0.1f},
        {"negative zero float", "NegZero", -0.0f},
        {"smallest subnormal float", "Tiny", std::numeric_limits<float>::denorm_min()},
        {"largest float", "Huge", std::numeric_limits<float>::max()},
        {"infinite float", "Inf", std::numeric_limits<float>::infinity()},
        {"empty string", "Nick", std::string()},
        {"unicode string", "Greeting", std::string("Grüße 🎉 ビンゴ")},
        {"string with a NUL inside", "Binary", std::string("a\0b", 3)},
        {"long string", "Blob", std::string(100'000, 'x')},
        {"unicode key", "ключ_🎲", int32_t{42}},
        {"empty key", "", std::string("empty key")},
        {"key with SQL in it", "x'); DROP TABLE prefs; --", std::string("'; DELETE FROM prefs; --")},
        {"key with a NUL inside", std::string("Location\0_1", 11), int32_t{7}},
    };
    return cases;
}

TEST_F(PrefsTest, MissingKeysGiveTheDefaults) {
    EXPECT_FALSE(prefs->HasKey("Coins"));
    EXPECT_EQ(prefs->GetInt("Coins"), 0);
    EXPECT_EQ(prefs->GetFloat("Coins"), 0.0f);
    EXPECT_EQ(prefs->GetString("Coins"), "");
    EXPECT_EQ(prefs->GetInt("Coins", kNoInt), kNoInt);
    EXPECT_EQ(prefs->GetFloat("Coins", kNoFloat), kNoFloat);
    EXPECT_EQ(prefs->GetString("Coins", kNoString), kNoString);
}

TEST_F(PrefsTest, EveryKindOfValueReadsBackOnlyUnderItsTypeAndSurvivesReopen) {
    // Everything is written before the first read, so a key or text that ran as SQL would show as
    // losses among the other entries.
    for (const RoundTrip& trip : RoundTrips()) Set(*prefs, trip.key, trip.value);
    // The first pass reads from the store that did the writing, the second from a store that has
    // only the file to go by.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before reopen" : "after reopen");
        for (const RoundTrip& trip : RoundTrips()) {
            SCOPED_TRACE(trip.what);
            ExpectHolds(*prefs, trip.key, trip.value);
        }
        Reopen();
    }
}

TEST_F(PrefsTest, SetReplacesWhateverTypeTheKeyHad) {
    // Each value differs in type from the one before it, so every step must replace the old type
    // as well as the old value. A leftover entry under the former type would make ExpectHolds
    // fail.
    const std::vector<PrefValue> sequence = {int32_t{5}, 2.5f, std::string("five"), int32_t{6},
                                             std::string("")};
    for (const PrefValue& value : sequence) {
        SCOPED_TRACE(testing::Message() << "value #" << value.index());
        Set(*prefs, "Mixed", value);
        ExpectHolds(*prefs, "Mixed", value);
        Reopen();
        ExpectHolds(*prefs, "Mixed", value);
    }
}

TEST_F(PrefsTest, EmptyStringIsAValueNotAMissingKey) {
    prefs->SetString("Nick", "");
    Reopen();
    EXPECT_TRUE(prefs->HasKey("Nick"));
    // A non-empty default is needed here: with "" as the default, a stored empty string and a
    // missing key would read the same.
    EXPECT_EQ(prefs->GetString("Nick", kNoString), "");
    EXPECT_FALSE(prefs->HasKey("Other"));
    EXPECT_EQ(prefs->GetString("Other", kNoString), kNoString);
}

TEST_F(PrefsTest, DeletesSurviveReopen) {
    LogCapture log;
    prefs->SetInt("A", 1);
    prefs->SetFloat("B", 2.0f);
    prefs->SetString("C", "3");
    prefs->DeleteKey("B");
    // Deleting a key that was never set is no error; the check on the log at the end would catch a
    // complaint.
    prefs->DeleteKey("NeverSet");
    Reopen();
    EXPECT_EQ(prefs->GetInt("A"), 1);
    EXPECT_FALSE(prefs->HasKey("B"));
    EXPECT_EQ(prefs->GetFloat("B", kNoFloat), kNoFloat);
    EXPECT_EQ(prefs->GetString("C"), "3");

    prefs->DeleteAll();
    EXPECT_FALSE(prefs->HasKey("A"));
    Reopen();
    EXPECT_FALSE(prefs->HasKey("A"));
    EXPECT_FALSE(prefs->HasKey("C"));
    // After DeleteAll the store must still accept and keep new values.
    prefs->SetInt("A", 9);
    Reopen();
    EXPECT_EQ(prefs->GetInt("A"), 9);
    // The message is built only when the check fails, and then there is at least one line for
    // front() to return.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST_F(PrefsTest, NanIsRefusedAndTheOldValueStays) {
    LogCapture log;
    prefs->SetFloat("Volume", 0.5f);
    prefs->SetFloat("Volume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(prefs->GetFloat("Volume"), 0.5f);
    // ASSERT, because the next line indexes the first entry. The error has to name the key in
    // quotes.
    ASSERT_EQ(log.TextsAt(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.TextsAt(LogLevel::Error)[0].find("\"Volume\""), std::string::npos);
    // The refused NaN must not have reached the file either.
    Reopen();
    EXPECT_EQ(prefs->GetFloat("Volume"), 0.5f);
}

TEST(PrefsOpen, CreatesTheDataDirectory) {
    PrefsDir dir;
    // Neither of the two levels exists yet, so Open has to create both.
    const auto nested = dir.Path() / "xdg" / "dabbleton";
    auto prefs = SqlitePrefs::Open(nested);
    prefs->SetInt("Coins", 3);
    EXPECT_TRUE(prefs->KeepsToDisk());
    EXPECT_TRUE(std::filesystem::is_regular_file(nested / "prefs.db"));
}

TEST(PrefsOpen, UnusableDirectoryKeepsValuesInMemoryAndSaysSo) {
    PrefsDir dir;
    const auto notADirectory = dir.Path() / "file";
    // A regular file stands where the folder should be, so no database can be created under that
    // path.
    test::WriteBytes(notADirectory, "I am a file");
    LogCapture log;
    auto prefs = SqlitePrefs::Open(notADirectory);
    EXPECT_FALSE(prefs->KeepsToDisk());
    ASSERT_EQ(log.TextsAt(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.TextsAt(LogLevel::Error)[0].find("memory only"), std::string::npos);
    prefs->SetString("Nick", "Ana");
    // Save on a memory-only store must be harmless: the values stay readable and the file in the
    // way keeps its bytes.
    prefs->Save();
    EXPECT_EQ(prefs->GetString("Nick"), "Ana");
    EXPECT_EQ(test::ReadBytes(notADirectory), "I am a file");
}

TEST_F(PrefsTest, SaveLeavesACheckedBackupOfTheCurrentValues) {
    prefs->SetInt("Coins", 120);
    prefs->SetString("Nick", "Ana");
    prefs->Save();
    // A second save with another value shows that the backup is renewed: it must hold 130, not the
    // 120 of the first save.
    prefs->SetInt("Coins", 130);
    prefs->Save();
    // The store is still open here, so the backup must be complete as soon as Save returns.
    EXPECT_EQ(test::IntegrityOf(dir.Backup()), "ok");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.db.bak.tmp"));

    // The backup is a store of its own: opened from another folder it holds the last save.
    PrefsDir other;
    // The backup is copied under the name of the main file, the one Open reads.
    std::filesystem::copy_file(dir.Backup(), other.File());
    auto copy = SqlitePrefs::Open(other.Path());
    EXPECT_EQ(copy->GetInt("Coins"), 130);
    EXPECT_EQ(copy->GetString("Nick"), "Ana");
}

}  // namespace
}  // namespace dab
