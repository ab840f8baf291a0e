/*
 * Gives visible children consecutive grid cells, so hidden ones leave no gap, then derives the
 * parent's size from the number placed.
 */
#include "platform/GridLayout.h"

#include <algorithm>

namespace dab {

void GridLayout::Arrange(Element& parent) const {
    // A count below 1 acts as 1, which keeps the divisions below valid.
    const int lines = std::max(1, count);
    int placed = 0;
    for (const auto& child : parent.Children()) {
        if (!child->Visible()) continue;
        const bool byRows = constraint == Constraint::FixedColumns;
        const int column = byRows ? placed % lines : placed / lines;
        const int row = byRows ? placed / lines : placed % lines;
        child->rect = {padding.x + column * (cellSize.x + spacing.x),
                       padding.y + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y};
        ++placed;
    }
    if (!fitParent || placed == 0) return;
    // Rounds a partly filled line up: five children in three columns need (5 + 2) / 3 = 2 rows,
    // while two children narrow the grid to two columns.
    const int across =
        constraint == Constraint::FixedColumns ? std::min(placed, lines) : (placed + lines - 1) / lines;
    const int down =
        constraint == Constraint::FixedColumns ? (placed + lines - 1) / lines : std::min(placed, lines);
    parent.rect.w = 2 * padding.x + across * cellSize.x + (across - 1) * spacing.x;
    parent.rect.h = 2 * padding.y + down * cellSize.y + (down - 1) * spacing.y;
}

}  // namespace dab
