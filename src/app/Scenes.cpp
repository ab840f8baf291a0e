/*
 * Reads the game's data files into one GameData and registers, by scene number, the factories that
 * build scenes from it. Loading goes file by file and returns the first error; the order matters,
 * since the event tables and the map layout need the bingo data. The factories are stored for the
 * loop to call later, and those that need tables keep a reference to the GameData instead of a
 * copy. The slot lobby and slot game also share one changeable SlotsPlay through it.
 */
#include "app/Scenes.h"

#include "bingo/BingoScene.h"
#include "online/AccountScreen.h"
#include "online/SyncProgress.h"
#include "progression/MapScene.h"
#include "progression/MapScreen.h"
#include "rewards/MapRewards.h"
#include "settings/BackgroudMusic.h"
#include "shell/MainMenuScene.h"
#include "shell/TeleportMainMenu.h"

namespace dab {

Result<GameData> LoadGameData(const std::filesystem::path& root) {
    using Loaded = Result<GameData>;
    GameData data;
    auto bingo = LoadBingoData(root.string());
    if (!bingo.ok()) return Loaded::Failed(bingo.error);
    data.bingo = std::move(bingo.value);
    // The index is the SeasonalEvent value, which the event scene uses again to pick its table.
    // Each table gets its own copy of the first location, so changing the title leaves the real
    // location alone. front() needs at least one location.
    for (size_t e = 0; e < data.eventBingo.size(); ++e) {
        BingoData& event = data.eventBingo[e];
        event.bots = data.bingo.bots;
        event.dataBase.datas = {data.bingo.dataBase.datas.front()};
        event.dataBase.datas.front().title =
            std::string("UI.Event.") + EventName(static_cast<SeasonalEvent>(e)) + ".Title";
    }
    auto music = LoadMusicSets(root / "music.json");
    if (!music.ok()) return Loaded::Failed(music.error);
    data.music = std::move(music.value);
    auto links = LoadLinks(root / "links.json");
    if (!links.ok()) return Loaded::Failed(links.error);
    data.links = std::move(links.value);
    auto addresses = LoadAddresses(root / "links.json");
    if (!addresses.ok()) return Loaded::Failed(addresses.error);
    data.addresses = std::move(addresses.value);
    auto achievements = LoadAchievementData(root / "achievements.json");
    if (!achievements.ok()) return Loaded::Failed(achievements.error);
    data.achievements = std::move(achievements.value);
    auto events = LoadEventCalendar(root / "events.json");
    if (!events.ok()) return Loaded::Failed(events.error);
    data.events = events.value;
    // The layout loader is given the number of locations, so the bingo data must already be in
    // place.
    auto map = LoadMapLayout(root / "map.json", static_cast<int>(data.bingo.dataBase.datas.size()));
    if (!map.ok()) return Loaded::Failed(map.error);
    data.map = std::move(map.value);
    auto daily = LoadDailyRewardSeries(root / "dailyrewards.json");
    if (!daily.ok()) return Loaded::Failed(daily.error);
    data.dailyRewards = std::move(daily.value);
    // Unlike the other tables, the machines stay wrapped in their Result inside SlotsPlay, so the
    // check reads it there.
    data.slots->machines = LoadSlotMachines((root / "slots").string());
    if (!data.slots->machines.ok()) return Loaded::Failed(data.slots->machines.error);
    // front() is undefined on an empty list; without tracks the slots' music keeps its initial
    // value.
    if (!data.music.set1.empty()) data.slots->music = data.music.set1.front();
    return data;
}

void RegisterScenes(FrameLoop& loop, const GameData& data) {
    loop.Register(0, "Loader", [](FrameLoop& l) { return std::make_unique<LoaderScene>(l); });
    loop.Register(1, "MainMenu", [&data](FrameLoop& l) {
        auto scene = std::make_unique<MainMenuScene>(l, data.links);
        scene->accountScreen = [](MainMenuScene& menu, Element& playBut) {
            // The callback refers to this menu, so it must not run once the menu is gone.
            BuildAccountScreen(menu, menu.Root(), true, &playBut, [&menu] { menu.Continue(); });
        };
        return scene;
    });
    loop.Register(2, "Map", [&data](FrameLoop& l) {
        auto scene = std::make_unique<MapScene>(l, data.bingo.dataBase, data.map, data.music);
        // Both hooks are set after construction, so the MapScene constructor cannot use them yet.
        scene->buildRewards = [&data](Scene& map) { BuildMapRewards(map, data.dailyRewards); };
        scene->overlays = [](Scene& map) { BuildSyncProgress(map, map.Root()); };
        return scene;
    });
    loop.Register(kSlotIntroScene, "SlotIntro", [](FrameLoop& l) { return std::make_unique<IntroScene>(l); });
    // A const GameData still gives a mutable SlotsPlay through its pointer, so what the lobby
    // changes is there when the game scene is built.
    loop.Register(kSlotLobbyScene, "Lobby",
                  [&data](FrameLoop& l) { return std::make_unique<LobbyScene>(l, *data.slots); });
    loop.Register(kSlotGameScene, "SlotGame",
                  [&data](FrameLoop& l) { return std::make_unique<SlotGameScene>(l, *data.slots); });
    loop.Register(3, "Bingo", [&data](FrameLoop& l) {
        auto scene = MakeBingoScene(l, data.bingo);
        // The game's music: the location's track, chosen when the scene starts.
        auto& music = scene->Spawn<BackgroudMusic>(scene->Root().Add("music"), data.music);
        // The track is chosen when the scene starts, so this must be set before then. The event
        // scene passes true instead.
        music.gameSetup = BackgroudMusic::GameSetup{false};
        return scene;
    });
    // The event scene plays the event entered from the map; leaving its results reloads it.
    loop.Register(MapScreen::kEventScene, "BingoEvent", [&data](FrameLoop& l) {
        // Read each time the scene is built, not at registration, so a reload follows the current
        // event. At most one flag below becomes true: Halloween sets eventHalloween alone.
        const SeasonalEvent event = SeasonalEvents::SceneEvent();
        BingoSceneOptions options;
        options.eventThanksgiving = event == SeasonalEvent::Thanksgiving;
        options.eventHalloween = event == SeasonalEvent::Halloween;
        options.eventSpring = event == SeasonalEvent::Spring;
        options.eventChristmas = event == SeasonalEvent::Christmas;
        // The array index is unchecked, so the event's value must be 0 to 3.
        auto scene =
            MakeBingoScene(l, data.eventBingo[static_cast<int>(event)], options, MapScreen::kEventScene);
        auto& music = scene->Spawn<BackgroudMusic>(scene->Root().Add("music"), data.music);
        music.gameSetup = BackgroudMusic::GameSetup{true};
        return scene;
    });
}

}  // namespace dab
