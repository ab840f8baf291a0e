/*
 * Decides which seasonal event is open, keeps the player's points for it and pays its reward once
 * a season. Yearly day windows are turned into dated occurrences, and the year an occurrence opens
 * in is its season, which ties points and ended marks to one run of the event. The calendar and
 * the scene's chosen event are static state shared by all callers; points and marks live in the
 * preferences. Points come in through AddPoint, RewardDue compares them with the goal, and
 * ClaimReward marks the season ended, pays and clears them.
 */
#include "progression/SeasonalEvents.h"

#include <cstdio>

#include "platform/DataFile.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"
#include "platform/WallClock.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr int64_t kDay = 86400;
// Indexed by the value of SeasonalEvent, like the calendar's windows and the key tables below, so
// all must keep the same order. The names are also the data file's fields and part of the stored
// points owner.
constexpr std::array<const char*, kSeasonalEvents> kNames = {"Thanksgiving", "Halloween", "Spring",
                                                             "Christmas", "Easter"};

int64_t Midnight(int year, MonthDay md) { return SecondsFromCivil(year, md.month, md.day); }

bool Before(MonthDay a, MonthDay b) { return a.month < b.month || (a.month == b.month && a.day < b.day); }

// The occurrence that opens in year.
Occurrence InYear(const EventWindow& w, int year) {
    // A closing day earlier in the year than the opening day means the window runs over the new
    // year: 12-20 to 01-05 opening in 2024 closes on 5 January 2025 and belongs to season 2024.
    const int closeYear = Before(w.hiddenFrom, w.shownFrom) ? year + 1 : year;
    return {year, Midnight(year, w.shownFrom), Midnight(closeYear, w.hiddenFrom)};
}

// "MM-DD" of a real day (29 February is refused: it would skip three years in four).
std::optional<MonthDay> ParseMonthDay(const std::string& text) {
    int month = 0, day = 0;
    char tail = 0;
    // The %c must find nothing to read: "1-123" has five characters too, but its leftover 3 makes
    // the count 3 and it is refused.
    if (text.size() != 5 || std::sscanf(text.c_str(), "%2d-%2d%c", &month, &day, &tail) != 2)
        return std::nullopt;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return std::nullopt;
    return MonthDay{month, day};
}

}  // namespace

const char* EventName(SeasonalEvent event) { return kNames[static_cast<int>(event)]; }

// Gives a whole calendar or the first error, named by file, event and field. It does not touch
// SeasonalEvents::calendar, so a failed load leaves the current one in use.
Result<EventCalendar> LoadEventCalendar(const std::filesystem::path& file) {
    using Loaded = Result<EventCalendar>;
    const Result<DataValue> parsed = ReadDataFile(file.string());
    if (!parsed.ok()) return Loaded::Failed(parsed.error);
    if (!parsed.value.As<DataValue::Object>())
        return Loaded::Failed(file.string() + ": expected an object of events, found " +
                              std::string(parsed.value.KindName()));
    EventCalendar calendar;
    for (int i = 0; i < kSeasonalEvents; ++i) {
        const std::string where = file.string() + ": event \"" + kNames[i] + "\"";
        const DataValue* entry = parsed.value.Find(kNames[i]);
        if (!entry || !entry->As<DataValue::Object>())
            return Loaded::Failed(where + ": missing, or not an object");
        for (const auto& [field, into] : {std::pair{"shownFrom", &calendar.windows[i].shownFrom},
                                          std::pair{"hiddenFrom", &calendar.windows[i].hiddenFrom}}) {
            const DataValue* value = entry->Find(field);
            const std::string* text = value ? value->As<std::string>() : nullptr;
            const auto md = text ? ParseMonthDay(*text) : std::nullopt;
            if (!md) return Loaded::Failed(where + ": field \"" + field + "\": expected a day as \"MM-DD\"");
            *into = *md;
        }
        const EventWindow& w = calendar.windows[i];
        // Equal days would make an occurrence close at the moment it opens, so it could never be
        // open.
        if (w.shownFrom.month == w.hiddenFrom.month && w.shownFrom.day == w.hiddenFrom.day)
            return Loaded::Failed(where + ": field \"hiddenFrom\": the window is empty");
    }
    return calendar;
}

// A moment less than a minute ahead counts as come. This agrees with CountdownText, which drops
// seconds: at 59 seconds left it would read all zeros, and the window is already closed.
bool HasCome(int64_t now, int64_t moment) { return moment - now < 60; }

