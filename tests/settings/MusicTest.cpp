// The background track choice, play and pause by "enableSound", an object's own sound, and the
// track names' data file.
#include <fstream>
#include <optional>
#include <set>

#include "SoundFixture.h"
#include "platform/Element.h"
#include "platform/Prefs.h"
#include "settings/BackgroudMusic.h"
#include "settings/MusicVolumeChecker.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// Runs the background music inside the sound fixture's scene and inspects the audio player it
// drives. Start picks a track from the component's settings, the stored MusicType and the opened
// location, then plays or pauses it by "enableSound"; ClickSound and PlayMusic change that state
// afterwards. Tests therefore set fields and preferences before they call Start. The final tests
// cover objects with a sound of their own and the loading of the track names.
class MusicTest : public SoundTest {
  protected:
    // Spawned on first use and then reused, so fields set through one call still hold in the next
    // and Start can run repeatedly on the same object. The scene owns it; the pointer is only
    // borrowed.
    BackgroudMusic& Music() {
        if (!music_) music_ = &scene.Spawn<BackgroudMusic>(scene.Root().Add("music"), NamedSets());
        return *music_;
    }

  private:
    BackgroudMusic* music_ = nullptr;
};

TEST_F(MusicTest, TheTrackComesFromThePlaceTheLocationAndTheMusicSet) {
    struct Case {
        const char* story;
        std::optional<int> musicType;  // none: the key is missing
        bool map;
        std::optional<bool> eventGame;  // none: the scene has no game setup
        int location;
        const char* track;  // "" when none is loaded
    };
    // On the map the location is ignored: 9 still gives track 0. In a bingo scene it is the index
    // into the set, so 34 is the last with a track and 35 loads none. A missing MusicType means
    // set 1, and a value other than 1 means set 2, as 7 shows.
    const std::vector<Case> cases = {
        {"map, set 1 by default", std::nullopt, true, std::nullopt, 9, "Music/set1-0"},
        {"map, MusicType 2", 2, true, std::nullopt, 9, "Music/set2-0"},
        {"map, MusicType 1", 1, true, std::nullopt, 9, "Music/set1-0"},
        {"map, any other MusicType is set 2", 7, true, std::nullopt, 9, "Music/set2-0"},
        {"bingo scene, location 12 of set 1", 1, false, false, 12, "Music/set1-12"},
        {"bingo scene, location 0 of set 2", 2, false, false, 0, "Music/set2-0"},
        {"bingo scene, the last location", 2, false, false, 34, "Music/set2-34"},
        {"bingo scene, a location with no track", 1, false, false, 35, ""},
        {"neither map nor game", 1, false, std::nullopt, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        // Removes the MusicType of the case before, so that a case without one really runs with
        // the key missing.
        prefs->DeleteAll();
        if (c.musicType) prefs->SetInt("MusicType", *c.musicType);
        // Clears the player, so a track left from the case before cannot pass for this one's
        // result, above all where none is expected.
        audio.SetClip(kMusicPlayer, "");
        GameConstan::openedLocation = c.location;
        Music().map = c.map;
        // The component is shared by all cases, so an earlier game setup would otherwise stay on
        // it.
        Music().gameSetup.reset();
        if (c.eventGame) Music().gameSetup = BackgroudMusic::GameSetup{*c.eventGame};
        Music().Start();
        EXPECT_EQ(audio.ClipOf(kMusicPlayer), c.track);
        EXPECT_EQ(BackgroudMusic::intance, &Music());
    }
}

TEST_F(MusicTest, EventGamesPickEitherEventTrack) {
    Music().gameSetup = BackgroudMusic::GameSetup{true};
    std::set<std::string> heard;
    // The pick varies from start to start, and the test needs to hear both tracks. If the two are
    // equally likely, the chance that one stays away for 40 starts is 2 in 2^40.
    for (int i = 0; i < 40; ++i) {
        Music().Start();
        heard.insert(audio.ClipOf(kMusicPlayer));
    }
    EXPECT_EQ(heard, (std::set<std::string>{"event-a", "event-b"}));
}

TEST_F(MusicTest, AGameSetupWithoutGameplayLoadsNoTrack) {
    Music().gameSetup = BackgroudMusic::GameSetup{true};
    Music().gameplay = false;
    // The map flag is set too, to show that it is no fallback when a game setup is present but
    // gameplay is off.
    Music().map = true;
    Music().Start();
    EXPECT_EQ(audio.ClipOf(kMusicPlayer), "");
}

TEST_F(MusicTest, TheMusicLoopsAndPlaysOrPausesByEnableSound) {
    Music().map = true;
    Music().Start();
    EXPECT_TRUE(BackgroudMusic::isEnableSound);
    // Played hands over the cues since its last call. This call takes the first start, so the
    // empty list at the end proves that resuming starts nothing new.
    EXPECT_EQ(Played(), (std::vector<PlayedCue>{{"music", "Music/set1-0", 0.5f, true}}));
    // Moves the clock far ahead: a track played once would have ended by then.
    now += 1000;
    EXPECT_TRUE(audio.Busy(kMusicPlayer)) << "looping";

    Music().ClickSound();
    EXPECT_FALSE(BackgroudMusic::isEnableSound);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs->GetInt("enableSound", -1), 0);
    EXPECT_TRUE(audio.Paused(kMusicPlayer));

    Music().ClickSound();
    EXPECT_EQ(prefs->GetInt("enableSound", -1), 1);
    EXPECT_TRUE(audio.Busy(kMusicPlayer));
    EXPECT_TRUE(Played().empty()) << "resumed, not started again";
}

