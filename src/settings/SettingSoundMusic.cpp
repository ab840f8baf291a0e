// The volume sliders: they show the stored volume when opened and apply and store each move.
#include "settings/SettingSoundMusic.h"

#include <algorithm>
#include <cmath>

#include "platform/Audio.h"
#include "platform/Element.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"
#include "settings/BackgroudMusic.h"
#include "settings/VolumeKeys.h"

namespace dab {
namespace {

// Keeps a volume on the slider's range, and repeated key steps free of float drift.
float SliderRange(float v) {
    // Tested first because clamp passes NaN through: its comparisons are false, and the NaN would
    // end up in the stored volume.
    if (std::isnan(v)) return 0.0f;
    // Rounds to hundredths after clamping: 0.347 becomes 0.35 and 1.05 becomes 1.
    return std::round(std::clamp(v, 0.0f, 1.0f) * 100.0f) / 100.0f;
}

}  // namespace

const ProcessWide kVolumeSound(SettingSoundMusic::volumeSound);
const ProcessWide kVolumeMusic(SettingSoundMusic::volumeMusic);

SettingSoundMusic::SettingSoundMusic(Scene& scene, Element& slider, AudioType type)
    : Behaviour(scene, slider), audioType(type) {}

// The slider's method applies and stores the volume just read, so enabling also brings music that
// is already playing to that level.
void SettingSoundMusic::OnEnable() {
    if (audioType == AudioType::sound) {
        volumeSound = ReadVolume(kSoundVolumeKey, kSoundVolumeDefault);
        value = volumeSound;
        SliderSound();
    } else {
        volumeMusic = ReadVolume(kMusicVolumeKey, kMusicVolumeDefault);
        value = volumeMusic;
        SliderMusic();
    }
}

void SettingSoundMusic::Move(float v) {
    // Rounded before it is drawn, so the fill and the stored volume agree.
    value = SliderRange(v);
    if (audioType == AudioType::sound)
        SliderSound();
    else
        SliderMusic();
}

void SettingSoundMusic::ShowValue() {
    Element* fill = element().Find("Fill");
    (fill ? *fill : element()).fillAmount = value;
}

void SettingSoundMusic::SliderSound() {
    ShowValue();
    ApplySoundVolume(value);
}

void SettingSoundMusic::SliderMusic() {
    ShowValue();
    ApplyMusicVolume(value);
}

void SettingSoundMusic::ApplySoundVolume(float volume) {
    volumeSound = SliderRange(volume);
    Audio* out = Platform().audio;
    // Sounding players change at once only if a music object and an audio output exist; the shared
    // volume and the key are updated regardless, and later cues pick it up.
    if (BackgroudMusic* music = BackgroudMusic::intance; music && out) {
        for (PlayerId player : music->audios)
            if (player != kNoPlayer) out->SetVolume(player, volumeSound);
    }
    StoreVolume(kSoundVolumeKey, volumeSound);
}

void SettingSoundMusic::ApplyMusicVolume(float volume) {
    volumeMusic = SliderRange(volume);
    Audio* out = Platform().audio;
    // The music object is only checked for presence here; the volume goes to the one fixed music
    // player, not to its audios list.
    if (BackgroudMusic::intance && out) out->SetVolume(kMusicPlayer, volumeMusic);
    StoreVolume(kMusicVolumeKey, volumeMusic);
}

}  // namespace dab