std::optional<Occurrence> OpenOccurrence(const EventWindow& window, int64_t now) {
    const int year = CivilFromSeconds(now).year;
    // A window over the new year may have opened last year.
    for (int y : {year - 1, year, year + 1}) {
        const Occurrence o = InYear(window, y);
        if (HasCome(now, o.opens) && !HasCome(now, o.closes)) return o;
    }
    return std::nullopt;
}

// The year of the latest opening, whether or not the window is still open: for one that opens on
// 12-20, March 2025 is still season 2024.
int SeasonOf(const EventWindow& window, int64_t now) {
    const int year = CivilFromSeconds(now).year;
    return HasCome(now, Midnight(year, window.shownFrom)) ? year : year - 1;
}

// Whole minutes, rounded down, and a negative time shows as zero: 93784 seconds give "01D 02H
// 03M", with 4 seconds dropped.
std::string CountdownText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%02lldD %02lldH %02lldM", static_cast<long long>(seconds / kDay),
                  static_cast<long long>(seconds % kDay / 3600), static_cast<long long>(seconds % 3600 / 60));
    return text;
}

std::optional<int64_t> TimeLeft(const EventCalendar& calendar, SeasonalEvent event, int64_t now) {
    const auto open = OpenOccurrence(calendar.windows[static_cast<int>(event)], now);
    if (!open) return std::nullopt;
    // At least 60, since an occurrence with less left no longer counts as open.
    return open->closes - now;
}

EventCalendar SeasonalEvents::calendar = [] {
    // The shipped calendar, until the data file's is set.
    EventCalendar c;
    // In the order of kNames. The second day is the first hidden one, so Halloween is last shown
    // on 2 November.
    c.windows = {EventWindow{{11, 5}, {11, 26}}, EventWindow{{10, 13}, {11, 3}}, EventWindow{{2, 16}, {3, 9}},
                 EventWindow{{12, 20}, {12, 30}}, EventWindow{{3, 28}, {4, 27}}};
    return c;
}();
const ProcessWide kEventCalendar(SeasonalEvents::calendar);
std::optional<SeasonalEvent> SeasonalEvents::sceneEvent;
const ProcessWide kSceneEvent(SeasonalEvents::sceneEvent);

// An event set for the scene wins over the clock. Otherwise the first open window in this order
// counts, which matters only if windows overlap; Easter is not tried, and Halloween stands in when
// none is open or there is no clock.
SeasonalEvent SeasonalEvents::SceneEvent() {
    if (sceneEvent) return *sceneEvent;
    if (const WallClock* clock = Platform().wallClock)
        for (SeasonalEvent event : {SeasonalEvent::Thanksgiving, SeasonalEvent::Halloween,
                                    SeasonalEvent::Spring, SeasonalEvent::Christmas})
            if (TimeLeft(calendar, event, clock->LocalNow())) return event;
    return SeasonalEvent::Halloween;
}

int SeasonalEvents::CurrentSeason(SeasonalEvent event) {
    const WallClock* clock = Platform().wallClock;
    if (!clock) return 0;
    return SeasonOf(calendar.windows[static_cast<int>(event)], clock->LocalNow());
}

// The first set flag wins in the order tested. Christmas comes before spring in the parameters,
// unlike in kNames, and a swapped pair of bools would still compile.
std::optional<SeasonalEvent> SeasonalEvents::FromFlags(bool thanksgiving, bool halloween, bool christmas,
                                                       bool spring) {
    if (thanksgiving) return SeasonalEvent::Thanksgiving;
    if (halloween) return SeasonalEvent::Halloween;
    if (christmas) return SeasonalEvent::Christmas;
    if (spring) return SeasonalEvent::Spring;
    return std::nullopt;
}

// These strings name saved preferences: a changed spelling would lose the marks players already
// have.
const char* SeasonalEvents::StartedKey(SeasonalEvent event) {
    static constexpr std::array<const char*, kSeasonalEvents> kKeys = {
        "ThanksgivingEventStarted2023", "HalloweenEventStarted", "SpringEventStarted",
        "ChristmasEventStarted", "EasterEventStarted"};
    return kKeys[static_cast<int>(event)];
}

const char* SeasonalEvents::EndedKey(SeasonalEvent event) {
    static constexpr std::array<const char*, kSeasonalEvents> kKeys = {
        "ThanksgivingEventEnded2023", "HalloweenEventEnded", "SpringEventEnded", "ChristmasEventEnded",
        "EasterEventEnded"};
    return kKeys[static_cast<int>(event)];
}

