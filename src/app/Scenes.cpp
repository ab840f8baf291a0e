#include "app/Scenes.h"

#include "bingo/BingoScene.h"
#include "progression/MapScene.h"
#include "settings/BackgroudMusic.h"
#include "shell/MainMenuScene.h"
#include "shell/TeleportMainMenu.h"

namespace dab {

std::string LoadGameData(const std::filesystem::path& root, GameData& data) {
    auto bingo = LoadBingoData(root.string());
    if (!bingo.ok()) return bingo.error;
    data.bingo = std::move(bingo.value);
    auto music = LoadMusicSets(root / "music.json");
    if (auto* error = std::get_if<std::string>(&music)) return *error;
    data.music = std::move(std::get<MusicSets>(music));
    auto links = LoadLinks(root / "links.json");
    if (auto* error = std::get_if<std::string>(&links)) return *error;
    data.links = std::move(std::get<Links>(links));
    auto map = LoadMapLayout(root / "map.json", static_cast<int>(data.bingo.dataBase.datas.size()));
    if (auto* error = std::get_if<std::string>(&map)) return *error;
    data.map = std::move(std::get<MapLayout>(map));
    return {};
}

void RegisterScenes(FrameLoop& loop, const GameData& data) {
    loop.Register(0, "Loader", [](FrameLoop& l) { return std::make_unique<LoaderScene>(l); });
    loop.Register(1, "MainMenu",
                  [&data](FrameLoop& l) { return std::make_unique<MainMenuScene>(l, data.links); });
    loop.Register(2, "Map", [&data](FrameLoop& l) {
        return std::make_unique<MapScene>(l, data.bingo.dataBase, data.map, data.music);
    });
    loop.Register(3, "Bingo", [&data](FrameLoop& l) {
        auto scene = MakeBingoScene(l, data.bingo);
        // The game's music: the location's track, chosen when the scene starts.
        auto& music = scene->Spawn<BackgroudMusic>(scene->Root().Add("music"), data.music);
        music.gameSetup = BackgroudMusic::GameSetup{false};
        return scene;
    });
}

}  // namespace dab
