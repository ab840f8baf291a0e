// The audio that opens after start-up: what is asked before its output comes sounds when it
// comes, and afterwards every call reaches the output at once.
#include <gtest/gtest.h>

#include "platform/LateAudio.h"

namespace dab {
namespace {

class LateAudioTest : public ::testing::Test {
  protected:
    // Hands the late audio a recording output on this test's clock; the recording stays readable.
    RecordingAudio& AttachRecording() {
        auto output = std::make_unique<RecordingAudio>([this] { return now; });
        RecordingAudio& recording = *output;
        audio.Attach(std::move(output));
        return recording;
    }

    double now = 0;
    LateAudio audio;
};

TEST_F(LateAudioTest, CuesAskedBeforeTheOutputCameSoundWhenItComes) {
    audio.SetClip(kMusicPlayer, "Music/map");
    audio.SetLoop(kMusicPlayer, true);
    audio.SetVolume(kMusicPlayer, 0.4f);
    audio.Play(kMusicPlayer);
    audio.Restart(kFirstPlayer, "sound_button_click", 1);
    audio.Layer(kFirstPlayer, "sound_cash", 0.5f);
    audio.Restart(kSecondPlayer, "sound_spin", 1);
    audio.Stop(kSecondPlayer);  // stopped before it was heard: never heard
    audio.Restart(kThirdPlayer, "soundTimer", 1);
    audio.Pause(kThirdPlayer);  // held at its start
    const PlayerId own = audio.AddPlayer("slotMachine");
    audio.Restart(own, "sound_booster", 0.7f);
    EXPECT_TRUE(audio.Busy(kMusicPlayer));
    EXPECT_FALSE(audio.Busy(kSecondPlayer));
    EXPECT_FALSE(audio.Busy(kThirdPlayer));
    EXPECT_EQ(audio.ClipOf(own), "sound_booster");
    EXPECT_FLOAT_EQ(audio.VolumeOf(kMusicPlayer), 0.4f);

    now = 3;
    RecordingAudio& out = AttachRecording();
    const std::vector<PlayedCue> want{{"audio", "sound_button_click", 1, true},
                                      {"audio3", "soundTimer", 1, true},
                                      {"music", "Music/map", 0.4f, true},
                                      {"slotMachine", "sound_booster", 0.7f, true},
                                      {"audio", "sound_cash", 0.5f, false}};
    EXPECT_EQ(out.TakePlayed(), want);
    EXPECT_TRUE(out.Paused(kThirdPlayer));
    EXPECT_TRUE(audio.Busy(kMusicPlayer));
    EXPECT_EQ(audio.ClipOf(kSecondPlayer), "sound_spin");
    now = 3.05;
    EXPECT_TRUE(audio.Busy(kFirstPlayer)) << "the click starts when the output comes, not when it was asked";
}

TEST_F(LateAudioTest, OnceAttachedEveryCallGoesThrough) {
    RecordingAudio& out = AttachRecording();
    const PlayerId own = audio.AddPlayer("reels");
    audio.Restart(own, "sound_spin", 1);
    audio.Layer(kSecondPlayer, "star1", 0.3f);
    const std::vector<PlayedCue> want{{"reels", "sound_spin", 1, true}, {"audio2", "star1", 0.3f, false}};
    EXPECT_EQ(out.TakePlayed(), want);
    EXPECT_TRUE(audio.Busy(own));
    audio.Stop(own);
    EXPECT_FALSE(audio.Busy(own));
    audio.RemovePlayer(own);
    audio.Play(own);  // a forgotten id does nothing
    EXPECT_TRUE(out.TakePlayed().empty());

    // A second output is not taken: the first keeps playing.
    audio.Attach(std::make_unique<RecordingAudio>([] { return 0.0; }));
    audio.Restart(kFirstPlayer, "star2", 1);
    EXPECT_EQ(out.TakePlayed().size(), 1u);
}

TEST_F(LateAudioTest, APlayerRemovedBeforeTheOutputCameLeavesNothingBehind) {
    const PlayerId own = audio.AddPlayer("machine");
    audio.Restart(own, "sound_spin", 1);
    audio.Layer(own, "star3", 1);
    audio.RemovePlayer(own);
    audio.RemovePlayer(kMusicPlayer);  // the fixed players stay
    audio.Restart(kMusicPlayer, "Music/map", 1);
    RecordingAudio& out = AttachRecording();
    const std::vector<PlayedCue> want{{"music", "Music/map", 1, true}};
    EXPECT_EQ(out.TakePlayed(), want);
}

}  // namespace
}  // namespace dab
