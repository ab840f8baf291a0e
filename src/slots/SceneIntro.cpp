/*
 * Runs the intro on its own clock: Update sums the frame times, derives the logo's opacity from
 * the total and requests the lobby once, loading_ blocking repeats on later frames.
 */
#include "slots/SceneIntro.h"

#include <algorithm>

#include "platform/Element.h"
#include "platform/FrameLoop.h"
#include "platform/Scene.h"
#include "slots/SlotScenes.h"

namespace dab {
namespace {
constexpr double kFadeStart = 1, kLobbyAt = 3;
}

void SceneIntro::Start() { element().opacity = 0; }

void SceneIntro::Update(double dt) {
    age_ += dt;
    element().opacity = static_cast<float>(std::clamp(age_ - kFadeStart, 0.0, 1.0));
    if (age_ >= kLobbyAt && !loading_) {
        loading_ = true;
        scene().Loop().LoadScene(kSlotLobbyScene);
    }
}

}  // namespace dab
