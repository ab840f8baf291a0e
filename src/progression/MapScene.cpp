#include "progression/MapScene.h"

#include "progression/AchievementsWindow.h"
#include "progression/EventBut.h"
#include "progression/MapScreen.h"
#include "progression/MapTutorial.h"
#include "progression/StartupCustomize.h"
#include "progression/Topbar.h"
#include "progression/UserProfile.h"
#include "settings/BackgroudMusic.h"
#include "settings/SettingControler.h"
#include "shell/PopupQueue.h"
#include "shell/SettingsWindow.h"
#include "shell/ShowCrossPromo.h"
#include "shell/Ui.h"
#include "shell/myReview.h"

namespace dab {

MapTutorial& MapScene::BuildMapTutorial(Element& root, MapScreen& map, Topbar& topbar) {
    const auto latest = [&map]() -> const Element* {
        const int v = map.LatestLocation();
        return v >= 0 && v < static_cast<int>(map.locations.size()) ? map.locations[v] : nullptr;
    };
    Element& bar = topbar.element();
    MapTutorial& tutorial = Spawn<MapTutorial>(
        root.Add("mapTutorial"), std::vector<MapTutorial::Step>{
                                     {[&bar] { return bar.Find("avatarRing"); }, "UI.MapTutorial.Profile"},
                                     {[&bar] { return bar.Find("bingoCoinTxtBox"); }, "UI.MapTutorial.Gems"},
                                     {latest, "UI.MapTutorial.Location"},
                                 });
    // It ends on the latest location's card, with its Play button.
    tutorial.finished = [&map] { map.ClickedLocation(map.LatestLocation()); };
    return tutorial;
}

void MapScene::Build() {
    Element& root = Root();
    ui::Backdrop(root);
    // The top bar lies under the map, whose scrolled part starts below it, so the shade of every
    // popup, the map's own and those over it, covers the bar too and takes its clicks. The load
    // must run before the top bar reconciles the boosters: objects start in spawn order.
    Element& bar = root.Add("topBar", Rect{0, 0, kDesignWidth, 140});
    MapScreen& map = Spawn<MapScreen>(root.Add("mapScreen", kFullScreen), dataBase_, layout_);
    BuildEventButtons(*this, map.element());
    map.AddToButtons(*map.element().Find("events"));
    Topbar& topbar = Spawn<Topbar>(bar);
    if (Achievements::instance) {
        Spawn<AchievementsWindow>(root.Add("achievements", kFullScreen), map.element(),
                                  *Achievements::instance);
        map.AddToButtons(*map.element().Find("achievementsBut"));
    }
    UserProfile& profile = Spawn<UserProfile>(root.Add("profile"));
    topbar.openProfile = [&profile] { profile.Open(); };
    StartupCustomize& startup = Spawn<StartupCustomize>(root.Add("startupCustomize"));
    auto& music = Spawn<BackgroudMusic>(root.Add("music"), music_);
    music.map = true;
    if (buildRewards) buildRewards(*this);
    // The first-run panel holds off the rewards' buttons too, until the player is done with it.
    startup.element().SetSiblingIndex(root.Children().size());
    // The popups that open by themselves take their turns.
    Spawn<PopupQueue>(root.Add("popupQueue"));
    // The request to rate the game, counted at every opening of the map; no other titles to
    // advertise yet.
    BuildReviewPrompt(*this, root, false);
    Spawn<ShowCrossPromo>(root.Add("crossPromo"));
    // Over the whole map: its gear button, among the map's own, and the window; Escape opens it
    // too once no popup shows.
    BuildSettingsWindow(*this, root, map.element(), Rect{1800, 960, 100, 100}, false);
    map.AddToButtons(*map.element().Find("settingsBut"));
    startup.tutorial = &BuildMapTutorial(root, map, topbar);
    // The first-run panel and the steps after it lie over every button of the map, the rewards'
    // included; the settings window, which the gear opens over the panel, and the overlays (the cloud
    // sync offered right after a log-in) lie over them.
    const size_t top = root.Children().size();
    startup.element().SetSiblingIndex(top);
    startup.tutorial->element().SetSiblingIndex(top);
    if (Element* settings = root.Find("settings")) settings->SetSiblingIndex(top);
    if (overlays) overlays(*this);
}

}  // namespace dab
