// The three bingo statistics: how each takes a sent value, its period, and the limits on how
// fast it may grow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/Storage.h"

namespace dab::server {

inline const std::string kAllTimeBingos = "All Time Bingos";
inline const std::string kDailyBingos = "Daily Bingos";
inline const std::string kWeeklyBingo = "Weekly Bingo";
// The week's sum of daily increments, ranked at the weekly reset; never listed.
inline const std::string kWeekBingos = "Week Bingos";

// Four cards at most, a game of at least 30 s: 8 bingos a minute; no day can pay more.
constexpr std::int64_t kMaxBingosPerHour = 480;
constexpr std::int64_t kMaxBingosPerGame = 4;
// What steady play earns: a game takes about a minute and pays at most four bingos. The
// growth of both counted statistics is a token bucket per account refilled at this rate.
constexpr std::int64_t kSecondsPerBingo = 15;
// The buckets' size: what "All Time Bingos" may gain at once (play offline, or before the
// account existed: a new account starts from zero with a full bucket), and what a day's
// increments may add at once.
constexpr std::int64_t kAllTimeBurst = 1000;
constexpr std::int64_t kDailyBurst = 16;

// The marker values written at the weekly reset, by rank.
std::vector<std::int64_t> WeeklyPrizeMarkers();

// True for the statistics players may read and send.
bool IsKnownStatistic(const std::string& name);
// The period under which a statistic's current values are kept at `now`.
std::int64_t CurrentPeriod(const std::string& name, std::int64_t now);

// The storage changes for one sent value; throws ApiError(InvalidParams) for a value no game
// could send. A change that refuses inside the transaction refuses the value as too fast.
std::vector<StatChange> ChangesFor(const std::string& name, std::int64_t value, std::int64_t now);

}  // namespace dab::server
