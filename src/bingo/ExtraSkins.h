// The board's skins: the colours of cards, header squares, called-number balls and ranking
// panels, one entry per skinId.
#pragma once

#include <array>
#include <vector>

#include "platform/Element.h"

namespace dab {

struct ExtraSkins {
    std::vector<Color> cells, bigBgs, bgLead1, bgLead2;
    std::vector<Color> redSq, greenSq, blueSq, yellowSq, pinkSq;
    std::vector<Color> redCir, greenCir, blueCir, yellowCir, pinkCir;
    std::vector<Color> finishBgColors;

    int Count() const { return static_cast<int>(bigBgs.size()); }
    // A skinId the tables do not hold falls back to skin 0.
    int Clamp(int skinId) const { return skinId >= 0 && skinId < Count() ? skinId : 0; }
    // The header square and ball of a column (0 B to 4 O) in one skin.
    Color Square(int column, int skinId) const;
    Color Ball(int column, int skinId) const;
};

const ExtraSkins& BoardSkins();

}  // namespace dab
