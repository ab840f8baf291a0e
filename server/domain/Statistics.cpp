// Statistic rules: "All Time Bingos" keeps the last value, "Daily Bingos" sums the day's
// increments (and the week's, for the prizes), "Weekly Bingo" holds the prize marker that
// players may only clear.
#include "domain/Statistics.h"

#include "domain/Clock.h"
#include "domain/Errors.h"

namespace dab::server {
namespace {

std::int64_t HoursBetween(std::int64_t from, std::int64_t to) { return to > from ? (to - from) / 3600 : 0; }

StatChange AllTime(std::int64_t value, std::int64_t now) {
    return {kAllTimeBingos, 0,
            [value, now](const std::optional<StatRow>& current) -> std::optional<std::int64_t> {
                if (!current) return value <= kMaxFirstAllTime ? std::optional(value) : std::nullopt;
                std::int64_t allowed =
                    kAllTimeCatchUp + kMaxBingosPerHour * HoursBetween(current->updatedAt, now);
                if (value - current->value > allowed) return std::nullopt;
                return value;
            }};
}

// The day's sum can hold no more than a player could win since midnight.
StatChange DaySum(std::int64_t increment, std::int64_t now) {
    std::int64_t day = DayOf(now);
    std::int64_t earnable = kMaxBingosPerGame + kMaxBingosPerHour * HoursBetween(day * kSecondsPerDay, now);
    return {kDailyBingos, day,
            [increment, earnable](const std::optional<StatRow>& current) -> std::optional<std::int64_t> {
                std::int64_t sum = (current ? current->value : 0) + increment;
                return sum <= earnable ? std::optional(sum) : std::nullopt;
            }};
}

StatChange WeekSum(std::int64_t increment, std::int64_t now) {
    return {kWeekBingos, WeekOf(now),
            [increment](const std::optional<StatRow>& current) -> std::optional<std::int64_t> {
                return (current ? current->value : 0) + increment;
            }};
}

StatChange ClearMarker() {
    return {kWeeklyBingo, 0, [](const std::optional<StatRow>&) -> std::optional<std::int64_t> { return 0; }};
}

}  // namespace

std::vector<std::int64_t> WeeklyPrizeMarkers() { return {100, 90, 80, 70, 70, 70, 70, 70, 70, 70}; }

bool IsKnownStatistic(const std::string& name) {
    return name == kAllTimeBingos || name == kDailyBingos || name == kWeeklyBingo;
}

std::int64_t CurrentPeriod(const std::string& name, std::int64_t now) {
    if (name == kDailyBingos) return DayOf(now);
    if (name == kWeekBingos) return WeekOf(now);
    return 0;
}

std::vector<StatChange> ChangesFor(const std::string& name, std::int64_t value, std::int64_t now) {
    if (!IsKnownStatistic(name))
        throw ApiError(ErrorKind::InvalidParams, "unknown statistic \"" + name + "\"");
    if (value < 0) throw ApiError(ErrorKind::InvalidParams, "statistic \"" + name + "\" cannot be negative");
    if (name == kAllTimeBingos) return {AllTime(value, now)};
    if (name == kDailyBingos) {
        if (value > kMaxBingosPerGame)
            throw ApiError(ErrorKind::InvalidParams,
                           "\"Daily Bingos\" takes the increment of one game, at most 4");
        return {DaySum(value, now), WeekSum(value, now)};
    }
    if (value != 0) throw ApiError(ErrorKind::InvalidParams, "\"Weekly Bingo\" can only be cleared to 0");
    return {ClearMarker()};
}

}  // namespace dab::server
