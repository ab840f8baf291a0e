// The game's data tables and the scenes made from them.
#pragma once

#include <filesystem>
#include <string>

#include "bingo/BingoData.h"
#include "platform/FrameLoop.h"
#include "progression/MapLayout.h"
#include "settings/MusicSets.h"
#include "shell/PrivacyPolicy.h"

namespace dab {

struct GameData {
    BingoData bingo;  // the location table and the opponents
    MusicSets music;  // background track names per location, both music sets
    Links links;      // the privacy-policy and terms-of-use pages
    MapLayout map;    // where the map's locations and chests sit
};

// Reads and checks every data file under root; returns the first error ("file: entry: field"),
// or empty when all are good.
std::string LoadGameData(const std::filesystem::path& root, GameData& data);

// data must outlive the loop.
void RegisterScenes(FrameLoop& loop, const GameData& data);

}  // namespace dab
