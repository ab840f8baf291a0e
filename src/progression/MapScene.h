// Scene 2: the map with its top bar, the seasonal events' entry buttons, the achievements, the
// profile, the first-run panel and the first steps that follow it.
#pragma once

#include <functional>

#include "platform/Scene.h"
#include "progression/LocationSelector.h"
#include "progression/MapLayout.h"
#include "settings/MusicSets.h"
#include "state/Datas.h"

namespace dab {

class MapScreen;
class MapTutorial;
class Topbar;

class MapScene : public Scene {
  public:
    MapScene(FrameLoop& loop, const DataBase& dataBase, const MapLayout& layout, const MusicSets& music)
        : Scene(loop, 2, "Map"), dataBase_(dataBase), layout_(layout), music_(music) {}
    void Build() override;

    // The map's rewards, which live in a layer above this one; built last, over the map's own.
    std::function<void(Scene&)> buildRewards;
    // Builds what the screens of the layers above lay over the map (the cloud sync popup).
    std::function<void(Scene& scene)> overlays;

  private:
    // The first steps after the first-run panel: the player's picture, the gems, the latest location.
    MapTutorial& BuildMapTutorial(Element& root, MapScreen& map, Topbar& topbar);

    const DataBase& dataBase_;
    const MapLayout& layout_;
    const MusicSets& music_;
};

}  // namespace dab
