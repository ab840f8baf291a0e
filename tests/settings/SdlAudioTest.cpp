// The SDL_mixer audio on SDL's silent driver: its players behave as the recording twin's do,
// and with no usable driver the game gets no audio rather than a failure.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SoundFixture.h"
#include "platform/sdl_audio/SdlAudio.h"

namespace dab {
namespace {

TEST(SdlAudioTest, NoDeviceGivesNoAudio) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    test::TempDir dir{"sound"};
    EXPECT_EQ(OpenSdlAudio(dir.Path()), nullptr);
}

TEST(SdlAudioTest, PlayersOnTheSilentDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempDir dir{"sound"};
    std::unique_ptr<Audio> audio = OpenSdlAudio(dir.Path());
    if (!audio) GTEST_SKIP() << "SDL has no dummy audio driver here";

    audio->Restart(kFirstPlayer, "sound_spin", 0.5f);
    EXPECT_TRUE(audio->Busy(kFirstPlayer));
    EXPECT_EQ(audio->ClipOf(kFirstPlayer), "sound_spin");

    audio->Layer(kThirdPlayer, "soundWin", 2.0f);
    EXPECT_FALSE(audio->Busy(kThirdPlayer)) << "a layered clip leaves the player idle";

    audio->Pause(kFirstPlayer);
    EXPECT_FALSE(audio->Busy(kFirstPlayer));
    audio->Resume(kFirstPlayer);
    EXPECT_TRUE(audio->Busy(kFirstPlayer));

    audio->SetClip(kMusicPlayer, "Music/Lofi Rain");
    audio->SetLoop(kMusicPlayer, true);
    audio->Resume(kMusicPlayer);
    EXPECT_TRUE(audio->Busy(kMusicPlayer));

    audio->Restart(kSecondPlayer, "no_such_clip", 1);
    EXPECT_FALSE(audio->Busy(kSecondPlayer));

    PlayerId own = audio->AddPlayer("ambience");
    ASSERT_NE(own, kNoPlayer);
    audio->Restart(own, "sound_cash", 1);
    EXPECT_TRUE(audio->Busy(own));
    audio->RemovePlayer(own);
    EXPECT_FALSE(audio->Busy(own));
}

}  // namespace
}  // namespace dab
