// A timed reveal: after a time (or at once) it shows some objects and hides others.
#pragma once

#include "platform/Behaviour.h"

namespace dab {

class Element;

class MyUnhider : public Behaviour {
  public:
    MyUnhider(Scene& scene, Element& element) : Behaviour(scene, element) {}

    void OnEnable() override;
    void Update(double dt) override;

    // Performs the reveal at once.
    void hider();

    Element* UnhideObj = nullptr;
    Element* UnhideObj2 = nullptr;
    Element* HideObj = nullptr;
    Element* HideObj2 = nullptr;
    Element* HideObj3 = nullptr;
    float _timer = 0;        // seconds before the reveal
    bool Automatic = false;  // the timer runs down by itself
    float _timerBackup = 0;  // the running timer
    bool hideThis = false;   // hides its own object too when HideObj is not set
    bool paused = false;
    bool canBePaused = false;  // reveals once; otherwise the reveal repeats every frame
};

}  // namespace dab
