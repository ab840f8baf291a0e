/*
 * Tests numbers and marked cells against a card's fixed layout, using plain arithmetic for the
 * columns and a table for the wins.
 */
#include "bingo/CardRules.h"

#include <algorithm>

namespace dab {

int ColumnOfNumber(int number) {
    if (number < 1 || number > kHighestNumber) return -1;
    // Subtracting 1 first keeps 15 in column 0 (14 / 15), while 16 starts column 1.
    return (number - 1) / kColumnSize;
}

std::array<int, kColumnSize> ColumnRange(int column) {
    std::array<int, kColumnSize> range{};
    for (int k = 0; k < kColumnSize; ++k) range[k] = column * kColumnSize + k + 1;
    return range;
}

const std::array<BingoPattern, 13> kBingoPatterns{{
    {"row 1", {1, 2, 3, 4, 5}},
    {"row 2", {6, 7, 8, 9, 10}},
    {"row 3", {11, 12, 14, 15, 0}},
    {"row 4", {16, 17, 18, 19, 20}},
    {"row 5", {21, 22, 23, 24, 25}},
    {"column 1", {1, 6, 11, 16, 21}},
    {"column 2", {2, 7, 12, 17, 22}},
    {"column 3", {3, 8, 18, 23, 0}},
    {"column 4", {4, 9, 14, 19, 24}},
    {"column 5", {5, 10, 15, 20, 25}},
    {"diagonal", {1, 7, 19, 25, 0}},
    {"anti-diagonal", {5, 9, 17, 21, 0}},
    {"four corners", {1, 5, 21, 25, 0}},
}};

bool HasBingoPattern(const CellArray& doneCells) {
    return std::any_of(kBingoPatterns.begin(), kBingoPatterns.end(), [&](const BingoPattern& p) {
        // A 0 pads a four-cell pattern and counts as met, so row 3 needs just 11, 12, 14 and 15.
        return std::all_of(p.cells.begin(), p.cells.end(),
                           [&](int cell) { return cell == 0 || doneCells[cell] == 1; });
    });
}

}  // namespace dab
