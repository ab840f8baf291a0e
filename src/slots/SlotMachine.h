// A slot machine as data: its symbols with their weights per reel and pay tables, its pay lines
// with their colours, the bet steps and the generator its reels draw from. Read from data/slots/
// and checked at load, so the engine never meets an empty reel or a symbol it cannot index.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Element.h"

namespace dab {

inline constexpr int kSlotReels = 5;
inline constexpr int kSlotRows = 3;
inline constexpr int kSlotCells = kSlotReels * kSlotRows;

enum class SymbolType { Normal = 0, Wild = 1, Wild2X = 2, Wild3X = 3, Scatter = 4, Bonus = 5, WildFC = 6 };

inline bool IsWild(SymbolType type) {
    return type == SymbolType::Wild || type == SymbolType::Wild2X || type == SymbolType::Wild3X;
}

// Which generator draws the reel results.
enum class RNGType { Platform = 0, Standard = 1, MersenneTwister = 2 };

struct Symbol {
    std::string name;
    std::string prfab;  // the picture: an image asset id, "emoji:🍒"
    SymbolType type = SymbolType::Normal;
    bool frequencyPerReel = false;
    std::array<int, kSlotReels> frequency{};  // weight on reel r; 0 = never drawn there
    // Entry k - 1: a Normal symbol's line multiplier for k in a row; the Scatter's free spins for k.
    std::array<int, kSlotReels> reward{};
};

struct Line {
    std::array<int, kSlotReels> Slots{};  // the row on reel r, 0 = bottom
    Color color;
};

struct SlotMachine {
    std::string id;    // the file's stem: "fruit"
    std::string name;  // shown in the lobby
    std::string picture;
    std::vector<Symbol> Symbols;
    std::vector<Line> Lines;
    int LineMin = 0;
    std::vector<double> BetTable;
    RNGType rngType = RNGType::Platform;
};

struct SlotMachines {
    std::vector<SlotMachine> machines;
    std::string error;  // empty on success; otherwise "file: machine 'name': field: what is wrong"
    bool ok() const { return error.empty(); }
};

// Every *.json under dir, in name order; an empty or missing folder is an error too.
SlotMachines LoadSlotMachines(const std::string& dir);
// One machine file; id is taken from the file's stem.
SlotMachines LoadSlotMachineFile(const std::string& path);

}  // namespace dab
