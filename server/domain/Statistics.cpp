// Statistic rules: "All Time Bingos" keeps the last value, "Daily Bingos" sums the day's
// increments (and the week's, for the prizes), "Weekly Bingo" holds the prize marker that
// players may only clear.
#include "domain/Statistics.h"

#include <algorithm>
#include <memory>

#include "domain/Clock.h"
#include "domain/Errors.h"

namespace dab::server {
namespace {

std::int64_t HoursBetween(std::int64_t from, std::int64_t to) { return to > from ? (to - from) / 3600 : 0; }

// A token bucket kept in one time stamp: the moment it was (or would have been) empty. It
// holds a token for every kSecondsPerBingo since then, at most `burst`; none stored is full.
struct Allowance {
    std::int64_t burst;
    std::int64_t emptyAt;

    Allowance(std::int64_t burst, const std::optional<StatRow>& row, std::int64_t now)
        : burst(burst), emptyAt(row ? row->updatedAt : now - burst * kSecondsPerBingo) {}

    std::int64_t Tokens(std::int64_t now) const {
        return std::clamp<std::int64_t>((now - emptyAt) / kSecondsPerBingo, 0, burst);
    }
    // The stamp after `spent` tokens are taken at `now`.
    std::int64_t Spend(std::int64_t spent, std::int64_t now) const {
        return std::max(emptyAt, now - burst * kSecondsPerBingo) + spent * kSecondsPerBingo;
    }
};

// The client sends its total. Growth past the allowance is cut to it rather than refused: a
// refused total would stay refused (the client never sends less), while a cut one catches up
// with later totals as the bucket refills.
StatChange AllTime(std::int64_t value, std::int64_t now) {
    return {kAllTimeBingos, 0, [value, now](const std::optional<StatRow>& current) -> std::optional<StatRow> {
                Allowance allowance(kAllTimeBurst, current, now);
                std::int64_t stored = current ? current->value : 0;
                if (current && value <= stored) return StatRow{value, current->updatedAt};
                std::int64_t growth = std::min(value - stored, allowance.Tokens(now));
                return StatRow{stored + growth, allowance.Spend(growth, now)};
            }};
}

// The day's sum takes each increment as far as the account's bucket allows, and can hold no
// more than a player could win since midnight. `granted` passes what was taken on to the
// week's sum, computed next in the same transaction.
StatChange DaySum(std::int64_t increment, std::int64_t now, const std::shared_ptr<std::int64_t>& granted) {
    std::int64_t day = DayOf(now);
    std::int64_t earnable = kMaxBingosPerGame + kMaxBingosPerHour * HoursBetween(day * kSecondsPerDay, now);
    return {
        kDailyBingos, day,
        [increment, now, earnable, granted](const std::optional<StatRow>& current) -> std::optional<StatRow> {
            Allowance allowance(kDailyBurst, current, now);
            *granted = std::min(increment, allowance.Tokens(now));
            std::int64_t sum = (current ? current->value : 0) + *granted;
            if ((current ? current->value : 0) + increment > earnable) return std::nullopt;
            return StatRow{sum, allowance.Spend(*granted, now)};
        }};
}

StatChange WeekSum(std::int64_t now, const std::shared_ptr<std::int64_t>& granted) {
    return {kWeekBingos, WeekOf(now),
            [now, granted](const std::optional<StatRow>& current) -> std::optional<StatRow> {
                return StatRow{(current ? current->value : 0) + *granted, now};
            }};
}

StatChange ClearMarker(std::int64_t now) {
    return {kWeeklyBingo, 0, [now](const std::optional<StatRow>&) -> std::optional<StatRow> {
                return StatRow{0, now};
            }};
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
        auto granted = std::make_shared<std::int64_t>(0);
        return {DaySum(value, now, granted), WeekSum(now, granted)};
    }
    if (value != 0) throw ApiError(ErrorKind::InvalidParams, "\"Weekly Bingo\" can only be cleared to 0");
    return {ClearMarker(now)};
}

}  // namespace dab::server
