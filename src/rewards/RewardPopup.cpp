/*
 * Builds the common popup frame and opens and closes it by scaling the window while the popup
 * element around it is shown or hidden. Open and Close both cancel the window's running tweens
 * first, so the latest call decides. Both report to the map through SyncMap, Close once its tween
 * has ended.
 */
#include "rewards/RewardPopup.h"

#include "platform/Localization.h"
#include "platform/Scene.h"
#include "progression/MapScreen.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"

namespace dab::RewardPopup {
namespace {

constexpr double kTween = 0.2;

// A popup without a child named "window" is scaled itself.
Element& WindowOf(Element& popup) {
    Element* window = popup.Find("window");
    return window ? *window : popup;
}

}  // namespace

Element& Window(Scene& scene, Element& popup, Rect rect, const std::string& titleKey,
                const std::string& closeName, std::function<void()> onClose) {
    Element& window = ui::ModalPopup(popup, rect, {.shade = ui::kShadeLight});
    Element& title = ui::PopupTitle(window, TextKey{titleKey}, 24, 72, 52);
    title.shrinkToFit = true;
    // A long title shrinks before it touches the window's edge.
    constexpr float kTitleMargin = 30;
    title.rect.x = kTitleMargin;
    title.rect.w = rect.w - 2 * kTitleMargin;
    if (closeName.empty()) return window;
    constexpr float kCloseLeft = 90;  // from the window's right edge
    // Each press passes on a copy of onClose, so the button works again after the popup reopens.
    ui::Button(
        window, closeName, {rect.w - kCloseLeft, -20, 110, 110}, "✕", Color{220, 70, 110, 255},
        [&scene, &popup, onClose = std::move(onClose)] { Close(scene, popup, onClose); }, 52);
    // Centred between margins as wide as the close button's reach, so no word runs under it.
    title.rect.x = kCloseLeft + 10;
    // An 800 wide window gives the title 800 - 2 * 100 = 600.
    title.rect.w = rect.w - 2 * title.rect.x;
    return window;
}

void SyncMap() {
    if (MapScreen::instance) MapScreen::instance->SyncScrollLock();
}

void Open(Scene& scene, Element& popup) {
    Element& window = WindowOf(popup);
    scene.tweens.CancelAll(window);
    // Set before the popup is shown, so the window does not appear at full size first.
    window.scale = 0;
    popup.SetVisible(true);
    scene.tweens.ScaleTo(window, 1, kTween, Ease::OutBack, TweenOptions{true, 0, {}});
    SoundManager::Instance().SoundButtonClick();
    SyncMap();
}

void Close(Scene& scene, Element& popup, std::function<void()> done, bool quiet) {
    Element& window = WindowOf(popup);
    scene.tweens.CancelAll(window);
    if (!quiet) SoundManager::Instance().SoundButtonClosed();
    scene.tweens.ScaleTo(window, 0, kTween, Ease::InBack,
                         TweenOptions{true, 0, [&popup, &window, done = std::move(done)] {
                                          // The popup is hidden before the map is told, and done
                                          // runs last: it may open the same popup again, as
                                          // LoyalityPrizes::ShowNext does, and these steps would
                                          // undo that if they followed.
                                          popup.SetVisible(false);
                                          window.scale = 1;
                                          SyncMap();
                                          if (done) done();
                                      }});
}

}  // namespace dab::RewardPopup