TEST_F(MusicTest, StoredSoundOffStartsTheTrackPaused) {
    // Has to be stored before Start, which reads it to decide between playing and pausing.
    prefs->SetInt("enableSound", 0);
    Music().map = true;
    Music().Start();
    EXPECT_FALSE(BackgroudMusic::isEnableSound);
    EXPECT_FALSE(audio.Busy(kMusicPlayer));
    // The track is loaded even while the sound is off, so PlayMusic can start it later without
    // choosing again.
    EXPECT_EQ(audio.ClipOf(kMusicPlayer), "Music/set1-0");

    Music().PlayMusic();
    EXPECT_TRUE(audio.Busy(kMusicPlayer));
}

TEST_F(MusicTest, TheMusicEndsWithItsScene) {
    // A scene of its own, so the test can destroy it while the audio goes on. After the reset
    // `music` refers to a destroyed object; only the static pointer and the player may be looked
    // at.
    auto other = std::make_unique<Scene>(loop, 3, "bingo");
    BackgroudMusic& music = other->Spawn<BackgroudMusic>(other->Root().Add("music"), NamedSets());
    music.map = true;
    music.Start();
    other.reset();
    EXPECT_EQ(BackgroudMusic::intance, nullptr);
    EXPECT_FALSE(audio.Busy(kMusicPlayer));
}

TEST_F(MusicTest, AnObjectsOwnSoundTakesTheEffectsOrTheMusicVolume) {
    // Only the effects volume is stored. A mix-up would show at once: the ambience would get 0.6
    // in place of 0.25, its volume when MusicVolume is missing.
    prefs->SetFloat("SoundVolume", 0.6f);
    auto& jingle = scene.Spawn<MusicVolumeChecker>(scene.Root().Add("jingle"), "sound_cash", true, false);
    auto& ambience = scene.Spawn<MusicVolumeChecker>(scene.Root().Add("ambience"), "Music/set1-3", false);
    jingle.Start();
    ambience.Start();
    EXPECT_FLOAT_EQ(audio.VolumeOf(jingle.Player()), 0.6f);
    EXPECT_FLOAT_EQ(audio.VolumeOf(ambience.Player()), 0.25f) << "MusicVolume missing";
    std::vector<PlayedCue> played = Played();
    // Stops the test before the indexing below if a cue is missing.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0], (PlayedCue{"jingle", "sound_cash", 0.6f, true}));
    EXPECT_EQ(played[1].player, "ambience");
}

// ---- The data file ----

TEST(MusicSetsTest, TheShippedFileNamesATrackForEveryLocationOfBothSets) {
    auto loaded = LoadMusicSets(std::filesystem::path(DAB_DATA_ROOT) / "music.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    const MusicSets& sets = loaded.value;
    // 35 names cover the locations 0 to 34, the same range the track choice accepts.
    EXPECT_EQ(sets.set1.size(), 35u);
    EXPECT_EQ(sets.set2.size(), 35u);
    EXPECT_NE(sets.set1[0], sets.set2[0]);
    EXPECT_GE(sets.AllNames().size(), 4u);
}

TEST(MusicSetsTest, ABadFileIsRefusedNamingTheField) {
    TempDir dir{"sound"};
    // Builds ["t0",...,"t34"], a list of the required length, so that the file passes both set
    // checks and the loader gets as far as "musics".
    const std::string names35 = [] {
        std::string list = "[";
        for (int i = 0; i < 35; ++i) list += (i ? ",\"t" : "\"t") + std::to_string(i) + "\"";
        return list + "]";
    }();
    struct Case {
        const char* text;
        const char* error;  // a part of the error
    };
    const std::vector<Case> cases = {
        {"[1, 2]", "must hold an object"},
        {"{\"musicsNames2\": [], \"musics\": [\"a\", \"b\"]}", "field \"musicsNames\" must be a list"},
        {"{\"musicsNames\": [\"a\"]}", "\"musicsNames\" must hold 35 names, it holds 1"},
        {"not json", "music.json"},
    };
    std::vector<Case> all = cases;
    const std::string wrongEntry =
        "{\"musicsNames\": " + names35 + ", \"musicsNames2\": " + names35 + ", \"musics\": [\"a\", 5]}";
    // The case borrows the characters of `wrongEntry`, which has to outlive the loop. Entries
    // count from 0, so the 5 after "a" is entry 1.
    all.push_back(
        {wrongEntry.c_str(), "entry 1 of \"musics\" must be a non-empty string, it is a whole number"});
    for (const Case& c : all) {
        SCOPED_TRACE(c.text);
        std::ofstream(dir.Path() / "music.json") << c.text;
        auto loaded = LoadMusicSets(dir.Path() / "music.json");
        // Ends the test if a bad file loads, since there would be no error text to compare.
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
    }
}

}  // namespace
}  // namespace dab::test
