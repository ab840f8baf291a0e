// Dates and times of day: UTC now plus the local offset. Game code reads dates only through
// this; the window reads the OS clock, headless runs start at --now and move with the virtual
// clock, so date rules (days, weeks, timed rewards) replay exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dab {

// A calendar date and time of day, proleptic Gregorian, no time zone of its own.
struct CivilTime {
    int year = 1970, month = 1, day = 1;  // month 1-12, day 1-31
    int hour = 0, minute = 0, second = 0;
    int weekday = 4;  // 0 Sunday .. 6 Saturday
    bool operator==(const CivilTime&) const = default;
};

// Seconds since 1970-01-01T00:00:00 (of whatever zone the seconds are counted in).
CivilTime CivilFromSeconds(int64_t seconds);
int64_t SecondsFromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// A moment with the local offset it was written in.
struct ZonedTime {
    int64_t utc = 0;        // seconds since the epoch, UTC
    int offsetSeconds = 0;  // local time = utc + offsetSeconds
};

// "2026-12-23T10:00:00Z" or "2026-12-23T12:00:00+02:00" (a space may replace the T); nothing
// when the text is not such a time or names a date that does not exist.
std::optional<ZonedTime> ParseIsoTime(std::string_view text);
// "2026-12-23T10:00:00Z" for offset 0, "2026-12-23T12:00:00+02:00" otherwise.
std::string FormatIsoTime(ZonedTime time);

class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual int64_t UtcNow() const = 0;          // seconds since the epoch
    virtual int LocalOffsetSeconds() const = 0;  // east of UTC positive

    int64_t LocalNow() const { return UtcNow() + LocalOffsetSeconds(); }
    CivilTime LocalCivil() const { return CivilFromSeconds(LocalNow()); }
    ZonedTime Now() const { return {UtcNow(), LocalOffsetSeconds()}; }
};

// The OS clock and time zone.
class SystemWallClock : public WallClock {
  public:
    int64_t UtcNow() const override;
    int LocalOffsetSeconds() const override;
};

// Starts at a given moment and moves with elapsed(), the seconds the game has run (the frame
// loop's unscaled time), so a virtual clock carries the date with it.
class VirtualWallClock : public WallClock {
  public:
    VirtualWallClock(ZonedTime start, std::function<double()> elapsed)
        : start_(start), elapsed_(std::move(elapsed)) {}
    int64_t UtcNow() const override;
    int LocalOffsetSeconds() const override { return start_.offsetSeconds; }

  private:
    ZonedTime start_;
    std::function<double()> elapsed_;
};

}  // namespace dab
