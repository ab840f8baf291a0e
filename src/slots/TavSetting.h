// The slot machine's own stored settings and its audio: music and sound on/off under keys of
// their own, so a visit to the machine never touches the main game's volumes.
#pragma once

#include <string>
#include <string_view>

#include "platform/Audio.h"

namespace dab {

inline constexpr std::string_view kSlotMusicKey = "SlotMachineMusic";  // int: 100 on, 0 off
inline constexpr std::string_view kSlotSoundKey = "SlotMachineSound";  // int: 100 on, 0 off

// REQUIRES: Platform().prefs is set.
struct TavSetting {
    static bool MusicOn();
    static bool SoundOn();
    static void SetMusicOn(bool on);
    static void SetSoundOn(bool on);
};

// Plays the machine's clicks, its win sound and its music, each only while its toggle is on.
// With no Platform().audio nothing plays.
class TavAudioManager {
  public:
    explicit TavAudioManager(std::string music);
    ~TavAudioManager();
    TavAudioManager(const TavAudioManager&) = delete;
    TavAudioManager& operator=(const TavAudioManager&) = delete;

    void PlayClick();
    void PlayWin();
    void MusicPlay();
    void MusicStop();
    // The toggles: store the setting and start or stop the music at once.
    void SetMusicOn(bool on);
    void SetSoundOn(bool on);

  private:
    void PlayEffect(std::string_view clip);

    std::string music_;
    PlayerId effects_ = kNoPlayer;
};

}  // namespace dab
