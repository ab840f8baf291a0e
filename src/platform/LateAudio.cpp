/*
 * Stands in for an audio output that arrives later. Until Attach, calls only change the recorded
 * state of each player and queue layered clips; Attach replays that onto the real output. From
 * then on calls are forwarded, with Out translating the ids handed out here into the output's own,
 * so callers keep their ids across the switch. The recorded state is not updated after that.
 */
#include "platform/LateAudio.h"

namespace dab {

LateAudio::LateAudio() {
    // The fixed players every audio has, by the same ids.
    for (std::string_view name : {"audio", "audio2", "audio3", "music"}) AddPlayer(std::string(name));
}

// Only the first output is taken; a later one is destroyed on return. Clip, loop and volume are
// set before Play, so playback starts with them in place.
void LateAudio::Attach(std::unique_ptr<Audio> output) {
    if (output_ || !output) return;
    output_ = std::move(output);
    for (auto& [id, p] : players_) {
        // Fixed players keep their id on the output; added ones get a new id there, possibly a
        // different one.
        p.output = id <= kMusicPlayer ? id : output_->AddPlayer(p.name);
        output_->SetClip(p.output, p.clip);
        output_->SetLoop(p.output, p.loop);
        output_->SetVolume(p.output, p.volume);
        if (!p.playing) continue;
        output_->Play(p.output);
        if (p.paused) output_->Pause(p.output);
    }
    // Layers wait until every player has its output id; those whose player got none are dropped.
    for (const Layered& layer : layers_)
        if (const PlayerId out = Out(layer.player); out != kNoPlayer)
            output_->Layer(out, layer.clip, layer.volume);
    layers_.clear();
}

void LateAudio::SetClip(PlayerId player, std::string_view clip) {
    if (output_) return output_->SetClip(Out(player), clip);
    if (Player* p = Find(player)) {
        p->clip = clip;
        // A new clip leaves the player stopped until the next Play.
        p->playing = p->paused = false;
    }
}

void LateAudio::SetLoop(PlayerId player, bool loop) {
    if (output_) return output_->SetLoop(Out(player), loop);
    if (Player* p = Find(player)) p->loop = loop;
}

void LateAudio::SetVolume(PlayerId player, float volume) {
    if (output_) return output_->SetVolume(Out(player), volume);
    if (Player* p = Find(player)) p->volume = volume;
}

void LateAudio::Play(PlayerId player) {
    if (output_) return output_->Play(Out(player));
    Player* p = Find(player);
    if (!p || p->clip.empty()) return;
    p->playing = true;
    p->paused = false;
}

void LateAudio::Layer(PlayerId player, std::string_view clip, float volume) {
    if (output_) return output_->Layer(Out(player), clip, volume);
    if (Find(player) && !clip.empty()) layers_.push_back({player, std::string(clip), volume});
}

void LateAudio::Stop(PlayerId player) {
    if (output_) return output_->Stop(Out(player));
    if (Player* p = Find(player)) p->playing = p->paused = false;
}

void LateAudio::Pause(PlayerId player) {
    if (output_) return output_->Pause(Out(player));
    // Paused is only set on a playing player, so paused implies playing.
    if (Player* p = Find(player); p && p->playing) p->paused = true;
}

void LateAudio::Resume(PlayerId player) {
    if (output_) return output_->Resume(Out(player));
    Player* p = Find(player);
    if (!p) return;
    // A paused player continues, a stopped one starts its clip, and one already running is left
    // alone.
    if (p->paused)
        p->paused = false;
    else if (!p->playing)
        Play(player);
}

bool LateAudio::Busy(PlayerId player) const {
    if (output_) return output_->Busy(Out(player));
    const Player* p = Find(player);
    return p && p->playing && !p->paused;
}

std::string LateAudio::ClipOf(PlayerId player) const {
    if (output_) return output_->ClipOf(Out(player));
    const Player* p = Find(player);
    return p ? p->clip : std::string();
}

float LateAudio::VolumeOf(PlayerId player) const {
    if (output_) return output_->VolumeOf(Out(player));
    const Player* p = Find(player);
    return p ? p->volume : 0.0f;
}

PlayerId LateAudio::AddPlayer(std::string name) {
    const PlayerId id = nextId_++;
    Player& p = players_[id];
    if (output_) {
        p.output = output_->AddPlayer(name);
        // A refused player leaves no entry behind, though its number stays used up.
        if (p.output == kNoPlayer) {
            players_.erase(id);
            return kNoPlayer;
        }
    }
    p.name = std::move(name);
    return id;
}

void LateAudio::RemovePlayer(PlayerId player) {
    // The fixed players cannot be removed.
    if (player <= kMusicPlayer || !Find(player)) return;
    // Out needs the entry, so the output is told before the erase.
    if (output_) output_->RemovePlayer(Out(player));
    players_.erase(player);
    std::erase_if(layers_, [player](const Layered& layer) { return layer.player == player; });
}

LateAudio::Player* LateAudio::Find(PlayerId player) {
    auto it = players_.find(player);
    return it == players_.end() ? nullptr : &it->second;
}

const LateAudio::Player* LateAudio::Find(PlayerId player) const {
    auto it = players_.find(player);
    return it == players_.end() ? nullptr : &it->second;
}

// Gives kNoPlayer for an unknown id or while no output is attached.
PlayerId LateAudio::Out(PlayerId player) const {
    const Player* p = Find(player);
    return p && output_ ? p->output : kNoPlayer;
}

}  // namespace dab
