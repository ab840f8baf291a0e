// The game's sounds, made in code at start: every sound-effect clip, and the looped background
// tracks generated from their names. Mono float samples in -1..1; no library needed.
#pragma once

#include <string_view>
#include <vector>

namespace dab {

inline constexpr int kSynthRate = 44100;
// The music is mellow: half the rate is plenty and makes it twice as fast.
inline constexpr int kMusicRate = 22050;

// The clip of that name from kEffectClips, exactly its listed length; empty for an unknown name.
std::vector<float> SynthesizeEffect(std::string_view clip, int rate = kSynthRate);

// A few seconds of music that loops without a seam; the name seeds its key, tempo, chords and
// melody, so one name always gives the same track and different names different ones.
std::vector<float> SynthesizeMusic(std::string_view name, int rate = kMusicRate);

}  // namespace dab
