// The game's data tables and the scenes made from them.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "bingo/BingoData.h"
#include "platform/FrameLoop.h"
#include "platform/Result.h"
#include "progression/Achievements.h"
#include "progression/MapLayout.h"
#include "progression/SeasonalEvents.h"
#include "rewards/DailyRewards.h"
#include "settings/Addresses.h"
#include "settings/MusicSets.h"
#include "shell/PrivacyPolicy.h"
#include "slots/SlotScenes.h"

namespace dab {

struct GameData {
    BingoData bingo;      // the location table and the opponents
    MusicSets music;      // background track names per location, both music sets
    Links links;          // the privacy-policy and terms-of-use pages
    Addresses addresses;  // support mail, community, store and newsletter pages
    std::vector<AchievementData> achievements;
    EventCalendar events;
    // The event scene's tables, by SeasonalEvent: one record naming the event, priced and played
    // as the first location.
    std::array<BingoData, 4> eventBingo;
    MapLayout map;                     // where the map's locations and chests sit
    std::vector<Reward> dailyRewards;  // the daily calendar's series
    // The slot machines and the lobby's choice, which the scenes change while the data stays const.
    std::unique_ptr<SlotsPlay> slots = std::make_unique<SlotsPlay>();
};

// Reads and checks every data file under root; the error is the first fault ("file: entry: field").
Result<GameData> LoadGameData(const std::filesystem::path& root);

// data must outlive the loop.
void RegisterScenes(FrameLoop& loop, const GameData& data);

}  // namespace dab
