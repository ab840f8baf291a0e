// The service's time in Unix seconds. A settable clock exists only for the test mode, where
// it lets tests cross day and week boundaries.
#pragma once

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>

namespace dab::server {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t Now() const = 0;
};

class SystemClock final : public Clock {
  public:
    std::int64_t Now() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

// The test mode's clock: the system clock until a test sets it, then that moment, standing still
// until the next set, so a test at 23:59:59 reads the same day however long it takes.
class SettableClock final : public Clock {
  public:
    std::int64_t Now() const override {
        const std::int64_t set = set_.load();
        return set == kUnset ? system_.Now() : set;
    }
    void Set(std::int64_t unixSeconds) { set_ = unixSeconds; }

  private:
    static constexpr std::int64_t kUnset = INT64_MIN;
    SystemClock system_;
    std::atomic<std::int64_t> set_{kUnset};
};

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 (UTC), which was a Thursday.
constexpr std::int64_t DayOf(std::int64_t unixSeconds) {
    return unixSeconds >= 0 ? unixSeconds / kSecondsPerDay
                            : (unixSeconds - kSecondsPerDay + 1) / kSecondsPerDay;
}

// Weeks starting on Monday 00:00 UTC; week 0 began on Monday 1969-12-29.
constexpr std::int64_t WeekOf(std::int64_t unixSeconds) {
    std::int64_t days = DayOf(unixSeconds) + 3;
    return days >= 0 ? days / 7 : (days - 6) / 7;
}

}  // namespace dab::server
