// Which player each sound cue takes, whether it restarts that player or is layered over it, and
// its loudness on the effects volume; the caller voice's rules.
#include <functional>

#include "SoundFixture.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "settings/SettingSoundMusic.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// One row of the cue table. play is a std::function so that a row can hold either a plain member
// function or a lambda that binds an argument, and expected lists the cues in the order they are
// played.
struct CueCase {
    const char* operation;
    std::function<void(SoundManager&)> play;
    std::vector<PlayedCue> expected;  // at an effects volume of 0.25, with every player idle
};

// The true at the end marks a cue that took over its player and cut off what was there; Layered
// below differs only in this flag.
PlayedCue Restarted(const char* player, const char* clip, float volume) {
    return {player, clip, volume, true};
}
PlayedCue Layered(const char* player, const char* clip, float volume) {
    return {player, clip, volume, false};
}

// The rows show each cue's factor on the volume of 0.25: 0.25 is a factor of 1, 0.5 a factor of 2
// and 1.0 a factor of 4. An empty list means the number is out of range and nothing plays. Note
// the crossed names: Sound_StarAppear plays the progress clips and Sound_Progress the star clips.
const std::vector<CueCase>& CueTable() {
    static const std::vector<CueCase> table = {
        {"SoundButtonClick",
         &SoundManager::SoundButtonClick,
         {Restarted("audio", "sound_button_click", 0.25f)}},
        {"SoundButtonClosed",
         &SoundManager::SoundButtonClosed,
         {Restarted("audio", "sound_button_closed", 0.25f)}},
        {"SoundRouletteAppear",
         &SoundManager::SoundRouletteAppear,
         {Restarted("audio", "sound_RouletteAppear", 0.25f)}},
        {"SoundRouletteDisappear",
         &SoundManager::SoundRouletteDisappear,
         {Restarted("audio", "sound_RouletteDisappear", 0.25f)}},
        {"SoundRoulettePrize",
         &SoundManager::SoundRoulettePrize,
         {Restarted("audio", "sound_RoulettePrize", 0.25f)}},
        {"SoundSpin", &SoundManager::SoundSpin, {Restarted("audio", "sound_spin", 0.25f)}},
        {"Sound_cash", &SoundManager::Sound_cash, {Restarted("audio", "sound_cash", 0.25f)}},
        {"Sound_EnemyBingo",
         &SoundManager::Sound_EnemyBingo,
         {Restarted("audio", "sound_EnemyBingo", 0.25f)}},
        {"Sound_YourBingo", &SoundManager::Sound_YourBingo, {Restarted("audio", "sound_YourBingo", 0.25f)}},
        {"SoundLevelup", &SoundManager::SoundLevelup, {Restarted("audio", "sound_buttonLevelup", 0.25f)}},
        {"Sound_ClickCoin", &SoundManager::Sound_ClickCoin, {Restarted("audio", "sound_clickCoin", 0.25f)}},
        {"Sound_CoinsFall", &SoundManager::Sound_CoinsFall, {Restarted("audio", "sound_CoinsFall", 0.25f)}},
        {"Sound_CollectGem", &SoundManager::Sound_CollectGem, {Restarted("audio", "soundCollectGem", 0.25f)}},
        {"Sound_Booster(1)",
         [](SoundManager& s) { s.Sound_Booster(1); },
         {Layered("audio", "sound_booster", 0.5f)}},
        {"Sound_Booster(3)",
         [](SoundManager& s) { s.Sound_Booster(3); },
         {Layered("audio", "sound_booster", 0.5f)}},
        {"Sound_Booster(4)", [](SoundManager& s) { s.Sound_Booster(4); }, {}},
        {"Sound_Booster(0)", [](SoundManager& s) { s.Sound_Booster(0); }, {}},
        {"SoundButtonBingo", &SoundManager::SoundButtonBingo, {Layered("audio", "sound_button_bingo", 1.0f)}},
        {"Sound_StarAppear(1)",
         [](SoundManager& s) { s.Sound_StarAppear(1); },
         {Layered("audio", "progress1", 0.5f)}},
        {"Sound_StarAppear(3)",
         [](SoundManager& s) { s.Sound_StarAppear(3); },
         {Layered("audio", "progress3", 0.5f)}},
        {"Sound_StarAppear(4)", [](SoundManager& s) { s.Sound_StarAppear(4); }, {}},
        {"Sound_Progress(2)",
         [](SoundManager& s) { s.Sound_Progress(2); },
         {Layered("audio", "star2", 0.5f)}},
        {"Sound_Progress(0)", [](SoundManager& s) { s.Sound_Progress(0); }, {}},
        {"Sound_Win",
         &SoundManager::Sound_Win,
         {Layered("audio", "soundWin", 0.5f), Layered("audio", "soundCrowdWin", 0.25f)}},
        {"Sound_Lose",
         &SoundManager::Sound_Lose,
         {Layered("audio", "soundLost", 0.5f), Layered("audio", "soundCrowdLost", 0.25f)}},
        {"Sound_Timer", &SoundManager::Sound_Timer, {Layered("audio", "soundTimer", 0.25f)}},
    };
    return table;
}

