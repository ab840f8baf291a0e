// An object of a scene, called on its first frame, every frame, and when its element is shown
// or hidden. Screens and roles of the game derive from it.
#pragma once

#include <string_view>

namespace dab {

class Element;
class Scene;

class Behaviour {
  public:
    Behaviour(Scene& scene, Element& element) : scene_(scene), element_(element) {}
    virtual ~Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    virtual void Start() {}
    virtual void Update(double /*dt*/) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // A key pressed while the behaviour's element is shown ("Space", "Escape", "F11").
    virtual void OnKey(std::string_view /*key*/) {}

    Scene& scene() const { return scene_; }
    Element& element() const { return element_; }
    bool Enabled() const;

    // Set by behaviours that must run every frame; while none does and no tween runs, the
    // headless clock jumps from timer to timer.
    bool wantsUpdate = false;
    bool started = false;

  private:
    Scene& scene_;
    Element& element_;
};

}  // namespace dab
