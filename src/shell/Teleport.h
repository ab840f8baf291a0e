// The one way screens change scene: a loading overlay over the canvas, 1.6 s, then the load.
#pragma once

#include "platform/Scene.h"

namespace dab {

class Teleport {
  public:
    static constexpr double kLoadDelay = 1.6;  // seconds the overlay shows before the load

    // canvas: the element the overlay is placed under; without one, LoadScene does nothing.
    Teleport(Scene& scene, Element* canvas) : scene_(scene), canvas_(canvas) {}

    void LoadScene(int sceneId);
    void loadingDay(Element& parent, double timeAnimation, int nextScene);

    bool Loading() const { return loading_; }

  private:
    Scene& scene_;
    Element* canvas_;
    bool loading_ = false;
};

}  // namespace dab
