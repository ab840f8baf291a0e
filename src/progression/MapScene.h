// Scene 2: the map with its top bar.
#pragma once

#include "platform/Scene.h"
#include "state/Datas.h"

namespace dab {

class MapScene : public Scene {
public:
    MapScene(FrameLoop& loop, const DataBase& dataBase) : Scene(loop, 2, "Map"), dataBase_(dataBase) {}
    void Build() override;

private:
    const DataBase& dataBase_;
};

}  // namespace dab
