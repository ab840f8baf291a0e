// The banner that advertises the publisher's other titles, shown at every fiftieth opening of its
// screen until the player opened one of them. This game has no other titles yet: its screen
// keeps the banner switched off, and only the count of openings runs.
#pragma once

#include <string_view>

#include "platform/Behaviour.h"

namespace dab {

class ShowCrossPromo : public Behaviour {
  public:
    static constexpr std::string_view kOpenings = "myCrossy";
    static constexpr std::string_view kOpened = "CrossGameOpened";  // 1 once a title was opened

    using Behaviour::Behaviour;

    Element* banner = nullptr;
    bool crossPromo = false;  // the screen's switch for the banner

    // Counts this opening and shows the banner when its turn has come.
    void Start() override;
};

}  // namespace dab
