// A volume slider of the settings window, and the process-wide effect and music volumes that
// every sound reads.
#pragma once

#include "platform/Behaviour.h"

namespace dab {

enum class AudioType { music = 0, sound = 1 };

class SettingSoundMusic : public Behaviour {
  public:
    // slider: its value is drawn by the child "Fill" when it has one, else by its own fill.
    SettingSoundMusic(Scene& scene, Element& slider, AudioType type);

    // The volumes, 0 to 1, shared by the whole process.
    static inline float volumeSound = 0.5f;
    static inline float volumeMusic = 0.25f;

    AudioType audioType;
    float value = 0;  // the slider's position, 0 to 1

    // Reads the stored volume of the slider's kind and runs its change once.
    void OnEnable() override;

    // The slider moved to v (clamped to 0..1): runs SliderSound or SliderMusic.
    void Move(float v);
    void SliderSound();
    void SliderMusic();

    // Sets and stores the volumes, reaching the current music object: what the sliders and the
    // volume keys do.
    static void ApplySoundVolume(float volume);
    static void ApplyMusicVolume(float volume);

  private:
    void ShowValue();
};

}  // namespace dab
