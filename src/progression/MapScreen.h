// The map screen of scene 2. It runs the player-state load when it opens and on every change of
// the player state. Until the map of locations exists it shows the player's inventory.
#pragma once

#include <array>
#include <optional>

#include "platform/Behaviour.h"
#include "shell/Teleport.h"
#include "state/Datas.h"

namespace dab {

class MapScreen : public Behaviour {
  public:
    MapScreen(Scene& scene, Element& element, const DataBase& dataBase);

    static MapScreen* instance;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The player-state load, then the redraw of what this screen shows of it.
    void LoadStuff();
    // True when this build is new to the player (the version-update popup's cue).
    bool CheckVersion();

  private:
    void Build();
    void Redraw();
    // Until the map of locations exists: plays the latest unlocked location.
    void PlayLatestLocation();

    const DataBase& dataBase_;
    std::array<Element*, 7> boosterCounts_{};
    std::array<Element*, 3> totals_{};  // bingos, stars, cards
    Element* versionTxt_ = nullptr;
    std::optional<Teleport> teleport_;
};

}  // namespace dab
