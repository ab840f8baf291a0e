#include "progression/MapScene.h"

#include "progression/MapScreen.h"
#include "progression/Topbar.h"
#include "settings/BackgroudMusic.h"
#include "shell/Ui.h"

namespace dab {

void MapScene::Build() {
    Element& root = Root();
    ui::Backdrop(root);

    Element& mapScreen = root.Add("mapScreen", Rect{0, 0, 1920, 1080});
    Element& logo = mapScreen.Add("logo", Rect{0, 150, 1920, 90});
    SetTextKey(logo, "UI.Map.Logo");
    logo.fontSize = 72;
    logo.bold = true;
    logo.textColor = ui::kGold;
    // The load must run before the top bar reconciles the boosters: objects start in spawn order.
    Spawn<MapScreen>(mapScreen, dataBase_);
    Spawn<Topbar>(root.Add("topBar", Rect{0, 0, 1920, 140}));
    auto& music = Spawn<BackgroudMusic>(root.Add("music"), music_);
    music.map = true;
}

}  // namespace dab
