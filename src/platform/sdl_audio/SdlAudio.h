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

// While held, one-shot cues are not sent to the device (loops such as music still start): a
// script that runs the game on the virtual clock before the window opens plays seconds of cues
// within a moment of real time, and they would all sound at once.
void HoldSdlCues(bool held);

}  // namespace dab
