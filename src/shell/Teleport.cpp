/*
 * Covers the canvas with an overlay and loads the scene from a timer once the delay has run.
 */
#include "shell/Teleport.h"

#include "platform/FrameLoop.h"
#include "platform/Localization.h"

namespace dab {

void Teleport::LoadScene(int sceneId) {
    if (!canvas_) return;
    loadingDay(*canvas_, kLoadDelay, sceneId);
}

void Teleport::loadingDay(Element& parent, double timeAnimation, int nextScene) {
    loading_ = true;
    Element& overlay = parent.Add("LoadingOverlay", kFullScreen);
    overlay.fill = Color{18, 12, 40, 235};
    // Stops taps on the old screen during the wait.
    overlay.blocksClicks = true;
    Element& label = overlay.Add("Text", Rect{0, 480, kDesignWidth, 120});
    SetTextKey(label, "UI.Tag.Loading");
    label.fontSize = 64;
    label.bold = true;
    Element& spinner = overlay.Add("Spinner", Rect{910, 620, 100, 100});
    spinner.image = "emoji:🎱";
    spinner.animation = "spin";
    // The callback holds this, so the Teleport must still exist when the scene's timer fires.
    scene_.timers.After(timeAnimation, [this, nextScene] { scene_.Loop().LoadScene(nextScene); });
}

}  // namespace dab
