// Scene 0, the start-up loader: makes the main menu (scene 1) over a few frames while it shows
// how far the load has come, and lets it show once it is at least 80 % made.
#pragma once

#include <memory>

#include "platform/Behaviour.h"
#include "platform/FrameLoop.h"
#include "platform/Scene.h"

namespace dab {

class TeleportMainMenu : public Behaviour {
  public:
    TeleportMainMenu(Scene& scene, Element& element);

    static constexpr int kFirstScene = 1;
    static constexpr float kActivateAt = 0.8f;

    Element* percentageText = nullptr;  // "Loading: N%"; none: the load runs unseen

    void Start() override;
    void Update(double dt) override;

  private:
    void LoadFirstScene();
    void ShowProgress(float progress);

    bool waitedAFrame_ = false;
    std::shared_ptr<SceneLoad> load_;
};

// The loader scene: the game's name and the percentage over the backdrop.
class LoaderScene : public Scene {
  public:
    explicit LoaderScene(FrameLoop& loop) : Scene(loop, 0, "Loader") {}
    void Build() override;
};

}  // namespace dab
