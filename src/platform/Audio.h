// Sound output: named cues on one of three players, and music. In the window it is SDL_mixer;
// headless and in tests a recording audio keeps what was played, so cues can be asserted.
#pragma once

#include <string>
#include <vector>

namespace dab {

struct PlayedCue {
    std::string player;  // which player played it ("sfx", "sfx2", "voice", "music")
    std::string cue;     // the cue's name
    float volume = 1.0f;
    bool restarted = false;  // true when it cut off what the player was playing
};

class Audio {
public:
    virtual ~Audio() = default;
    // Plays cue on player at volume (0..1). restart: stop what the player plays first;
    // otherwise the cue is layered over it.
    virtual void Play(const std::string& player, const std::string& cue, float volume, bool restart) = 0;
    virtual void PlayMusic(const std::string& track, float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void StopAll() = 0;
};

// Keeps every cue so the headless script and tests can read and clear them.
class RecordingAudio final : public Audio {
public:
    void Play(const std::string& player, const std::string& cue, float volume, bool restart) override {
        played.push_back({player, cue, volume, restart});
    }
    void PlayMusic(const std::string& track, float volume) override {
        played.push_back({"music", track, volume, true});
    }
    void SetMusicVolume(float volume) override { musicVolume = volume; }
    void StopAll() override {}

    std::vector<PlayedCue> played;
    float musicVolume = 1.0f;
};

}  // namespace dab