class SoundRulesTest : public SoundTest {
  protected:
    // The base goes first because it opens prefs. The volume must be stored before a test first
    // calls Sounds(), since the instance reads the stored volumes when it is made.
    void SetUp() override {
        SoundTest::SetUp();
        prefs->SetFloat("SoundVolume", 0.25f);
    }

    // Makes player busy with a long clip, without recording it.
    void Occupy(PlayerId player) {
        // The spin lasts 1.5 s, so the player stays busy until the test moves the clock past that.
        // Taking the played cues at once keeps this one out of the test's expectations.
        audio.Restart(player, "sound_spin", 1);
        Played();
    }
};

TEST_F(SoundRulesTest, EachCueTakesItsPlayerWayAndFactor) {
    for (const CueCase& cue : CueTable()) {
        SCOPED_TRACE(cue.operation);
        now += 10;  // every player idle again
        cue.play(Sounds());
        EXPECT_EQ(Played(), cue.expected);
    }
}

TEST_F(SoundRulesTest, CoinAndGemCuesGoToTheThirdPlayerWhileTheFirstIsBusy) {
    const std::vector<std::pair<const char*, std::function<void(SoundManager&)>>> cues = {
        {"Sound_ClickCoin", &SoundManager::Sound_ClickCoin},
        {"Sound_CoinsFall", &SoundManager::Sound_CoinsFall},
        {"Sound_CollectGem", &SoundManager::Sound_CollectGem},
        {"Sound_Booster(2)", [](SoundManager& s) { s.Sound_Booster(2); }},
    };
    for (const auto& [name, play] : cues) {
        SCOPED_TRACE(name);
        // Lets the clips of the previous round run out, so that only the player occupied next is
        // busy.
        now += 10;
        Occupy(kFirstPlayer);
        play(Sounds());
        std::vector<PlayedCue> played = Played();
        ASSERT_EQ(played.size(), 1u);
        // Only the player is compared, because the booster is a layered cue and the other three
        // are restarts.
        EXPECT_EQ(played[0].player, "audio3");
    }
}

TEST_F(SoundRulesTest, TwoGemsWhileTheFirstIsBusyBothRestartTheThird) {
    Occupy(kFirstPlayer);
    Sounds().Sound_CollectGem();
    now += 0.1;
    // The second gem has no further player to move on to: it lands on the third again and restarts
    // it.
    Sounds().Sound_CollectGem();
    EXPECT_EQ(Played(), (std::vector{Restarted("audio3", "soundCollectGem", 0.25f),
                                     Restarted("audio3", "soundCollectGem", 0.25f)}));
    EXPECT_TRUE(audio.Busy(kFirstPlayer));  // the spin plays on
}

