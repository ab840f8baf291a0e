// Builds the account screen's elements under a parent and the LoginPlayfab that runs them: the
// log-in and guest buttons, the no-internet notice and the e-mail form with its error notices.
#pragma once

#include <functional>

#include "online/LoginPlayfab.h"

namespace dab {

// normalPlay: the screen's plain play button (the main menu's), or null in a popup; play: what
// the guest button does.
LoginPlayfab& BuildAccountScreen(Scene& scene, Element& parent, bool isMainMenu, Element* normalPlay,
                                 std::function<void()> play);

// The login popup of a screen other than the main menu, under parent and hidden until the
// returned function opens it; its login fetches the cloud record and reloads the map.
std::function<void()> BuildLoginPopup(Scene& scene, Element& parent);

}  // namespace dab
