// The data files the bingo scene is made from: the location table, the opponents' tiers and name
// lists. Read and checked once at start.
#pragma once

#include <map>
#include <string>

#include "bingo/MyAi.h"
#include "platform/Result.h"
#include "state/Datas.h"

namespace dab {

inline constexpr int kBotTiers = 5;
inline constexpr int kPossibleNames = 137;
inline constexpr int kPossibleNamesAdditions = 124;

struct BingoData {
    DataBase dataBase;
    BotsData bots;
};

// {"bots": [5 x {"tier", "minTries", "maxTries"}], "possibleNames": [137 strings],
// "possibleNamesAdditions": [124 strings]}; tier k is entry k and 1 <= minTries < maxTries.
Result<BotsData> LoadBotsData(const std::string& path);

// locations.json and bots.json under dataRoot.
Result<BingoData> LoadBingoData(const std::string& dataRoot);

}  // namespace dab
