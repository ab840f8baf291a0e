// The rewards on the map: the buttons of the cupcake, the daily calendar and the gift box, and
// their windows (the calendar with its roulette, the cupcake window, the loyalty prizes, and the
// update reward on the map's what's-new popup). Built over the map's own screens.
#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "rewards/DailyRewards.h"

namespace dab {

class Scene;
class MapScreen;
class GetCupcakes;
class DailyRewardsInterface;
class LoyalityPrizes;
class RouletteSpin;
class UpdatedVersionReward;

class MapRewards : public Behaviour {
  public:
    // Builds the windows under element and the buttons with the map's; series is the calendar's.
    MapRewards(Scene& scene, Element& element, MapScreen& map, const std::vector<Reward>& series);

    static MapRewards* instance;

    GetCupcakes* cupcakes = nullptr;
    DailyRewardsInterface* dailyRewards = nullptr;
    LoyalityPrizes* loyalityPrizes = nullptr;
    RouletteSpin* roulette = nullptr;
    UpdatedVersionReward* updateReward = nullptr;

    // Runs once the map's own start-up (the player-state load) has run.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Element& MapButton(const char* name, float y, const char* icon, const char* textKey);

    // Read as the map is built, before its version check stores this build's: the long-range
    // reminders wait for a visit after the first run.
    MapScreen& map_;
    bool versionSeen_;
};

// Builds the map's rewards on the map scene's root, over its map screen.
void BuildMapRewards(Scene& scene, const std::vector<Reward>& series);

}  // namespace dab
