// Scene 2: the map with its top bar.
#pragma once

#include "platform/Scene.h"
#include "progression/LocationSelector.h"
#include "progression/MapLayout.h"
#include "settings/MusicSets.h"
#include "state/Datas.h"

namespace dab {

class MapScene : public Scene {
  public:
    MapScene(FrameLoop& loop, const DataBase& dataBase, const LocationTitles& titles, const MapLayout& layout,
             const MusicSets& music)
        : Scene(loop, 2, "Map"), dataBase_(dataBase), titles_(titles), layout_(layout), music_(music) {}
    void Build() override;

  private:
    const DataBase& dataBase_;
    const LocationTitles& titles_;
    const MapLayout& layout_;
    const MusicSets& music_;
};

}  // namespace dab
