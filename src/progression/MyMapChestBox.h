// A chest on the map: drawn small and faded until the player reaches its location, then opened
// once for good with one tap, which pays its reward and shows what it held.
#pragma once

#include <functional>
#include <string>

#include "platform/Behaviour.h"
#include "progression/MapLayout.h"

namespace dab {

class MyMapChestBox : public Behaviour {
  public:
    static constexpr const char* kKeyPrefix = "_MapChestBoxId_";

    // element: the chest's button on the map; its child "actualChest" is the chest image.
    MyMapChestBox(Scene& scene, Element& element, const MapChest& chest);

    int unlocksAtLocation = 0;
    std::string idPlayerPref;
    std::string chestOpen = "emoji:📭";
    std::string chestClosed = "emoji:🧰";
    Element* actualChest = nullptr;
    Element* rewardPopup = nullptr;          // shows what the chest paid
    Element* rewardNotReadyPopup = nullptr;  // a tap before the chest can open
    std::function<int()> latestLocation;     // the latest unlocked location, clamped to the map
    // Fills the popups' texts: the chest's reward, or the location it waits for.
    std::function<void(const MapChest& chest)> showReward;
    std::function<void(const MapChest& chest)> showNotReady;

    void Start() override;
    // Re-reads the chest's state: after a load of the player state, say.
    void SetUp();
    void OpenChest();
    bool Opened() const;

  private:
    const MapChest& chest_;
};

}  // namespace dab
