/*
 * Looks up the functions of SDL_mixer and espeak-ng by name at run time and hands them out as
 * tables of pointers. An opener returns its table only if every lookup succeeded, so callers test
 * one pointer for the whole library. The accessors keep the outcome in a static, so a failed
 * opening is not tried again.
 */
#include "platform/sdl_audio/LateLibraries.h"

#include <optional>

#include "platform/LateLibrary.h"

namespace dab {
namespace {

std::optional<MixerLibrary> OpenMixer() {
    MixerLibrary m{};
    LateLibrary resolve("libSDL2_mixer-2.0.so.0");
    // Each call binds one member to its symbol and can be followed by the next; ok() then answers
    // for the whole chain.
    resolve(m.OpenAudio, "Mix_OpenAudio")(m.CloseAudio, "Mix_CloseAudio")(m.QuerySpec, "Mix_QuerySpec")(
        m.SetPostMix, "Mix_SetPostMix")(m.MasterVolume, "Mix_MasterVolume")(
        m.AllocateChannels, "Mix_AllocateChannels")(m.GroupChannels, "Mix_GroupChannels")(
        m.GroupAvailable, "Mix_GroupAvailable")(m.GroupOldest, "Mix_GroupOldest")(
        m.LoadWAV_RW, "Mix_LoadWAV_RW")(m.FreeChunk, "Mix_FreeChunk")(
        m.PlayChannelTimed, "Mix_PlayChannelTimed")(m.HaltChannel, "Mix_HaltChannel")(m.Volume, "Mix_Volume")(
        m.Pause, "Mix_Pause")(m.Resume, "Mix_Resume")(m.Paused, "Mix_Paused")(m.Playing, "Mix_Playing");
    if (!resolve.ok()) return std::nullopt;
    return m;
}

std::optional<EspeakLibrary> OpenEspeak() {
    EspeakLibrary e{};
    LateLibrary resolve("libespeak-ng.so.1");
    resolve(e.Initialize, "espeak_Initialize")(e.SetVoiceByName, "espeak_SetVoiceByName")(
        e.SetParameter, "espeak_SetParameter")(e.SetSynthCallback, "espeak_SetSynthCallback")(
        e.Synth, "espeak_Synth")(e.Synchronize, "espeak_Synchronize");
    if (!resolve.ok()) return std::nullopt;
    return e;
}

}  // namespace

const MixerLibrary* Mixer() {
    // Initialising a local static is thread-safe, and the pointer returned stays valid until the
    // process ends.
    static const std::optional<MixerLibrary> library = OpenMixer();
    return library ? &*library : nullptr;
}

const EspeakLibrary* Espeak() {
    static const std::optional<EspeakLibrary> library = OpenEspeak();
    return library ? &*library : nullptr;
}

}  // namespace dab
