// The map screen of scene 2: the locations along a horizontally scrolled map, each with its
// stars and active marker or greyed while locked, centred on the latest unlocked location with
// its pointer; the location card, the map chests and the booster inventory. It runs the
// player-state load when it opens and redraws on every change of the player state.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Behaviour.h"
#include "progression/LocationSelector.h"
#include "progression/MapLayout.h"
#include "shell/Teleport.h"
#include "state/Datas.h"

namespace dab {

class ScrollView;
class MyMapChestBox;

class MapScreen : public Behaviour {
  public:
    static constexpr int kBingoScene = 3;
    static constexpr int kEventScene = 5;

    MapScreen(Scene& scene, Element& element, const DataBase& dataBase, const MapLayout& layout);

    static MapScreen* instance;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The player-state load, then the redraw of what this screen shows of it.
    void LoadStuff();
    // True when this build is new to the player (the version-update popup's cue).
    bool CheckVersion();
    void CheckUnlockedLocations();
    // Centres location v and shows its pointer.
    void MapPosition(int v);
    void SnapToHorizontal(const Element& target);
    void ClickedLocation(int nr);
    // Loads the bingo scene for openedLocation, once.
    void StartLocation();
    void GoToThanksgivingScreen();
    void GoToHalloweenScreen();
    // Keys and drags reach the map only while no popup covers it.
    void SyncScrollLock();
    // Whether a popup of the screens built over the map (the rewards) covers it; empty: none.
    std::function<bool()> otherPopupShown;
    // The latest unlocked location, within the map's locations.
    int LatestLocation() const;
    // The map's buttons, its own and those the screens built over it add (the rewards, the
    // events, the gear), are this screen's children drawn over the scrolled map and under the
    // first of its popups, so every popup's shade covers every one of them. button is a child of
    // element(); it goes last of the buttons.
    Element& AddToButtons(Element& button);

    // ---- The screen's parts, named as in the scene ----
    std::vector<Element*> locations;
    std::vector<Element*> locationsHands;
    std::vector<Element*> chests;
    Element* grid = nullptr;
    ScrollView* stageScrollRect = nullptr;
    LocationSelector* popupLocationSelector = nullptr;
    Element* boostersPopup = nullptr;
    Element* chestPopup = nullptr;
    Element* chestNotReadyPopup = nullptr;
    Element* versionUpdatePop = nullptr;  // what's new, when this build is new to the player

  private:
    void Build();
    void BuildMap(Element& view);
    void BuildLocation(Element& content, int i);
    void BuildChests(Element& content);
    void BuildBoostersPopup();
    void BuildChestPopups();
    void BuildVersionUpdatePopup();
    void Redraw();
    void LoadScene(int number);
    Element& PopupWindow(Element& popup, Rect rect, const std::string& closeName);
    size_t buttonsEnd_ = 0;  // the index after the last button among the children

    const DataBase& dataBase_;
    const MapLayout& layout_;
    std::array<Element*, 7> boosterCounts_{};
    std::array<Element*, 3> totals_{};  // bingos, stars, cards
    std::vector<MyMapChestBox*> chestBoxes_;
    Element* versionTxt_ = nullptr;
    Element* chestRewardTxt_ = nullptr;
    Element* chestNotReadyTxt_ = nullptr;
    std::optional<Teleport> teleport_;
};

}  // namespace dab
