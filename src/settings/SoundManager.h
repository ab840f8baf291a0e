// The process-wide player of named sound effects and of the caller's voice. Every screen asks it
// for a cue by name; it picks the player, restarts or layers the clip and sets its volume.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"

namespace dab {

// REQUIRES: Platform().prefs is set before the first Instance(). With no Platform().audio every
// cue is skipped.
class SoundManager {
  public:
    // The one instance of the process, made on first use; it outlives every scene.
    static SoundManager& Instance();
    // Makes the instance at start-up, as a scene that holds one would; no log line then.
    static void Place();
    // Forgets the instance, so the next Instance() makes a fresh one that reads the stored
    // volumes again (tests, and a new player profile).
    static void DestroyInstance();

    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Which audio player each of the three stands for; the caller voice plays on audio2.
    PlayerId audio = kFirstPlayer;
    PlayerId audio2 = kSecondPlayer;
    PlayerId audio3 = kThirdPlayer;

    // The clips, by the names the audio knows them under.
    std::string sound_button_bingo = "sound_button_bingo";
    std::string sound_button_click = "sound_button_click";
    std::string sound_button_closed = "sound_button_closed";
    std::string sound_cash = "sound_cash";
    std::string sound_CoinsFall = "sound_CoinsFall";
    std::string sound_clickCoin = "sound_clickCoin";
    std::string soundCollectGem = "soundCollectGem";
    std::string soundWin = "soundWin";
    std::string soundCrowdWin = "soundCrowdWin";
    std::string soundLost = "soundLost";
    std::string soundCrowdLost = "soundCrowdLost";
    std::string soundTimer = "soundTimer";
    std::string sound_booster = "sound_booster";
    std::string sound_spin = "sound_spin";
    std::string sound_RouletteAppear = "sound_RouletteAppear";
    std::string sound_RouletteDisappear = "sound_RouletteDisappear";
    std::string sound_RoulettePrize = "sound_RoulettePrize";
    std::string sound_buttonLevelup = "sound_buttonLevelup";
    std::string star1 = "star1", star2 = "star2", star3 = "star3";
    std::string progress1 = "progress1", progress2 = "progress2", progress3 = "progress3";
    std::string sound_EnemyBingo = "sound_EnemyBingo";
    std::string sound_YourBingo = "sound_YourBingo";
    // Indexed by the called number, 1 to 75; entry 0 is never spoken.
    std::vector<std::string> voices;
    std::vector<std::string> voices2;

    void SoundButtonClick();
    void SoundButtonClosed();
    void SoundRouletteAppear();
    void SoundRouletteDisappear();
    void SoundRoulettePrize();
    void SoundSpin();
    void Sound_cash();
    void Sound_EnemyBingo();
    void Sound_YourBingo();
    void SoundLevelup();
    void Sound_ClickCoin();
    void Sound_CoinsFall();
    void Sound_CollectGem();
    // nr 1, 2 or 3; any other plays nothing.
    void Sound_Booster(int nr);
    void SoundButtonBingo();
    // n 1, 2 or 3; any other plays nothing.
    void Sound_StarAppear(int n);
    void Sound_Progress(int n);
    void Sound_Win();
    void Sound_Lose();
    void Sound_Timer();

    // Speaks the called number nr (1 to 75) in the chosen caller voice, when the voice is on.
    void PlayVoiceSound(int nr);

    // A volume key of the keyboard: "Up", "Plus" and "VolumeUp" raise the effects volume by a
    // tenth, "Down", "Minus" and "VolumeDown" lower it, and a click sounds at the new volume.
    // Returns whether key was one of them.
    bool OnVolumeKey(std::string_view key);

  private:
    SoundManager();

    void Restarted(PlayerId player, const std::string& clip, float factor);
    void Layered(PlayerId player, const std::string& clip, float factor);
    // The third player while the first is busy, else the first.
    PlayerId FirstUnlessBusy() const;
    bool Busy(PlayerId player) const;
};

}  // namespace dab