int SeasonalEvents::Goal(SeasonalEvent event) {
    switch (event) {
        case SeasonalEvent::Thanksgiving:
            return GameConstan::eventThanksgivingGoal;
        case SeasonalEvent::Halloween:
            return GameConstan::eventHalloweenGoal;
        case SeasonalEvent::Spring:
            return GameConstan::eventSpringGoal;
        case SeasonalEvent::Christmas:
            return GameConstan::eventChristmasGoal;
        case SeasonalEvent::Easter:
            break;
    }
    // Easter has no goal of its own and takes spring's; RewardDue refuses it before asking.
    return GameConstan::eventSpringGoal;
}

std::string SeasonalEvents::Owner(SeasonalEvent event, int season) {
    return std::string(EventName(event)) + std::to_string(season);
}

// All events share one points counter, and the owner key, such as "Halloween2024", says whose it
// is. A point for another event or season drops the old count and starts at 1. Points stored
// without an owner are kept and taken over.
void SeasonalEvents::AddPoint(SeasonalEvent event, int season) {
    Prefs& prefs = *Platform().prefs;
    const std::string owner = Owner(event, season);
    if (prefs.HasKey(kPointsOwnerKey) && prefs.GetString(kPointsOwnerKey) != owner)
        prefs.DeleteKey(kPointsKey);
    prefs.SetString(kPointsOwnerKey, owner);
    prefs.SetInt(kPointsKey, prefs.GetInt(kPointsKey) + 1);
}

// Only reads: points of another owner give 0 but stay stored until AddPoint replaces them. Points
// without an owner count for whichever event asks.
int SeasonalEvents::Points(SeasonalEvent event, int season) {
    const Prefs& prefs = *Platform().prefs;
    if (prefs.HasKey(kPointsOwnerKey) && prefs.GetString(kPointsOwnerKey) != Owner(event, season)) return 0;
    return prefs.GetInt(kPointsKey);
}

bool SeasonalEvents::Ended(SeasonalEvent event, int season) {
    const Prefs& prefs = *Platform().prefs;
    if (!prefs.HasKey(EndedKey(event))) return false;
    const std::string seasonKey = EndedSeasonKey(event);
    // An ended mark without a stored season holds for every season. With one it holds for that
    // season alone, so the event can be played again the next year.
    return !prefs.HasKey(seasonKey) || prefs.GetInt(seasonKey) == season;
}

bool SeasonalEvents::RewardDue(SeasonalEvent event, int season) {
    return event != SeasonalEvent::Easter && !Ended(event, season) && Points(event, season) >= Goal(event);
}

bool SeasonalEvents::ClaimReward(SeasonalEvent event, int season) {
    if (!RewardDue(event, season)) return false;
    Prefs& prefs = *Platform().prefs;
    // The mark makes a second claim fail at RewardDue, even if new points are collected in the
    // same season.
    prefs.SetInt(EndedKey(event), 1);
    prefs.SetInt(EndedSeasonKey(event), season);
    GameConstan::AddCoin(kRewardCoins);
    GameConstan::AddGem(kRewardGems);
    GameConstan::AddBoosterNr(kRewardBoosters);
    GameConstan::AddBoostersUncommon(20);
    GameConstan::AddBoosterInstantWin(5);
    GameConstan::AddBoosterTripleDaub(5);
    prefs.DeleteKey(kPointsKey);
    prefs.DeleteKey(kPointsOwnerKey);
    return true;
}

bool SeasonalEvents::EntryShown(const EventCalendar& calendar, SeasonalEvent event, int64_t now) {
    if (event == SeasonalEvent::Easter) return false;
    const EventWindow& window = calendar.windows[static_cast<int>(event)];
    const auto open = OpenOccurrence(window, now);
    // Uses the season of the open occurrence itself, so a window over the new year keeps its ended
    // mark after 1 January.
    if (!open || Ended(event, open->season)) return false;
    return event != SeasonalEvent::Christmas || Platform().prefs->GetInt("TotalBingos") >= kChristmasBingos;
}

void SeasonalEvents::MarkStarted(SeasonalEvent event) {
    Prefs& prefs = *Platform().prefs;
    // Written once; a mark already there keeps its value.
    if (!prefs.HasKey(StartedKey(event))) prefs.SetInt(StartedKey(event), 1);
}

}  // namespace dab
