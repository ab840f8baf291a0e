// The background track names: one per map location in each of the two music sets, and the two
// tracks of seasonal-event games. Read from data/music.json.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace dab {

inline constexpr int kMusicLocations = 35;

struct MusicSets {
    std::vector<std::string> set1;  // musicsNames
    std::vector<std::string> set2;  // musicsNames2
    std::array<std::string, 2> events;

    // Every distinct track name of both sets and the events.
    std::vector<std::string> AllNames() const;
};

// The sets, or a text naming the file, entry and field that is wrong.
Result<MusicSets> LoadMusicSets(const std::filesystem::path& file);

}  // namespace dab