TEST_F(SoundRulesTest, TwoClicksAtOnceCutEachOtherOff) {
    Sounds().SoundButtonClick();
    // A click does not look for an idle player, so the second one restarts the first player
    // although the clock has not moved.
    Sounds().SoundButtonClick();
    EXPECT_EQ(Played(), (std::vector{Restarted("audio", "sound_button_click", 0.25f),
                                     Restarted("audio", "sound_button_click", 0.25f)}));
}

TEST_F(SoundRulesTest, TheFirstPlayerIsIdleAgainOnceItsClipHasEnded) {
    Sounds().SoundButtonClick();  // 0.08 s long
    now += 0.05;
    // At 0.05 s the click has 0.03 s left, so this coin goes to the third player. At 0.55 s the
    // click is over and the next coin gets the first player.
    Sounds().Sound_ClickCoin();
    now += 0.5;
    Sounds().Sound_ClickCoin();
    std::vector<PlayedCue> played = Played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[1].player, "audio3");
    EXPECT_EQ(played[2].player, "audio");
}

TEST_F(SoundRulesTest, LayeredCuesLeaveTheFirstPlayerIdle) {
    Sounds().Sound_Win();
    // Drops the two win cues from the record. The clock stays where it is, so the first player is
    // idle because layering never occupied it, not because the clips ended.
    Played();
    Sounds().Sound_CoinsFall();
    EXPECT_EQ(Played(), std::vector{Restarted("audio", "sound_CoinsFall", 0.25f)});
}

TEST_F(SoundRulesTest, LevelupTakesTheFirstIdlePlayer) {
    struct Case {
        bool firstBusy, secondBusy;
        const char* expected;
    };
    // The players are tried in order: first, second, then third when both are busy. The second
    // case shows that a busy second player does not matter while the first is idle.
    for (const Case& c : {Case{false, false, "audio"}, Case{false, true, "audio"},
                          Case{true, false, "audio2"}, Case{true, true, "audio3"}}) {
        SCOPED_TRACE(std::string("first busy ") + (c.firstBusy ? "yes" : "no") + ", second busy " +
                     (c.secondBusy ? "yes" : "no"));
        now += 10;
        if (c.firstBusy) Occupy(kFirstPlayer);
        if (c.secondBusy) Occupy(kSecondPlayer);
        Sounds().SoundLevelup();
        EXPECT_EQ(Played(), std::vector{Restarted(c.expected, "sound_buttonLevelup", 0.25f)});
    }
}

TEST_F(SoundRulesTest, AVolumeChangeReachesTheNextCueButNotThePlayingOne) {
    Sounds().SoundSpin();
    SettingSoundMusic::ApplySoundVolume(0.75f);
    Sounds().SoundButtonBingo();
    std::vector<PlayedCue> played = Played();
    ASSERT_EQ(played.size(), 2u);
    // The spin keeps the volume it started with, and the layered bingo cue does not alter the
    // player's own volume.
    EXPECT_FLOAT_EQ(audio.VolumeOf(kFirstPlayer), 0.25f);
    // The bingo button has a factor of 4, so 4 x 0.75 gives 3.0: the cue's volume is not capped at
    // 1.
    EXPECT_FLOAT_EQ(played[1].volume, 3.0f);
}

// ---- The caller voice ----

class CallerVoiceRulesTest : public SoundRulesTest {
  protected:
    void SetUp() override {
        SoundRulesTest::SetUp();
        // The switch belongs to no fixture object, so it is set for each test rather than relied
        // on from an earlier one.
        GameConstan::voiceOn = true;
    }
};

TEST_F(CallerVoiceRulesTest, TheChosenVoiceSpeaksOnTheSecondPlayerAtAFixedVolume) {
    struct Case {
        int voiceNr;
        int number;
        const char* clip;
    };
    for (const Case& c : {Case{1, 7, "voices/7"}, Case{2, 64, "voices2/64"}, Case{1, 75, "voices/75"}}) {
        SCOPED_TRACE(c.clip);
        // The choice is read from the store at each call, so a new voice speaks at once through
        // the same instance.
        prefs->SetInt("voiceNr", c.voiceNr);
        Sounds().PlayVoiceSound(c.number);
        // The volume stays at 0.95 although the effects volume is 0.25: the voice does not follow
        // the effects slider.
        EXPECT_EQ(Played(), std::vector{Restarted("audio2", c.clip, 0.95f)});
    }
}

