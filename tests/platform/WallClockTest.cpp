// The wall clock: ISO times in and out, calendar arithmetic, and the virtual twin that moves
// with the game's clock.
#include <gtest/gtest.h>

#include "platform/FrameLoop.h"
#include "platform/UrlOpener.h"
#include "platform/WallClock.h"

namespace dab {
namespace {

// The expected pair is the instant in UTC seconds and the zone as written: 12:00 at +02:00 and
// 04:30 at -05:30 are both 10:00 UTC, with offsets of 7200 and -19800 seconds.
TEST(WallClock, ParsesIsoTimesWithZoneAndRefusesBadOnes) {
    const struct {
        const char* text;
        std::optional<ZonedTime> expected;
    } cases[] = {
        {"2026-12-23T10:00:00Z", ZonedTime{1798020000, 0}},
        {"2026-12-23 10:00:00Z", ZonedTime{1798020000, 0}},
        {"2026-12-23T12:00:00+02:00", ZonedTime{1798020000, 7200}},
        {"2026-12-23T04:30:00-05:30", ZonedTime{1798020000, -19800}},
        {"1970-01-01T00:00:00Z", ZonedTime{0, 0}},
        {"2024-02-29T00:00:00Z", ZonedTime{1709164800, 0}},
        {"2026-02-29T00:00:00Z", std::nullopt},  // not a leap year
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-12-23T24:00:00Z", std::nullopt},
        {"2026-12-23T10:00:00", std::nullopt},  // no zone
        {"2026-12-23T10:00:00+2", std::nullopt},
        {"tomorrow", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseIsoTime(c.text);
        // ASSERT ends the test when only one side has a value, so past the next line both can be
        // dereferenced.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (!parsed) continue;
        EXPECT_EQ(parsed->utc, c.expected->utc) << c.text;
        EXPECT_EQ(parsed->offsetSeconds, c.expected->offsetSeconds) << c.text;
        // And back: the same text, with T and the zone as written.
        if (std::string(c.text).find(' ') == std::string::npos) {
            EXPECT_EQ(FormatIsoTime(*parsed), c.text);
        }
    }
}

TEST(WallClock, CivilDatesRoundTripAcrossCenturiesAndBeforeTheEpoch) {
    // The values sit at edges: the last second of 30 December 1969, the epoch, the leap day 29
    // February 2000, and the last second of 2099.
    for (int64_t s :
         {int64_t{-86401}, int64_t{0}, int64_t{951782400}, int64_t{1798020000}, int64_t{4102444799}}) {
        const CivilTime t = CivilFromSeconds(s);
        EXPECT_EQ(SecondsFromCivil(t.year, t.month, t.day, t.hour, t.minute, t.second), s) << s;
    }
    const CivilTime christmasEve = CivilFromSeconds(1798020000);
    EXPECT_EQ(christmasEve, (CivilTime{2026, 12, 23, 10, 0, 0, 3}));  // a Wednesday
    // One second before the epoch must round down into 1969, not towards zero. The last field is
    // the weekday, where 3 is Wednesday.
    EXPECT_EQ(CivilFromSeconds(-1), (CivilTime{1969, 12, 31, 23, 59, 59, 3}));
}

TEST(WallClock, TheVirtualTwinMovesWithTheLoopAndKeepsItsOffset) {
    TaskQueue queue;
    FrameLoop loop(queue);
    // The clock reads the loop through this reference, so the loop is declared first and outlives
    // it.
    const VirtualWallClock clock(*ParseIsoTime("2026-12-31T23:59:00+01:00"),
                                 [&] { return loop.UnscaledTime(); });
    EXPECT_EQ(FormatIsoTime(clock.Now()), "2026-12-31T23:59:00+01:00");
    loop.Advance(59.5);  // no scene: the clock jumps
    // 23:59:00 plus 59.5 seconds is 23:59:59.5; the fraction is cut off, not rounded up to the
    // next minute.
    EXPECT_EQ(clock.LocalCivil().second, 59);
    loop.Advance(1);
    EXPECT_EQ(FormatIsoTime(clock.Now()), "2027-01-01T00:00:00+01:00");
    EXPECT_EQ(clock.LocalCivil().year, 2027);
    // Midnight at +01:00 is 23:00 on 31 December in UTC.
    EXPECT_EQ(CivilFromSeconds(clock.UtcNow()).year, 2026);  // still the old year in UTC
}

TEST(UrlOpener, OpensOnlyWebAndMailAddresses) {
    RecordingUrlOpener urls;
    for (const char* good : {"https://dabbleton.example/privacy", "http://127.0.0.1:8080/terms",
                             "mailto:support@dabbleton.example?subject=Hello"})
        EXPECT_TRUE(urls.Open(good)) << good;
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "ssh://host",
                            "https://a\nb", "--help", ""})
        EXPECT_FALSE(urls.Open(bad)) << bad;
    // A refused address leaves no entry; the accepted ones are listed in the order they were
    // opened.
    EXPECT_EQ(urls.Opened(),
              (std::vector<std::string>{"https://dabbleton.example/privacy", "http://127.0.0.1:8080/terms",
                                        "mailto:support@dabbleton.example?subject=Hello"}));
}

}  // namespace
}  // namespace dab
