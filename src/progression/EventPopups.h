// The event scene's two popups over its setup screen: the introduction at the start of an event
// and the reward once its goal is reached.
#pragma once

#include <functional>

#include "platform/Element.h"
#include "progression/SeasonalEvents.h"

namespace dab {

struct EventPopups {
    Element* eventPopupStart = nullptr;   // its "window/okBut" closes it
    Element* eventPopupReward = nullptr;  // its "window/claimBut" claims
};

// Both hidden under parent; claim runs on the reward's claim button.
EventPopups BuildEventPopups(Element& parent, SeasonalEvent event, std::function<void()> claim);

// The event item's picture on the cards and in the popups.
const char* EventItemImage(SeasonalEvent event);

}  // namespace dab
