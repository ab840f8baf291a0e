// The machine's popups share one look: a dimming backdrop that takes the clicks under it, and a
// gold-edged dialog panel on it.
#pragma once

#include <string>

#include "shell/Ui.h"

namespace dab {

// Builds the hidden backdrop `name` under parent with its "Dialog" panel; returns the panel.
inline Element& SlotPopup(Element& parent, const std::string& name, Rect dialog, Element*& backdrop) {
    backdrop = &ui::Hidden(parent.Add(name, {0, 0, 1920, 1080}));
    backdrop->fill = Color{0, 0, 0, 160};
    backdrop->blocksClicks = true;
    Element& panel = ui::Panel(*backdrop, "Dialog", dialog, ui::kPanel, 36);
    panel.outline = ui::kGold;
    panel.outlineWidth = 4;
    return panel;
}

}  // namespace dab
