// A pooled effect that returns itself to its pool a fixed time after each time it is shown.
#pragma once

#include <optional>

#include "platform/Audio.h"
#include "platform/Behaviour.h"
#include "platform/Timers.h"

namespace dab {

class ElementPool;

class SelfDestroy : public Behaviour {
  public:
    SelfDestroy(Scene& scene, Element& element) : Behaviour(scene, element) {}

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    float time = 1;                       // seconds shown before the return to the pool
    ElementPool* pool = nullptr;          // without one the object is only hidden
    std::optional<PlayerId> audioSource;  // its own sound, played at the sound-effects volume

  private:
    Timers::Id return_ = 0;
};

}  // namespace dab
