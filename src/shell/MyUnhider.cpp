#include "shell/MyUnhider.h"

#include "platform/Element.h"

namespace dab {

namespace {

void Show(Element* e, bool shown) {
    if (e) e->SetVisible(shown);
}

}  // namespace

void MyUnhider::OnEnable() {
    paused = false;
    _timerBackup = _timer;
    wantsUpdate = true;
}

void MyUnhider::Update(double dt) {
    if (paused) return;
    if (Automatic) _timerBackup -= static_cast<float>(dt);
    if (_timerBackup < 0.5f) hider();
}

void MyUnhider::hider() {
    if (canBePaused) {
        paused = true;
        // Nothing is left to do each frame, so the headless clock may jump again.
        wantsUpdate = false;
    }
    Show(UnhideObj, true);
    Show(UnhideObj2, true);
    Show(HideObj, false);
    Show(HideObj2, false);
    Show(HideObj3, false);
    if (!HideObj && hideThis) element().SetVisible(false);
}

}  // namespace dab
