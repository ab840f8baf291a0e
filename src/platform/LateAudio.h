// An audio output whose device opens after start-up (once the first frame is on screen), so
// neither the opening nor a cue is on the way to that frame. Until then it keeps what every
// player was asked (clip, loop, volume, playing or paused) and the layered clips; Attach hands
// all of it to the real output, which starts what was asked to play, and from then on every call
// goes straight through.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace dab {

class LateAudio final : public Audio {
  public:
    LateAudio();

    // The output that plays from now on; once only (later calls do nothing). A cue asked
    // before it came starts now, from its beginning.
    void Attach(std::unique_ptr<Audio> output);
    bool Attached() const { return output_ != nullptr; }

    void SetClip(PlayerId player, std::string_view clip) override;
    void SetLoop(PlayerId player, bool loop) override;
    void SetVolume(PlayerId player, float volume) override;
    void Play(PlayerId player) override;
    void Layer(PlayerId player, std::string_view clip, float volume) override;
    void Stop(PlayerId player) override;
    void Pause(PlayerId player) override;
    void Resume(PlayerId player) override;

    // Before Attach, a player asked to play and not paused is busy: its cue is still to sound.
    bool Busy(PlayerId player) const override;
    std::string ClipOf(PlayerId player) const override;
    float VolumeOf(PlayerId player) const override;

    PlayerId AddPlayer(std::string name) override;
    void RemovePlayer(PlayerId player) override;

  private:
    struct Player {
        std::string name;
        PlayerId output = kNoPlayer;  // the attached output's id for it
        std::string clip;
        bool loop = false;
        float volume = 1.0f;
        bool playing = false;
        bool paused = false;
    };
    struct Layered {
        PlayerId player;
        std::string clip;
        float volume;
    };

    Player* Find(PlayerId player);
    const Player* Find(PlayerId player) const;
    // The output's id for player; kNoPlayer when it is unknown or nothing is attached.
    PlayerId Out(PlayerId player) const;

    std::unique_ptr<Audio> output_;
    std::map<PlayerId, Player> players_;
    std::vector<Layered> layers_;
    PlayerId nextId_ = 0;
};

}  // namespace dab
