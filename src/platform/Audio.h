// Sound output: clips on players, each player holding one clip of its own and playing others
// layered over it. In the window it is SDL_mixer; headless and in tests a recording audio keeps
// what was played and knows, on the game's clock, which player is still busy.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dab {

using PlayerId = int;

// The players every audio has. The caller voice plays on the second player; more players (an
// object's own looping sound) come from AddPlayer.
inline constexpr PlayerId kFirstPlayer = 0;
inline constexpr PlayerId kSecondPlayer = 1;
inline constexpr PlayerId kThirdPlayer = 2;
inline constexpr PlayerId kMusicPlayer = 3;
inline constexpr PlayerId kNoPlayer = -1;

struct EffectClip {
    std::string_view name;
    double seconds;  // length of the clip as every audio plays it
};

// The sound-effect clips every audio can play, by name.
inline constexpr std::array<EffectClip, 26> kEffectClips{{
    {"sound_button_click", 0.08},
    {"sound_button_closed", 0.14},
    {"sound_button_bingo", 0.9},
    {"sound_cash", 0.9},
    {"sound_CoinsFall", 1.2},
    {"sound_clickCoin", 0.25},
    {"soundCollectGem", 0.6},
    {"soundWin", 2.2},
    {"soundCrowdWin", 3.0},
    {"soundLost", 2.4},
    {"soundCrowdLost", 2.0},
    {"soundTimer", 0.15},
    {"sound_booster", 0.8},
    {"sound_spin", 1.5},
    {"sound_RouletteAppear", 0.6},
    {"sound_RouletteDisappear", 0.5},
    {"sound_RoulettePrize", 1.2},
    {"sound_buttonLevelup", 1.4},
    {"star1", 0.7},
    {"star2", 0.8},
    {"star3", 1.0},
    {"progress1", 0.4},
    {"progress2", 0.45},
    {"progress3", 0.5},
    {"sound_EnemyBingo", 0.8},
    {"sound_YourBingo", 1.6},
}};

inline std::optional<double> EffectClipSeconds(std::string_view clip) {
    for (const EffectClip& effect : kEffectClips)
        if (effect.name == clip) return effect.seconds;
    return std::nullopt;
}

// Caller voice clips: "voices/7" is number 7 in voice 1, "voices2/64" number 64 in voice 2.
inline constexpr int kCalledNumbers = 75;

struct VoiceClipId {
    int voice = 1;   // 1 or 2
    int number = 1;  // 1 to 75
};

inline std::string VoiceClip(int voice, int number) {
    return (voice == 2 ? "voices2/" : "voices/") + std::to_string(number);
}

inline std::optional<VoiceClipId> ParseVoiceClip(std::string_view clip) {
    VoiceClipId id;
    std::string_view digits;
    if (clip.starts_with("voices/")) {
        digits = clip.substr(7);
    } else if (clip.starts_with("voices2/")) {
        id.voice = 2;
        digits = clip.substr(8);
    } else {
        return std::nullopt;
    }
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id.number);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    if (id.number < 1 || id.number > kCalledNumbers) return std::nullopt;
    return id;
}

// Background music tracks are "Music/" followed by the track's name.
inline constexpr std::string_view kMusicPrefix = "Music/";

// One play, as the headless script's "sounds" command reports it.
struct PlayedCue {
    std::string player;      // "audio", "audio2", "audio3", "music", or the name given to AddPlayer
    std::string cue;         // the clip's name
    float volume = 1.0f;     // as asked; the SDL audio clips it to 1
    bool restarted = false;  // true: the player's own clip from the start; false: layered over it
    bool operator==(const PlayedCue&) const = default;
};

class Audio {
  public:
    virtual ~Audio() = default;

    // Replaces the player's own clip and stops it; "" leaves the player without a clip.
    virtual void SetClip(PlayerId player, std::string_view clip) = 0;
    virtual void SetLoop(PlayerId player, bool loop) = 0;
    // Volume 0..1 of the player's own clip, applied at once, also while it plays.
    virtual void SetVolume(PlayerId player, float volume) = 0;
    // Plays the own clip from the start, cutting off where it was; layered clips play on.
    // A player without a clip, or whose clip is not ready (a caller voice still being spoken),
    // plays nothing.
    virtual void Play(PlayerId player) = 0;
    // Plays clip once at volume over whatever the player plays; its own clip, volume and busy
    // state stay as they are.
    virtual void Layer(PlayerId player, std::string_view clip, float volume) = 0;
    virtual void Stop(PlayerId player) = 0;
    // Pause keeps the position; Resume goes on from it, and starts a stopped clip from the start.
    virtual void Pause(PlayerId player) = 0;
    virtual void Resume(PlayerId player) = 0;

