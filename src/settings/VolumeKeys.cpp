// Reading and writing the stored volumes so that the slot machine's integer toggles under the
// same keys never lose the player's own level.
#include "settings/VolumeKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Prefs.h"
#include "platform/Services.h"

namespace dab {
namespace {

// "SoundVolume" is kept as "SoundVolumeLevel", "MusicVolume" as "MusicVolumeLevel".
std::string KeptKey(std::string_view key) { return std::string(key) + "Level"; }

}  // namespace

float ReadVolume(std::string_view key, float fallback) {
    const Prefs& prefs = *Platform().prefs;
    float stored = prefs.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (!std::isnan(stored)) return std::clamp(stored, 0.0f, 1.0f);
    constexpr int32_t kNotInt = std::numeric_limits<int32_t>::min();
    int32_t toggle = prefs.GetInt(key, kNotInt);
    if (toggle == kNotInt) return fallback;
    if (toggle == 0) return 0.0f;
    float kept = prefs.GetFloat(KeptKey(key), fallback);
    return std::isnan(kept) ? fallback : std::clamp(kept, 0.0f, 1.0f);
}

void StoreVolume(std::string_view key, float volume) {
    Prefs& prefs = *Platform().prefs;
    float clamped = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    prefs.SetFloat(key, clamped);
    prefs.SetFloat(KeptKey(key), clamped);
}

}  // namespace dab
