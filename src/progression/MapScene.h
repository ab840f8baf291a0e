// Scene 2: the map with its top bar.
#pragma once

#include "platform/Scene.h"
#include "settings/MusicSets.h"
#include "state/Datas.h"

namespace dab {

class MapScene : public Scene {
  public:
    MapScene(FrameLoop& loop, const DataBase& dataBase, const MusicSets& music)
        : Scene(loop, 2, "Map"), dataBase_(dataBase), music_(music) {}
    void Build() override;

  private:
    const DataBase& dataBase_;
    const MusicSets& music_;
};

}  // namespace dab
