// Switches its object to another named animation a fixed time after it is first shown.
#pragma once

#include <string>

#include "platform/Behaviour.h"

namespace dab {

class AnimChanger : public Behaviour {
  public:
    AnimChanger(Scene& scene, Element& element) : Behaviour(scene, element) {}

    void Start() override;

    std::string changeToAnimation;
    float changeInTime = 0;  // seconds after the first showing
};

}  // namespace dab
