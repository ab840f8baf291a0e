// The board's booster inventory: how many boosters of each kind the player holds, redrawn by
// the player state whenever a count changes while the game runs.
#pragma once

#include <array>

#include "platform/Behaviour.h"
#include "state/BoosterKinds.h"

namespace dab {

class Element;

class BoostersInventory : public Behaviour {
  public:
    // Builds the seven counts under panel.
    BoostersInventory(Scene& scene, Element& panel);
    ~BoostersInventory() override;

    void OnEnable() override;
    void OnDisable() override;
    void UpdateList();

    static BoostersInventory* instance;

    Element* daub3Pref = nullptr;
    Element* instantPref = nullptr;
    Element* daub2Pref = nullptr;
    Element* doubleCoinPref = nullptr;
    Element* doubleXp = nullptr;
    Element* daub1Pref = nullptr;
    Element* treasurePref = nullptr;

  private:
    // Each kind's chip: its element name and the count field it fills, in the order of kOwnedKinds.
    struct Chip {
        const char* name;
        Element** count;
    };
    std::array<Chip, kOwnedKinds.size()> Chips();
};

}  // namespace dab
