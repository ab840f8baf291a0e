/*
 * Adds one to the saved count on each start, then sets the banner's visibility from it, so
 * openings 50, 100 and 150 qualify.
 */
#include "shell/ShowCrossPromo.h"

#include "platform/Element.h"
#include "platform/Prefs.h"
#include "platform/Services.h"

namespace dab {

void ShowCrossPromo::Start() {
    Prefs& prefs = *Platform().prefs;
    const int openings = prefs.GetInt(kOpenings) + 1;
    prefs.SetInt(kOpenings, openings);
    const bool show = openings % 50 == 0 && !prefs.HasKey(kOpened) && banner && crossPromo;
    if (banner) banner->SetVisible(show);
}

}  // namespace dab
