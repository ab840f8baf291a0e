/*
 * Arms a one-shot scene timer at the start that swaps the animation name.
 */
#include "shell/AnimChanger.h"

#include "platform/Element.h"
#include "platform/Scene.h"

namespace dab {

void AnimChanger::Start() {
    scene().timers.After(changeInTime, [this] { element().animation = changeToAnimation; });
}

}  // namespace dab