TEST_F(CallerVoiceRulesTest, AnyOtherVoiceChoiceRepeatsTheSecondPlayersClip) {
    prefs->SetInt("voiceNr", 3);
    Sounds().PlayVoiceSound(12);
    EXPECT_TRUE(Played().empty()) << "no clip on the second player yet";

    prefs->SetInt("voiceNr", 1);
    Sounds().PlayVoiceSound(5);
    // Voice 0 picks no clip, so the 12 is ignored and the second player plays what it still holds,
    // voices/5, once more. Before any clip was set, the same path played nothing.
    prefs->SetInt("voiceNr", 0);
    Sounds().PlayVoiceSound(12);
    EXPECT_EQ(Played(),
              (std::vector{Restarted("audio2", "voices/5", 0.95f), Restarted("audio2", "voices/5", 0.95f)}));
}

TEST_F(CallerVoiceRulesTest, VoiceOffSpeaksNothingWhileEffectsStillPlay) {
    GameConstan::voiceOn = false;
    prefs->SetInt("voiceNr", 1);
    Sounds().PlayVoiceSound(7);
    Sounds().Sound_EnemyBingo();
    // The switch silences the voice alone; the effect comes out at its usual player and volume.
    EXPECT_EQ(Played(), std::vector{Restarted("audio", "sound_EnemyBingo", 0.25f)});
}

TEST_F(CallerVoiceRulesTest, NumbersOffTheBoardAreRefusedWithALogLine) {
    prefs->SetInt("voiceNr", 1);
    // 0 and 76 lie just outside the range of 1 to 75, and -3 stands for negative numbers.
    for (int number : {0, 76, -3}) Sounds().PlayVoiceSound(number);
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(process.Logged("PlayVoiceSound: no voice for number 76"));
}

TEST_F(CallerVoiceRulesTest, TheVoiceOnTheSecondPlayerMakesLevelupSkipIt) {
    prefs->SetInt("voiceNr", 2);
    Occupy(kFirstPlayer);
    // The voice occupies the second player just as an effect would. With the first one busy too,
    // the level-up cue is left with the third.
    Sounds().PlayVoiceSound(30);
    Sounds().SoundLevelup();
    std::vector<PlayedCue> played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].player, "audio3");
}

// ---- The instance ----

TEST_F(SoundTest, TheInstanceIsMadeOnFirstUseAndReadsTheStoredVolumes) {
    // Stored before the first call of Instance(), which is when the volumes are read. MusicVolume
    // is left out on purpose, to see its default of 0.25.
    prefs->SetFloat("SoundVolume", 0.3f);
    SoundManager& first = SoundManager::Instance();
    EXPECT_TRUE(process.Logged("_instance == null"));
    EXPECT_EQ(&first, &SoundManager::Instance());
    EXPECT_FLOAT_EQ(SettingSoundMusic::volumeSound, 0.3f);
    EXPECT_FLOAT_EQ(SettingSoundMusic::volumeMusic, 0.25f) << "MusicVolume missing";
}

TEST_F(SoundTest, WithoutAudioEveryCueIsSilentlySkipped) {
    // Taken away before the first call of Sounds(), so the instance is made without audio as well.
    Platform().audio = nullptr;
    // Turned on so that the voice switch is not what keeps PlayVoiceSound quiet.
    GameConstan::voiceOn = true;
    for (const CueCase& cue : CueTable()) cue.play(Sounds());
    Sounds().PlayVoiceSound(7);
    // The fixture's recorder still exists and is read directly, so a cue that reached it by any
    // path would show.
    EXPECT_TRUE(audio.played.empty());
}

}  // namespace
}  // namespace dab::test
