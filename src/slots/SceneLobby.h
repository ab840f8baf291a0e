// The lobby: the player's coins, one card per machine, and Back to the game's map.
#pragma once

#include <optional>

#include "platform/Behaviour.h"
#include "shell/Teleport.h"
#include "slots/SlotScenes.h"
#include "slots/TavSetting.h"

namespace dab {

class SceneLobby : public Behaviour {
  public:
    SceneLobby(Scene& scene, Element& screen, SlotsPlay& play);
    void Start() override;
    void OnKey(std::string_view key) override;

    void OnButtonMachine(size_t index);
    void OnButtonBack();

  private:
    void Go(int sceneNumber);

    SlotsPlay& play_;
    TavAudioManager audio_;
    std::optional<Teleport> teleport_;
};

}  // namespace dab
