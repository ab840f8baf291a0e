// The stored volumes. "SoundVolume" and "MusicVolume" hold the player's float volumes, but the
// slot machine stores its on/off toggles as the integers 0 and 100 under the same keys. So the
// player's level is kept a second time where the machine cannot overwrite it, and an integer
// there reads as the machine's toggle: 0 is silent, anything else the player's own level.
#pragma once

#include <string_view>

namespace dab {

inline constexpr std::string_view kSoundVolumeKey = "SoundVolume";
inline constexpr std::string_view kMusicVolumeKey = "MusicVolume";
inline constexpr std::string_view kEnableSoundKey = "enableSound";

inline constexpr float kSoundVolumeDefault = 0.5f;
// The music volume's default as the sound manager, the sliders and MusicVolumeChecker read it;
// the background music reads 0.5.
inline constexpr float kMusicVolumeDefault = 0.25f;
inline constexpr float kBackgroundMusicVolumeDefault = 0.5f;

// The volume 0..1 under key ("SoundVolume" or "MusicVolume"); fallback when it was never set.
// Needs Platform().prefs.
float ReadVolume(std::string_view key, float fallback);
// Stores volume (clamped to 0..1) under key and its kept copy.
void StoreVolume(std::string_view key, float volume);

}  // namespace dab
