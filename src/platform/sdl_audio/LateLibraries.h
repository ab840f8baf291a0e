// SDL_mixer and espeak-ng, opened the first time sound needs them rather than when the game
// starts: with their decoders and the synthesizer's own they are some forty libraries that the
// way to the first frame would otherwise load and link.
#pragma once

#include <SDL_mixer.h>
#include <espeak-ng/speak_lib.h>

namespace dab {

// The SDL_mixer functions the audio uses; null members never occur in a returned table.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_SetPostMix) SetPostMix;
    decltype(&Mix_MasterVolume) MasterVolume;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_GroupChannels) GroupChannels;
    decltype(&Mix_GroupAvailable) GroupAvailable;
    decltype(&Mix_GroupOldest) GroupOldest;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Resume) Resume;
    decltype(&Mix_Paused) Paused;
    decltype(&Mix_Playing) Playing;
};

struct EspeakLibrary {
    decltype(&espeak_Initialize) Initialize;
    decltype(&espeak_SetVoiceByName) SetVoiceByName;
    decltype(&espeak_SetParameter) SetParameter;
    decltype(&espeak_SetSynthCallback) SetSynthCallback;
    decltype(&espeak_Synth) Synth;
    decltype(&espeak_Synchronize) Synchronize;
};

// Opened on the first call and kept for the process; null (logged once) when the library or
// one of its functions is missing. Safe from any thread.
const MixerLibrary* Mixer();
const EspeakLibrary* Espeak();

}  // namespace dab
