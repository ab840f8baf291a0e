// The data files the bingo scene is made from: the location table, the opponents' tiers and name
// lists. Read and checked once at start.
#pragma once

#include <map>
#include <string>

#include "bingo/MyAi.h"
#include "state/Datas.h"

namespace dab {

inline constexpr int kBotTiers = 5;
inline constexpr int kPossibleNames = 137;
inline constexpr int kPossibleNamesAdditions = 124;

struct BingoData {
    DataBase dataBase;
    BotsData bots;
};

template <class T>
struct Loaded {
    T value;
    // Empty on success; otherwise one line naming the file, the entry and the field.
    std::string error;
    bool ok() const { return error.empty(); }
};

// {"bots": [5 x {"tier", "minTries", "maxTries"}], "possibleNames": [137 strings],
// "possibleNamesAdditions": [124 strings]}; tier k is entry k and 1 <= minTries < maxTries.
Loaded<BotsData> LoadBotsData(const std::string& path);

// locations.json and bots.json under dataRoot.
Loaded<BingoData> LoadBingoData(const std::string& dataRoot);

}  // namespace dab
