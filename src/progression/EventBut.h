// The seasonal events' entry buttons on the map, each with the countdown to the end of its
// event, shown while the event's window is open and its reward unclaimed.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "progression/SeasonalEvents.h"

namespace dab {

class EventBut : public Behaviour {
  public:
    EventBut(Scene& scene, Element& element, SeasonalEvent event);

    // Shown only while EntryShown holds at the wall clock's now.
    void Start() override;
    // "christmas", "halloween", "thanksgiving" or "spring": the started key, then the event scene;
    // any other type does nothing.
    void ClickOnEvent(const std::string& type);

  private:
    SeasonalEvent event_;
};

// The time left until the end of the event, written once when the map opens: "03D 04H 05M".
class EventEndTimer : public Behaviour {
  public:
    EventEndTimer(Scene& scene, Element& texty, SeasonalEvent event);

    void Start() override;

  private:
    SeasonalEvent event_;
};

// The column of the four entry buttons under parent, named by event ("mapScreen/events/christmas"); the
// shown ones stack from the top.
void BuildEventButtons(Scene& scene, Element& parent);

}  // namespace dab
