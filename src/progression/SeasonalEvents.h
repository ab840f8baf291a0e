// The seasonal events' calendar and rules: windows of month and day that come back every year
// (from data/events.json), the end-of-event countdown, and the event points, which belong to the
// event and season that earned them. Times are the device's local time in seconds since the epoch
// (WallClock::LocalNow).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Result.h"

namespace dab {

enum class SeasonalEvent { Thanksgiving = 0, Halloween = 1, Spring = 2, Christmas = 3, Easter = 4 };
inline constexpr int kSeasonalEvents = 5;  // Easter has a countdown only

struct MonthDay {
    int month = 1, day = 1;
};

// From midnight at the start of shownFrom to midnight at the start of hiddenFrom; a window whose
// end comes before its start in the year runs over the new year.
struct EventWindow {
    MonthDay shownFrom, hiddenFrom;
};

struct EventCalendar {
    std::array<EventWindow, kSeasonalEvents> windows{};
    SeasonalEvent countdownWithoutEvent = SeasonalEvent::Halloween;  // a countdown with no event set
};

// {"Christmas": {"shownFrom": "12-20", "hiddenFrom": "12-30"}, ...} for all five events; errors
// name the file, the event and the field.
Result<EventCalendar> LoadEventCalendar(const std::filesystem::path& file);

const char* EventName(SeasonalEvent event);  // "Thanksgiving", "Halloween", ...

// A moment "has come" when less than a whole minute is left until it.
bool HasCome(int64_t now, int64_t moment);

struct Occurrence {
    int season = 0;  // the year the window opens in
    int64_t opens = 0, closes = 0;
};
// The window's occurrence that is open now; none between two occurrences.
std::optional<Occurrence> OpenOccurrence(const EventWindow& window, int64_t now);
// The season now belongs to: the year of the window's latest opening that has come.
int SeasonOf(const EventWindow& window, int64_t now);

// "03D 04H 05M": the whole days, hours and minutes of seconds, each with at least two digits;
// never negative (0 or less reads "00D 00H 00M").
std::string CountdownText(int64_t seconds);
// The time left in event's open window; none when it is not open (the event has ended).
std::optional<int64_t> TimeLeft(const EventCalendar& calendar, SeasonalEvent event, int64_t now);

// ---- The player's event progress in the preferences store ----
class SeasonalEvents {
  public:
    static constexpr const char* kPointsKey = "TotalEventBingos";
    // Which event and season the stored points belong to ("Halloween2026"); absent for points an
    // older build stored, which count for whichever event reads them.
    static constexpr const char* kPointsOwnerKey = "TotalEventBingosOwner";

    static const char* StartedKey(SeasonalEvent event);
    static const char* EndedKey(SeasonalEvent event);
    static std::string EndedSeasonKey(SeasonalEvent event) { return std::string(EndedKey(event)) + "Season"; }
    static int Goal(SeasonalEvent event);  // GameConstan's goals: 10 for Christmas, 30 for the others

    // The calendar of the running game, set at start from data/events.json.
    static EventCalendar calendar;
    // The season the wall clock is in for event (the current year without a wall clock).
    static int CurrentSeason(SeasonalEvent event);
    // The event of an event game's flags, first set in the order Thanksgiving, Halloween,
    // Christmas, Spring; none for a map game.
    static std::optional<SeasonalEvent> FromFlags(bool thanksgiving, bool halloween, bool christmas,
                                                  bool spring);

    // One event point for event in season (a daubed event item).
    static void AddPoint(SeasonalEvent event, int season);
    // The points event has collected in season; points of another event or season read 0.
    static int Points(SeasonalEvent event, int season);
    // Whether event's reward for season was claimed (an ended key from an older build: always).
    static bool Ended(SeasonalEvent event, int season);
    // The reward popup shows: the goal reached and the reward not yet claimed.
    static bool RewardDue(SeasonalEvent event, int season);
    // The reward: coins, gems and boosters (20 uncommon, 5 instant-win, 5 triple-daub).
    static constexpr int kRewardCoins = 30000, kRewardGems = 30, kRewardBoosters = 30;
    // Pays the event's reward once: only when due. Writes the ended key, pays, deletes the points.
    static bool ClaimReward(SeasonalEvent event, int season);
    // The event's entry button on the map shows: its window is open, its reward for this season
    // not claimed, and for Christmas the player has at least 100 bingos.
    static bool EntryShown(const EventCalendar& calendar, SeasonalEvent event, int64_t now);
    static constexpr int kChristmasBingos = 100;
    // The first entry from the map writes the started key.
    static void MarkStarted(SeasonalEvent event);

    // The event the event scene plays: the one last entered from the map.
    static std::optional<SeasonalEvent> sceneEvent;
    // sceneEvent, else (a start straight into the event scene) the first event open now, else
    // Halloween.
    static SeasonalEvent SceneEvent();

  private:
    static std::string Owner(SeasonalEvent event, int season);
};

}  // namespace dab