    // The player's own clip is playing: started, not paused, not yet at its end.
    virtual bool Busy(PlayerId player) const = 0;
    virtual std::string ClipOf(PlayerId player) const = 0;
    virtual float VolumeOf(PlayerId player) const = 0;

    // A further player, for an object's own sound; name is what PlayedCue reports.
    virtual PlayerId AddPlayer(std::string name) = 0;
    // Stops and forgets it; unknown ids do nothing.
    virtual void RemovePlayer(PlayerId player) = 0;

    // The restarted play of the sound effects: own clip replaced, looping off, volume set,
    // played from the start.
    void Restart(PlayerId player, std::string_view clip, float volume) {
        SetClip(player, clip);
        SetLoop(player, false);
        SetVolume(player, volume);
        Play(player);
    }
};

// Keeps every play so the headless script and tests can read them, and keeps each player's
// state on a clock it is given (the frame loop's unscaled time), so Busy is true for as long as
// the clip would sound.
class RecordingAudio final : public Audio {
  public:
    using Clock = std::function<double()>;  // seconds

    // Voices and unknown clips are taken to last this long.
    static constexpr double kOtherClipSeconds = 1.0;

    explicit RecordingAudio(Clock now) : now_(std::move(now)) {
        for (std::string_view name : {"audio", "audio2", "audio3", "music"}) players_[nextId_++].name = name;
    }

    void SetClip(PlayerId player, std::string_view clip) override {
        if (State* state = Find(player)) {
            state->clip = clip;
            state->playingSince.reset();
            state->pausedAt.reset();
        }
    }
    void SetLoop(PlayerId player, bool loop) override {
        if (State* state = Find(player)) state->loop = loop;
    }
    void SetVolume(PlayerId player, float volume) override {
        if (State* state = Find(player)) state->volume = volume;
    }
    void Play(PlayerId player) override {
        State* state = Find(player);
        if (!state || state->clip.empty()) return;
        state->playingSince = now_();
        state->pausedAt.reset();
        played.push_back({state->name, state->clip, state->volume, true});
    }
    void Layer(PlayerId player, std::string_view clip, float volume) override {
        if (State* state = Find(player); state && !clip.empty())
            played.push_back({state->name, std::string(clip), volume, false});
    }
    void Stop(PlayerId player) override {
        if (State* state = Find(player)) {
            state->playingSince.reset();
            state->pausedAt.reset();
        }
    }
    void Pause(PlayerId player) override {
        if (State* state = Find(player); state && Busy(player)) state->pausedAt = now_();
    }
    void Resume(PlayerId player) override {
        State* state = Find(player);
        if (!state) return;
        if (state->pausedAt) {
            *state->playingSince += now_() - *state->pausedAt;
            state->pausedAt.reset();
        } else if (!Busy(player)) {
            Play(player);
        }
    }

    bool Busy(PlayerId player) const override {
        const State* state = Find(player);
        if (!state || !state->playingSince || state->pausedAt) return false;
        return state->loop || now_() - *state->playingSince < Seconds(state->clip);
    }
    std::string ClipOf(PlayerId player) const override {
        const State* state = Find(player);
        return state ? state->clip : std::string();
    }
    float VolumeOf(PlayerId player) const override {
        const State* state = Find(player);
        return state ? state->volume : 0.0f;
    }
    bool Paused(PlayerId player) const {
        const State* state = Find(player);
        return state && state->pausedAt.has_value();
    }

    PlayerId AddPlayer(std::string name) override {
        players_[nextId_].name = std::move(name);
        return nextId_++;
    }
    void RemovePlayer(PlayerId player) override {
        if (player > kMusicPlayer) players_.erase(player);
    }

    // The plays since the last call, oldest first.
    std::vector<PlayedCue> TakePlayed() { return std::exchange(played, {}); }

    std::vector<PlayedCue> played;

  private:
    struct State {
        std::string name;
        std::string clip;
        bool loop = false;
        float volume = 1.0f;
        std::optional<double> playingSince;
        std::optional<double> pausedAt;
    };

    static double Seconds(std::string_view clip) {
        return EffectClipSeconds(clip).value_or(kOtherClipSeconds);
    }
    State* Find(PlayerId player) {
        auto it = players_.find(player);
        return it == players_.end() ? nullptr : &it->second;
    }
    const State* Find(PlayerId player) const {
        auto it = players_.find(player);
        return it == players_.end() ? nullptr : &it->second;
    }

    Clock now_;
    std::map<PlayerId, State> players_;
    PlayerId nextId_ = 0;
};

}  // namespace dab
