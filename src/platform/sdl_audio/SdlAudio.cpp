// SDL_mixer behind the Audio players.
#include "platform/sdl_audio/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/sdl_audio/CallerVoice.h"
#include "platform/sdl_audio/LateLibraries.h"
#include "platform/sdl_audio/Synth.h"
#include "platform/sdl_audio/Wav.h"

namespace dab {
namespace {

constexpr int kPlayerChannels = 16;  // the four fixed players and up to twelve more
constexpr int kLayerChannels = 48;
constexpr int kLayerGroup = 1;
constexpr int kRate = 44100;
// The whole mix plays at this share of full scale: cues and the caller that meet still fit.
constexpr int kMasterVolume = MIX_MAX_VOLUME * 6 / 10;
constexpr int kFadeInFrames = kRate * 8 / 1000;  // the device's first 8 ms rise from silence

// Whether the system lists a sound card; without one ALSA only prints errors on stderr.
bool HasSoundCard() {
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    return cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos &&
           !first.empty();
}

// Starts SDL's audio on the first of the sound servers, or ALSA when a card is there, that
// works; a driver the player chose with SDL_AUDIODRIVER is taken as it is.
bool StartAudioQuietly() {
    if (SDL_getenv("SDL_AUDIODRIVER")) return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    std::vector<const char*> drivers{"pipewire", "pulseaudio"};
    if (HasSoundCard()) drivers.push_back("alsa");
    for (const char* driver : drivers) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    }
    SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
    return false;
}

// The post-mix fade-in: how far it has come, and the device's channels (16-bit samples).
struct FadeState {
    int frames = 0;
    int channels = 2;
};
FadeState fade;

// Set while a script runs the game on the virtual clock before the window opens.
bool cuesHeld = false;

// Post-mix step: a few milliseconds of fade-in when the device opens, so cues already due never
// start the sound with a click. Runs on SDL's audio thread.
void FadeIn(void* state, Uint8* stream, int bytes) {
    auto& f = *static_cast<FadeState*>(state);
    if (f.frames >= kFadeInFrames || f.channels <= 0) return;
    auto* samples = reinterpret_cast<Sint16*>(stream);
    const int count = bytes / static_cast<int>(sizeof(Sint16)) / f.channels;
    for (int i = 0; i < count && f.frames < kFadeInFrames; ++i, ++f.frames) {
        const float gain = static_cast<float>(f.frames) / kFadeInFrames;
        for (int c = 0; c < f.channels; ++c)
            samples[i * f.channels + c] = static_cast<Sint16>(samples[i * f.channels + c] * gain);
    }
}

// The mixer, once OpenSdlAudio found it.
const MixerLibrary& Mix() { return *Mixer(); }

int MixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

Mix_Chunk* ChunkFromWav(std::span<const uint8_t> wav) {
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    return rw ? Mix().LoadWAV_RW(rw, 1) : nullptr;
}

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix().FreeChunk(chunk); }
};
using Chunk = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

class SdlAudio final : public Audio {
  public:
    explicit SdlAudio(const std::filesystem::path& cacheDir) : voices_(cacheDir) {
        for (const char* name : {"audio", "audio2", "audio3", "music"}) AddPlayer(name);
        // Each effect on a thread of its own: together they take a fraction of the time.
        std::vector<std::future<std::vector<uint8_t>>> made;
        for (const EffectClip& effect : kEffectClips)
            made.push_back(std::async(std::launch::async, [name = effect.name] {
                return EncodeWav(std::span<const float>(SynthesizeEffect(name)), kSynthRate);
            }));
        for (size_t i = 0; i < made.size(); ++i)
            if (Mix_Chunk* chunk = ChunkFromWav(made[i].get()))
                chunks_.emplace(std::string(kEffectClips[i].name), chunk);
    }

