// The sync popup: when the cloud record is ahead of the local state, it shows both sides (coins,
// gems, boosters, level, bingos, and the cloud's save date) and lets the player load the cloud's
// progress (the scene then reloads) or keep this computer's (it overwrites the cloud's).
#pragma once

#include <memory>
#include <optional>

#include "platform/Behaviour.h"
#include "shell/Teleport.h"

namespace dab {

class Element;

class SyncProgress : public Behaviour {
  public:
    static constexpr double kOpenDelay = 1;  // seconds after the screen opens

    SyncProgress(Scene& scene, Element& element) : Behaviour(scene, element) {}

    Element *coins1 = nullptr, *gems1 = nullptr, *boosters1 = nullptr, *level1 = nullptr, *bingos1 = nullptr;
    Element *coins2 = nullptr, *gems2 = nullptr, *boosters2 = nullptr, *level2 = nullptr, *bingos2 = nullptr;
    Element* date2 = nullptr;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void OpenSyncPopup();
    void ButLoadFromCloud();
    void ButKeepLocal();

  private:
    Element* Popup() const;
    void Close();

    bool ready_ = false;  // the screen has been open kOpenDelay
    std::optional<Teleport> teleport_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the popup (hidden) over everything under parent, and its SyncProgress.
SyncProgress& BuildSyncProgress(Scene& scene, Element& parent);

}  // namespace dab
