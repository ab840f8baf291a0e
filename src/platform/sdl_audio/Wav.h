// 16-bit PCM WAV in memory: how synthesized and spoken sounds reach SDL_mixer, which converts
// them to the device's format, and how spoken numbers are cached on disk.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace dab {

// Mono samples in -1..1 (clipped beyond).
std::vector<uint8_t> EncodeWav(std::span<const float> samples, int rate);
std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int rate);

// A whole 16-bit mono PCM WAV as EncodeWav writes it, with at least one sample.
bool IsWholeWav(std::span<const uint8_t> bytes);

}  // namespace dab