    ~SdlAudio() override {
        Mix().HaltChannel(-1);
        chunks_.clear();
        Mix().CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void SetClip(PlayerId player, std::string_view clip) override {
        if (Player* p = Find(player)) {
            Mix().HaltChannel(p->channel);
            p->clip = clip;
        }
    }
    void SetLoop(PlayerId player, bool loop) override {
        if (Player* p = Find(player)) p->loop = loop;
    }
    void SetVolume(PlayerId player, float volume) override {
        if (Player* p = Find(player)) {
            p->volume = volume;
            Mix().Volume(p->channel, MixerVolume(volume));
        }
    }
    void Play(PlayerId player) override {
        Player* p = Find(player);
        if (!p || (cuesHeld && !p->loop)) return;
        Mix_Chunk* chunk = ChunkFor(p->clip);
        if (!chunk) return;
        Mix().Volume(p->channel, MixerVolume(p->volume));
        Mix().PlayChannelTimed(p->channel, chunk, p->loop ? -1 : 0, -1);
    }
    void Layer(PlayerId player, std::string_view clip, float volume) override {
        Mix_Chunk* chunk = Find(player) && !cuesHeld ? ChunkFor(clip) : nullptr;
        if (!chunk) return;
        int channel = Mix().GroupAvailable(kLayerGroup);
        if (channel < 0) channel = Mix().GroupOldest(kLayerGroup);
        if (channel < 0) return;
        Mix().HaltChannel(channel);
        Mix().Volume(channel, MixerVolume(volume));
        Mix().PlayChannelTimed(channel, chunk, 0, -1);
    }
    void Stop(PlayerId player) override {
        if (Player* p = Find(player)) Mix().HaltChannel(p->channel);
    }
    void Pause(PlayerId player) override {
        if (Player* p = Find(player)) Mix().Pause(p->channel);
    }
    void Resume(PlayerId player) override {
        Player* p = Find(player);
        if (!p) return;
        if (Mix().Playing(p->channel) && Mix().Paused(p->channel))
            Mix().Resume(p->channel);
        else if (!Mix().Playing(p->channel))
            Play(player);
    }

    bool Busy(PlayerId player) const override {
        const Player* p = Find(player);
        return p && Mix().Playing(p->channel) && !Mix().Paused(p->channel);
    }
    std::string ClipOf(PlayerId player) const override {
        const Player* p = Find(player);
        return p ? p->clip : std::string();
    }
    float VolumeOf(PlayerId player) const override {
        const Player* p = Find(player);
        return p ? p->volume : 0.0f;
    }

    PlayerId AddPlayer(std::string name) override {
        for (int channel = 0; channel < kPlayerChannels; ++channel) {
            auto owner = std::find_if(players_.begin(), players_.end(), [channel](const auto& entry) {
                return entry.second.channel == channel;
            });
            if (owner != players_.end()) continue;
            PlayerId id = nextId_++;
            players_[id] = Player{std::move(name), {}, false, 1.0f, channel};
            return id;
        }
        LogWarning("Audio: no free player for " + name);
        return kNoPlayer;
    }
    void RemovePlayer(PlayerId player) override {
        if (player <= kMusicPlayer) return;
        if (Player* p = Find(player)) {
            Mix().HaltChannel(p->channel);
            players_.erase(player);
        }
    }

  private:
    struct Player {
        std::string name;
        std::string clip;
        bool loop = false;
        float volume = 1.0f;
        int channel = 0;
    };

    Player* Find(PlayerId player) {
        auto it = players_.find(player);
        return it == players_.end() ? nullptr : &it->second;
    }
    const Player* Find(PlayerId player) const {
        auto it = players_.find(player);
        return it == players_.end() ? nullptr : &it->second;
    }

    // The clip's chunk: effects are made at start, music the first time a track is asked for,
    // voices once the worker has spoken them.
    Mix_Chunk* ChunkFor(std::string_view clip) {
        if (clip.empty()) return nullptr;
        auto found = chunks_.find(clip);
        if (found != chunks_.end()) return found->second.get();
        Mix_Chunk* chunk = nullptr;
        if (std::optional<VoiceClipId> voice = ParseVoiceClip(clip)) {
            std::optional<std::vector<uint8_t>> wav = voices_.Take(*voice);
            if (!wav) {
                if (!toldVoiceNotReady_) Log("Caller voice not ready yet; such numbers are not spoken");
                toldVoiceNotReady_ = true;
                return nullptr;
            }
            chunk = ChunkFromWav(*wav);
        } else if (clip.starts_with(kMusicPrefix)) {
            std::vector<float> music = SynthesizeMusic(clip.substr(kMusicPrefix.size()));
            chunk = ChunkFromWav(EncodeWav(std::span<const float>(music), kMusicRate));
        } else {
            LogWarning("Audio: no clip named " + std::string(clip));
        }
        if (!chunk) return nullptr;
        chunks_.emplace(std::string(clip), chunk);
        return chunk;
    }

    CallerVoices voices_;
    std::map<std::string, Chunk, std::less<>> chunks_;
    std::map<PlayerId, Player> players_;
    PlayerId nextId_ = 0;
    bool toldVoiceNotReady_ = false;
};

}  // namespace

void HoldSdlCues(bool held) { cuesHeld = held; }

std::unique_ptr<Audio> OpenSdlAudio(const std::filesystem::path& cacheDir) {
    if (!Mixer()) {
        Log("Audio: SDL_mixer did not open; the game plays silently");
        return nullptr;
    }
    if (!StartAudioQuietly()) {
        Log("Audio: no sound device; the game plays silently");
        return nullptr;
    }
    if (Mix().OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Log(std::string("Audio: no audio device (") + Mix_GetError() + "); sounds are only recorded");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix().QuerySpec(&rate, &format, &channels);
    if (format == AUDIO_S16SYS) {
        SDL_LockAudio();
        fade = FadeState{0, channels};
        SDL_UnlockAudio();
        Mix().SetPostMix(FadeIn, &fade);
    }
    Mix().MasterVolume(kMasterVolume);
    Mix().AllocateChannels(kPlayerChannels + kLayerChannels);
    Mix().GroupChannels(kPlayerChannels, kPlayerChannels + kLayerChannels - 1, kLayerGroup);
    return std::make_unique<SdlAudio>(cacheDir);
}

}  // namespace dab
