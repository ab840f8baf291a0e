#include "app/Scenes.h"

#include "progression/MapScene.h"
#include "state/DataBaseFile.h"

namespace dab {

std::string LoadGameData(const std::filesystem::path& root, GameData& data) {
    DataBaseResult map = LoadDataBase((root / "locations.json").string());
    if (!map.ok()) return map.error;
    data.map = std::move(map.table);
    auto music = LoadMusicSets(root / "music.json");
    if (auto* error = std::get_if<std::string>(&music)) return *error;
    data.music = std::move(std::get<MusicSets>(music));
    return {};
}

void RegisterScenes(FrameLoop& loop, const GameData& data) {
    loop.Register(2, "Map", [&data](FrameLoop& l) { return std::make_unique<MapScene>(l, data.map, data.music); });
}

}  // namespace dab
