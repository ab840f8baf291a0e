// The audio of the window: SDL_mixer with every player on a mixer channel of its own, layered
// clips on a pool of further channels, effects and music synthesized in code and the caller
// voices from espeak-ng.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/Audio.h"

namespace dab {

// Opens the audio device; null when there is none (the caller then records instead).
// cacheDir: where the spoken numbers are kept between starts.
std::unique_ptr<Audio> OpenSdlAudio(const std::filesystem::path& cacheDir);

}  // namespace dab
