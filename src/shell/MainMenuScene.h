// Scene 1, the main menu: the game's title, the way on to the map, the build version and the
// consent popup, with the account screen over it.
#pragma once

#include <functional>
#include <optional>

#include "platform/Scene.h"
#include "shell/PrivacyPolicy.h"
#include "shell/Teleport.h"

namespace dab {

class MainMenuScene : public Scene {
  public:
    static constexpr int kMapScene = 2;

    MainMenuScene(FrameLoop& loop, const Links& links) : Scene(loop, 1, "MainMenu"), links_(links) {}
    void Build() override;
    void OnKey(std::string_view key) override;

    // The play button: on to the map, once.
    void Continue();

    // Builds the account screen over the menu, under the consent popup (the online layer sits
    // above this one and fills it in); playBut is the plain play button.
    std::function<void(MainMenuScene& scene, Element& playBut)> accountScreen;

  private:
    void BuildConsentPopup(Element& holder, PrivacyPolicy& policy);

    const Links& links_;
    Element* popup_ = nullptr;
    std::optional<Teleport> teleport_;
};

}  // namespace dab
