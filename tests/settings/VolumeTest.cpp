// The stored volumes: defaults, the sliders, the volume keys, and the slot machine's integer
// toggles under the same keys.
#include "SoundFixture.h"
#include "platform/Element.h"
#include "platform/Prefs.h"
#include "settings/BackgroudMusic.h"
#include "settings/SettingSoundMusic.h"
#include "settings/VolumeKeys.h"

namespace dab::test {
namespace {

class VolumeTest : public SoundTest {
  protected:
    SettingSoundMusic& ShowSlider(AudioType type) {
        Element& slider = scene.Root().Add(type == AudioType::sound ? "soundSlider" : "musicSlider");
        // The fill must be in place before the spawn, since the slider shows itself at once and
        // sets the fill's amount.
        slider.Add("Fill");
        return scene.Spawn<SettingSoundMusic>(slider, type);  // shown at once
    }
    BackgroudMusic& StartMapMusic() {
        BackgroudMusic& music = scene.Spawn<BackgroudMusic>(scene.Root().Add("music"), NamedSets());
        // Set before Start, so that the music starts as the map's.
        music.map = true;
        music.Start();
        return music;
    }
};

// What a volume key holds, as the players and the slot machine leave it, and what it reads as.
TEST_F(VolumeTest, TheSlotMachinesIntegerTogglesKeepThePlayersLevel) {
    struct Case {
        const char* story;
        std::function<void(Prefs&)> store;
        float sound, music;  // ReadVolume with the defaults 0.5 and 0.25
    };
    // An integer 100 means on and brings back the last slider level, or the default if no slider
    // ever stored one; an integer 0 means silence. A slider moved later wins over either. A float
    // of 3.5 is cut to 1, and a text reads as the default.
    const std::vector<Case> cases = {
        {"nothing stored", [](Prefs&) {}, 0.5f, 0.25f},
        {"slider levels",
         [](Prefs&) {
             StoreVolume(kSoundVolumeKey, 0.7f);
             StoreVolume(kMusicVolumeKey, 0.1f);
         },
         0.7f, 0.1f},
        {"slot machine on after the sliders",
         [](Prefs& p) {
             StoreVolume(kSoundVolumeKey, 0.7f);
             StoreVolume(kMusicVolumeKey, 0.1f);
             p.SetInt("SoundVolume", 100);
             p.SetInt("MusicVolume", 100);
         },
         0.7f, 0.1f},
        {"slot machine sounds off, music on",
         [](Prefs& p) {
             StoreVolume(kSoundVolumeKey, 0.7f);
             StoreVolume(kMusicVolumeKey, 0.1f);
             p.SetInt("SoundVolume", 0);
             p.SetInt("MusicVolume", 100);
         },
         0.0f, 0.1f},
        {"slot machine first, no slider ever",
         [](Prefs& p) {
             p.SetInt("SoundVolume", 100);
             p.SetInt("MusicVolume", 100);
         },
         0.5f, 0.25f},
        {"a slider after the slot machine",
         [](Prefs& p) {
             p.SetInt("SoundVolume", 0);
             StoreVolume(kSoundVolumeKey, 0.4f);
         },
         0.4f, 0.25f},
        {"a level out of range", [](Prefs& p) { p.SetFloat("SoundVolume", 3.5f); }, 1.0f, 0.25f},
        {"a text under the key", [](Prefs& p) { p.SetString("MusicVolume", "loud"); }, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        // Clears the levels of the previous case, which would otherwise come back through the
        // integer toggles.
        prefs->DeleteAll();
        c.store(*prefs);
        EXPECT_FLOAT_EQ(ReadVolume(kSoundVolumeKey, 0.5f), c.sound);
        EXPECT_FLOAT_EQ(ReadVolume(kMusicVolumeKey, 0.25f), c.music);
    }
}

TEST_F(VolumeTest, StoringKeepsTheSlidersFloatUnderTheKey) {
    StoreVolume(kSoundVolumeKey, 0.6f);
    // The fallback of -1 is no valid level, so a missing key could not pass for a stored one.
    EXPECT_FLOAT_EQ(prefs->GetFloat("SoundVolume", -1), 0.6f);
    EXPECT_EQ(prefs->GetInt("SoundVolume", 100), 100) << "the slot machine reads a float key as its default";
}

TEST_F(VolumeTest, MissingMusicVolumePlaysTheMapAtAHalfUntilTheSliderOpensAtAQuarter) {
    StartMapMusic();
    EXPECT_FLOAT_EQ(audio.VolumeOf(kMusicPlayer), 0.5f);
    // Playing at the default does not store it, so the slider still finds the key missing and
    // applies its own default.
    EXPECT_FALSE(prefs->HasKey("MusicVolume"));

    SettingSoundMusic& slider = ShowSlider(AudioType::music);
    EXPECT_FLOAT_EQ(slider.value, 0.25f);
    EXPECT_FLOAT_EQ(slider.element().Find("Fill")->fillAmount, 0.25f);
    // Opening the slider is enough to turn the playing music down from 0.5 to 0.25 and to store
    // that level, without any move.
    EXPECT_FLOAT_EQ(audio.VolumeOf(kMusicPlayer), 0.25f);
    EXPECT_FLOAT_EQ(prefs->GetFloat("MusicVolume"), 0.25f);
}

TEST_F(VolumeTest, TheSoundSliderSetsEffectsAndTheMusicObjectsFollowers) {
    BackgroudMusic& music = StartMapMusic();
    PlayerId ambience = audio.AddPlayer("ambience");
    // The empty entry checks that followers without a player are passed over.
    music.audios = {ambience, kNoPlayer};
    SettingSoundMusic& slider = ShowSlider(AudioType::sound);
    EXPECT_FLOAT_EQ(slider.value, 0.5f);

    slider.Move(0.8f);
    EXPECT_FLOAT_EQ(SettingSoundMusic::volumeSound, 0.8f);
    EXPECT_FLOAT_EQ(audio.VolumeOf(ambience), 0.8f);
    EXPECT_FLOAT_EQ(prefs->GetFloat("SoundVolume"), 0.8f);
    EXPECT_FLOAT_EQ(audio.VolumeOf(kMusicPlayer), 0.5f) << "the music keeps its own volume";

    slider.Move(1.7f);
    // A position beyond the end is cut to 1.
    EXPECT_FLOAT_EQ(slider.value, 1.0f);
}

TEST_F(VolumeTest, SlidersWithoutAMusicObjectOnlyStore) {
    SettingSoundMusic& slider = ShowSlider(AudioType::music);
    slider.Move(0.6f);
    EXPECT_FLOAT_EQ(prefs->GetFloat("MusicVolume"), 0.6f);
    // No music object was started, so nothing passes the level on and the player keeps its initial
    // volume of 1.
    EXPECT_FLOAT_EQ(audio.VolumeOf(kMusicPlayer), 1.0f);
}

TEST_F(VolumeTest, VolumeKeysStepTheEffectsVolumeAndClickAtIt) {
    struct Case {
        const char* key;
        float before, after;
    };
    // Each key moves the volume by 0.1 within 0 to 1: 0.95 would become 1.05 and stops at 1, and
    // 0.05 would become -0.05 and stops at 0. At the top the key is still accepted and still
    // clicks.
    for (const Case& c :
         {Case{"Up", 0.5f, 0.6f}, Case{"Plus", 0.95f, 1.0f}, Case{"VolumeUp", 1.0f, 1.0f},
          Case{"Down", 0.5f, 0.4f}, Case{"Minus", 0.05f, 0.0f}, Case{"VolumeDown", 0.3f, 0.2f}}) {
        SCOPED_TRACE(c.key);
        SettingSoundMusic::ApplySoundVolume(c.before);
        Played();
        EXPECT_TRUE(Sounds().OnVolumeKey(c.key));
        EXPECT_FLOAT_EQ(SettingSoundMusic::volumeSound, c.after);
        EXPECT_FLOAT_EQ(prefs->GetFloat("SoundVolume"), c.after);
        // The click is played after the change, at the new volume, so the player hears the level
        // just chosen.
        EXPECT_EQ(Played(), (std::vector<PlayedCue>{{"audio", "sound_button_click", c.after, true}}));
    }
    // Other keys are reported as not handled.
    EXPECT_FALSE(Sounds().OnVolumeKey("Space"));
}

TEST_F(VolumeTest, TenKeyStepsUpFromSilenceReachFullVolumeExactly) {
    SettingSoundMusic::ApplySoundVolume(0);
    for (int i = 0; i < 10; ++i) Sounds().OnVolumeKey("Up");
    // Compared exactly, not nearly: 0.1 has no exact binary form, and the rounding of ten steps
    // must not leave the volume a hair off 1.
    EXPECT_EQ(SettingSoundMusic::volumeSound, 1.0f);
}

}  // namespace
}  // namespace dab::test
