// What the reward popups share: a dimmed backdrop with a raised window, a title and a close
// button; they open with a 0.2 s ease-out-back scale from zero and the click sound, and close
// with a 0.2 s ease-in-back scale to zero and the close sound, both on unscaled time.
#pragma once

#include <functional>
#include <string>

#include "platform/Element.h"

namespace dab {
class Scene;
}

namespace dab::RewardPopup {

// Makes popup a modal backdrop and builds its "window" with the title (a text key) and, unless
// closeName is empty, a close button that closes the popup and then calls onClose when set.
Element& Window(Scene& scene, Element& popup, Rect rect, const std::string& titleKey,
                const std::string& closeName = "closeBut", std::function<void()> onClose = nullptr);
void Open(Scene& scene, Element& popup);
// Hides the popup once its closing tween ends, then runs done when set. Quiet: no sound.
void Close(Scene& scene, Element& popup, std::function<void()> done = nullptr, bool quiet = false);
// Tells the map that a popup over it opened or closed, so its keys and drags stop or go on.
void SyncMap();
// s: how soon after the map opens or a reward is claimed the reward's reminder is scheduled.
inline constexpr double kReminderDelay = 2;

}  // namespace dab::RewardPopup
