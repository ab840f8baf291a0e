// Lays out an element's shown children on a grid of equal cells, in reading order, and sizes the
// element to hold them: for inventories, choice lists and scroll contents.
#pragma once

#include "platform/Element.h"

namespace dab {

struct GridLayout {
    enum class Constraint { FixedColumns, FixedRows };

    Vec2 cellSize{100, 100};  // design units
    Vec2 spacing{0, 0};
    Vec2 padding{0, 0};  // left and top; the same is kept right and bottom when fitting
    Constraint constraint = Constraint::FixedColumns;
    int count = 1;          // columns (FixedColumns, filled row by row) or rows (FixedRows, column by column)
    bool fitParent = true;  // resize the parent to the grid

    void Arrange(Element& parent) const;
};

}  // namespace dab
