// The slot mini-game's intro: the logo fades in from 1 s to 2 s, and at 3 s the lobby loads.
#pragma once

#include "platform/Behaviour.h"

namespace dab {

class SceneIntro : public Behaviour {
  public:
    SceneIntro(Scene& scene, Element& logo) : Behaviour(scene, logo) { wantsUpdate = true; }
    void Start() override;
    void Update(double dt) override;

  private:
    double age_ = 0;
    bool loading_ = false;
};

}  // namespace dab
