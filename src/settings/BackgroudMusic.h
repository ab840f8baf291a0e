// The background music of a scene: the track of the map or of the bingo game's location, from
// one of two music sets, played or paused by the stored "enableSound".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Behaviour.h"
#include "settings/MusicSets.h"

namespace dab {

class BackgroudMusic : public Behaviour {
  public:
    BackgroudMusic(Scene& scene, Element& element, const MusicSets& sets);
    ~BackgroudMusic() override;

    std::array<std::string, 2> musics;      // the tracks of seasonal-event games
    std::vector<std::string> musicsNames;   // music set 1, one per location; entry 0 serves the map too
    std::vector<std::string> musicsNames2;  // music set 2, the same
    std::vector<PlayerId> audios;           // further players that follow the effects volume
    bool gameplay = true;
    bool map = false;

    // Set by a scene that has a game setup screen, to say whether its game is a seasonal-event
    // game; empty elsewhere.
    struct GameSetup {
        bool eventGame = false;
    };
    std::optional<GameSetup> gameSetup;

    // The music object of the current scene; null while none is.
    static inline BackgroudMusic* intance = nullptr;
    static inline bool isEnableSound = true;

    // Picks and starts the track; run on the first frame and again after a change of music set.
    void Start() override;
    void ClickSound();
    void PauseMusic();
    void PlayMusic();

  private:
    std::optional<std::string> ChooseTrack() const;
    const std::vector<std::string>& ChosenSet() const;
};

}  // namespace dab
