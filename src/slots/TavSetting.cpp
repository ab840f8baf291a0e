/*
 * Stores the slot machine's music and sound switches in the preferences and plays its audio
 * accordingly. TavAudioManager keeps no copy of the switches: it reads them through TavSetting
 * whenever something is to start. Effects go to a player of its own, while music uses the common
 * kMusicPlayer.
 */
#include "slots/TavSetting.h"

#include "platform/Prefs.h"
#include "platform/Services.h"

namespace dab {
namespace {
// Written for "on" and also the default, so both switches start on; reading accepts any nonzero
// value.
constexpr int kOn = 100;
}

bool TavSetting::MusicOn() { return Platform().prefs->GetInt(kSlotMusicKey, kOn) != 0; }
bool TavSetting::SoundOn() { return Platform().prefs->GetInt(kSlotSoundKey, kOn) != 0; }
void TavSetting::SetMusicOn(bool on) { Platform().prefs->SetInt(kSlotMusicKey, on ? kOn : 0); }
void TavSetting::SetSoundOn(bool on) { Platform().prefs->SetInt(kSlotSoundKey, on ? kOn : 0); }

TavAudioManager::TavAudioManager(std::string music) : music_(std::move(music)) {
    if (Audio* audio = Platform().audio) effects_ = audio->AddPlayer("slotMachine");
}

// Stops the music only if its player still holds this machine's clip, so a track that was set
// since plays on.
TavAudioManager::~TavAudioManager() {
    Audio* audio = Platform().audio;
    if (!audio) return;
    if (audio->ClipOf(kMusicPlayer) == music_) audio->Stop(kMusicPlayer);
    if (effects_ != kNoPlayer) audio->RemovePlayer(effects_);
}

void TavAudioManager::PlayEffect(std::string_view clip) {
    Audio* audio = Platform().audio;
    if (!audio || effects_ == kNoPlayer || !TavSetting::SoundOn()) return;
    audio->Layer(effects_, clip, 1.0f);
}

void TavAudioManager::PlayClick() { PlayEffect("sound_button_click"); }
void TavAudioManager::PlayWin() { PlayEffect("sound_RoulettePrize"); }

void TavAudioManager::MusicPlay() {
    Audio* audio = Platform().audio;
    if (!audio || music_.empty() || !TavSetting::MusicOn()) return;
    audio->SetClip(kMusicPlayer, music_);
    audio->SetLoop(kMusicPlayer, true);
    audio->SetVolume(kMusicPlayer, 0.5f);
    audio->Play(kMusicPlayer);
}

// Unlike the destructor, stops the player whatever clip it holds.
void TavAudioManager::MusicStop() {
    if (Audio* audio = Platform().audio) audio->Stop(kMusicPlayer);
}

// The setting is stored first because MusicPlay() reads it back and would return early on the old
// "off".
void TavAudioManager::SetMusicOn(bool on) {
    TavSetting::SetMusicOn(on);
    on ? MusicPlay() : MusicStop();
}

void TavAudioManager::SetSoundOn(bool on) { TavSetting::SetSoundOn(on); }

}  // namespace dab
