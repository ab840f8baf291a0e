// The caller's spoken numbers: the texts, both voices through espeak-ng, and the cache.
#include <gtest/gtest.h>

#include <fstream>

#include "SoundFixture.h"
#include "platform/sdl_audio/CallerVoice.h"
#include "platform/sdl_audio/Wav.h"

namespace dab {
namespace {

// Follows a called number from its text to speech and on to the cache of spoken files. The text
// test needs no synthesizer; the others share a fixture that skips them when speech is
// unavailable. The cache tests work in a temporary folder, where they alter or block files on
// purpose and then ask CachedSpeech again.
TEST(CallTextTest, EachNumberGetsItsColumnsLetter) {
    struct Case {
        int number;
        const char* text;
    };
    // The numbers sit on both edges of the columns, which are 15 wide: 15 is still B and 16 is
    // already I.
    for (const Case& c : {Case{1, "B 1"}, Case{7, "B 7"}, Case{15, "B 15"}, Case{16, "I 16"},
                          Case{30, "I 30"}, Case{31, "N 31"}, Case{45, "N 45"}, Case{46, "G 46"},
                          Case{60, "G 60"}, Case{61, "O 61"}, Case{64, "O 64"}, Case{75, "O 75"}})
        EXPECT_EQ(CallText(c.number), c.text);
}

class SpokenVoiceTest : public ::testing::Test {
  protected:
    // One trial phrase decides. A skip in SetUp also keeps the test body from running, so a
    // machine without the synthesizer reports skipped tests, not failures.
    void SetUp() override {
        if (!SpeakWav(1, "B 7")) GTEST_SKIP() << "espeak-ng or its voice data is missing";
    }
    test::TempDir dir{"sound"};
};

TEST_F(SpokenVoiceTest, BothVoicesSpeakAndSoundDifferent) {
    auto first = SpeakWav(1, "B 7");
    auto second = SpeakWav(2, "B 7");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(IsWholeWav(*first));
    EXPECT_TRUE(IsWholeWav(*second));
    // 44 bytes of WAV header plus 22050 samples of two bytes, divided by five: more than 8864
    // bytes.
    EXPECT_GT(first->size(), 44u + 2 * 22050 / 5) << "at least a fifth of a second of speech";
    EXPECT_NE(*first, *second);
}

TEST_F(SpokenVoiceTest, TheCacheKeepsEachVoiceAndTextAndRepairsDamage) {
    auto spoken = CachedSpeech(dir.Path(), 2, "B 7");
    ASSERT_TRUE(spoken);
    const auto path = SpeechCachePath(dir.Path(), 2, "B 7");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_NE(path, SpeechCachePath(dir.Path(), 1, "B 7"));
    EXPECT_NE(path, SpeechCachePath(dir.Path(), 2, "O 64"));

    // A stored file is what a later start gets, word for word.
    std::vector<uint8_t> marked = *spoken;
    // Changing the last byte leaves the header and length intact, so the file still passes as
    // whole, yet differs from fresh speech. Getting it back proves that the file was read.
    marked[marked.size() - 1] ^= 0x55;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(marked.data()), marked.size());
    EXPECT_EQ(CachedSpeech(dir.Path(), 2, "B 7"), marked);

    // A damaged one is spoken again and replaced.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "RIFF";
    auto repaired = CachedSpeech(dir.Path(), 2, "B 7");
    ASSERT_TRUE(repaired);
    EXPECT_TRUE(IsWholeWav(*repaired));
    // Equal sizes show that the four-byte stub was overwritten on disk, not just bypassed.
    EXPECT_EQ(std::filesystem::file_size(path), repaired->size());
}

TEST_F(SpokenVoiceTest, AnUnwritableCacheStillSpeaks) {
    // A plain file takes the folder's name, so the cache cannot create its folder; speech has to
    // come back all the same.
    std::ofstream(dir.Path() / "voices") << "a file where the folder should be";
    auto spoken = CachedSpeech(dir.Path(), 1, "O 64");
    ASSERT_TRUE(spoken);
    EXPECT_TRUE(IsWholeWav(*spoken));
}

}  // namespace
}  // namespace dab
