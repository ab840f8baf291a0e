// The map's layout from data/map.json: where each location button and chest sits on the
// scrolled map, which locations have a pointer, and what each chest pays.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Element.h"
#include "platform/Result.h"

namespace dab {

struct MapSpot {
    float x = 0, y = 0;    // centre, design units of the map's content
    bool pointer = false;  // shows the pointer while it is the latest unlocked location
};

struct MapChest {
    std::string id;  // idPlayerPref: its key is "_MapChestBoxId_" + id
    int unlocksAtLocation = 0;
    float x = 0, y = 0;
    int coins = 0, gems = 0;  // the reward
};

struct MapLayout {
    float width = kDesignWidth;  // the content's width, design units
    std::vector<MapSpot> locations;
    std::vector<MapChest> chests;
};

// locationCount: the entries the location table holds; the layout must place each of them.
// The error names the file, the entry and the field.
Result<MapLayout> LoadMapLayout(const std::filesystem::path& file, int locationCount);

}  // namespace dab
