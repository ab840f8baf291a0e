// Reads a location table (DataBase) from its data file and checks every entry, so a bad file
// stops the game with a message naming the file, the entry and the field.
#pragma once

#include <string>

#include "platform/Result.h"
#include "state/Datas.h"

namespace dab {

// The file holds {"locations": [ ... ]}, 1 to 40 entries in index order, each with "index",
// "title", "unlockLvl", "priceTickets" (4 prices, for 1 to 4 cards), "coinRewardsPerStar" and
// "gemRewardsPerStar" (3 each, for stars 1 to 3), "difficulty" (7 names, for steps 0 to 6),
// "skinId" and "collectiblesImgs" (asset ids, at least one). Other members are ignored.
// The error line reads "file: location 3: field \"priceTickets\": ...".
Result<DataBase> LoadDataBase(const std::string& path);

}  // namespace dab
