// The recording audio's players on the game's clock, and the voice clip names.
#include <gtest/gtest.h>

#include "platform/Audio.h"

namespace dab {
namespace {

class RecordingAudioTest : public ::testing::Test {
  protected:
    double now = 0;
    // The lambda reads now through this at each call, so assigning to now is all it takes to move
    // the audio's clock.
    RecordingAudio audio{[this] { return now; }};
};

TEST_F(RecordingAudioTest, APlayerIsBusyForItsClipsLength) {
    audio.Restart(kFirstPlayer, "sound_button_closed", 0.5f);  // 0.14 s
    now = 0.13;
    EXPECT_TRUE(audio.Busy(kFirstPlayer));
    now = 0.15;
    EXPECT_FALSE(audio.Busy(kFirstPlayer));
}

TEST_F(RecordingAudioTest, PauseHoldsThePositionAndResumeGoesOn) {
    audio.Restart(kSecondPlayer, "sound_spin", 1);  // 1.5 s
    now = 1.0;
    audio.Pause(kSecondPlayer);
    EXPECT_FALSE(audio.Busy(kSecondPlayer));
    now = 50;
    audio.Resume(kSecondPlayer);
    // One second was played before the pause, so half a second is left from 50 on: still busy at
    // 50.4, over by 50.6. The 49 seconds spent paused do not count.
    now = 50.4;
    EXPECT_TRUE(audio.Busy(kSecondPlayer));
    now = 50.6;
    EXPECT_FALSE(audio.Busy(kSecondPlayer));
    // The one cue is the Restart; going on after a pause is not a new play.
    EXPECT_EQ(audio.TakePlayed().size(), 1u);
}

TEST_F(RecordingAudioTest, ResumeStartsAStoppedClipAndAnEmptyPlayerPlaysNothing) {
    audio.Play(kThirdPlayer);
    audio.SetClip(kThirdPlayer, "soundTimer");
    audio.Resume(kThirdPlayer);
    // Play came before any clip was set and left no cue. Resume then starts the clip from its
    // beginning, at the player's initial volume of 1.
    EXPECT_EQ(audio.TakePlayed(), (std::vector<PlayedCue>{{"audio3", "soundTimer", 1.0f, true}}));
}

TEST_F(RecordingAudioTest, ExtraPlayersAreNamedAndRemovable) {
    PlayerId own = audio.AddPlayer("ambience");
    audio.Layer(own, "star1", 0.3f);
    audio.RemovePlayer(own);
    // The id is dead by now, so this play leaves no cue and "ambience" appears once below.
    audio.Layer(own, "star1", 0.3f);
    audio.RemovePlayer(kFirstPlayer);  // the fixed players stay
    audio.Layer(kFirstPlayer, "star2", 0.3f);
    EXPECT_EQ(audio.TakePlayed(),
              (std::vector<PlayedCue>{{"ambience", "star1", 0.3f, false}, {"audio", "star2", 0.3f, false}}));
}

TEST(VoiceClipTest, NamesRoundTripAndBadNamesAreRefused) {
    // Numbers run from 1 to 75; both ends and one between are tried.
    for (int voice : {1, 2})
        for (int number : {1, 38, 75}) {
            auto parsed = ParseVoiceClip(VoiceClip(voice, number));
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->voice, voice);
            EXPECT_EQ(parsed->number, number);
        }
    for (const char* bad :
         {"voices/0", "voices/76", "voices/7x", "voices/", "voices3/7", "voices2/-1", "star1"})
        EXPECT_FALSE(ParseVoiceClip(bad)) << bad;
}

}  // namespace
}  // namespace dab
