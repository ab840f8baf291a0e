// The rules of a bingo card that need no screen: the column ranges, the number draw and the
// thirteen winning patterns.
#pragma once

#include <array>
#include <vector>

namespace dab {

class Random;

constexpr int kCells = 25;       // cells 1 to 25, row by row from the top left
constexpr int kCentreCell = 13;  // free: no pattern needs it
constexpr int kHighestNumber = 75;
constexpr int kColumnSize = 15;

// Per-cell arrays keep index 0 unused, so cell i lives at [i].
using CellArray = std::array<int, kCells + 1>;

// 0 for B (1-15) up to 4 for O (61-75); -1 outside 1 to 75.
int ColumnOfNumber(int number);
// 0 to 4: the column of cell 1 to 25.
inline int ColumnOfCell(int cell) { return (cell - 1) % 5; }

// A column's numbers in ascending order, the starting contents of a card's column array.
std::array<int, kColumnSize> ColumnRange(int column);

// The thirteen sets of cells that make a bingo: five rows, five columns, two diagonals, the
// corners. Patterns through the centre list only their other four cells (the rest are 0).
struct BingoPattern {
    const char* name;
    std::array<int, 5> cells;
};
extern const std::array<BingoPattern, 13> kBingoPatterns;

// True when every cell of some pattern has doneCells[cell] == 1.
bool HasBingoPattern(const CellArray& doneCells);

}  // namespace dab
