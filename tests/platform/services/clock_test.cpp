/*
 * Pins down the manual clock's arithmetic, the system clock's local offset, and the reading and
 * writing of ISO 8601 times. Most cases are measured from one fixed instant, 06:00 UTC on a
 * December day, so expected values can be worked out by hand. The text tests run tables of
 * accepted and refused forms, then send instants through the writer and back through the parser.
 */
#include "platform/services/clock.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace zb {
namespace {

using namespace std::chrono;

// The cast to the clock's own tick is needed because system_clock may be coarser than nanoseconds,
// and that conversion is not implicit.
TimePoint utc(year_month_day date, nanoseconds sinceMidnight = {}) {
    return TimePoint{sys_days{date}} + duration_cast<TimePoint::duration>(sinceMidnight);
}

const TimePoint kStart = utc(2026y / December / 23, 6h);

TEST(ManualClock, LocalTimeIsUtcPlusOffset) {
    // UTC stays at 06:00 while local time reads 07:30; with the later offset of -300 minutes it
    // reads 01:00.
    ManualClock clock(kStart, minutes{90});
    EXPECT_EQ(clock.utcNow(), kStart);
    EXPECT_EQ(clock.localNow(), kStart + 90min);
    clock.setLocalOffset(minutes{-300});
    EXPECT_EQ(clock.localNow(), kStart - 5h);
}

TEST(ManualClock, AdvanceTakesFractionsOfSecondsAndHours) {
    ManualClock clock(kStart);
    ASSERT_TRUE(clock.advance(duration<double, std::ratio<3600>>(2.5)));
    EXPECT_EQ(clock.utcNow(), kStart + 9000s);
    ASSERT_TRUE(clock.advance(duration<double>(0.25)));
    EXPECT_EQ(clock.utcNow(), kStart + 9000s + 250ms);
    // A negative step goes back. 0.25 and 9000.25 are exact in binary, so the clock must land
    // precisely on the start.
    ASSERT_TRUE(clock.advance(duration<double>(-9000.25)));
    EXPECT_EQ(clock.utcNow(), kStart);
}

// Truncating each 1/60 s frame to whole ticks would lose 3.5 ms a day of frames.
TEST(ManualClock, FramesOfADayDoNotDrift) {
    ManualClock clock(kStart);
    // This makes 5,184,000 steps of 16,666,666.67 ns. Dropping the 0.67 each time would add up to
    // about 3.5 ms, far over the 1000 ns allowed below, so the clock has to carry the fraction
    // from step to step.
    for (int frame = 0; frame < 60 * 60 * 60 * 24; ++frame)
        clock.advance(duration<double>(1.0 / 60));
    const auto error = clock.utcNow() - (kStart + 24h);
    EXPECT_LE(std::abs(duration_cast<nanoseconds>(error).count()), 1000);
}

TEST(ManualClock, RefusesStepsThatAreNotNumbersOrOutOfRange) {
    ManualClock clock(kStart);
    EXPECT_FALSE(clock.advance(duration<double>(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE(clock.advance(duration<double>(std::numeric_limits<double>::infinity())));
    // Finite, but far beyond the roughly 9.2e9 seconds that 64-bit nanoseconds can hold.
    EXPECT_FALSE(clock.advance(duration<double>(1e30)));
    EXPECT_FALSE(clock.advance(duration<double>(-1e30)));
    // A refused step must leave the time untouched.
    EXPECT_EQ(clock.utcNow(), kStart);
}

TEST(ManualClock, SetMovesToTheInstant) {
    ManualClock clock(kStart, minutes{60});
    clock.advance(duration<double>(0.5));
    const TimePoint later = kStart + 48h;
    clock.set(later);
    EXPECT_EQ(clock.utcNow(), later);
    // Setting the time replaces the instant but keeps the local offset.
    EXPECT_EQ(clock.localNow(), later + 1h);
}

TEST(SystemClock, LocalOffsetFollowsTheTimeZone) {
    const char* old = std::getenv("TZ");
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "ZBT-3", 1);  // POSIX spelling of UTC+3
    tzset();
    SystemClock clock;
    const auto offset = clock.localNow() - clock.utcNow();
    // The zone belongs to the whole process, so it is put back before the checks. A variable that
    // was unset is removed again rather than set to an empty string.
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // The two readings were taken one after the other, so the three hours can be off by the time
    // between them.
    EXPECT_NEAR(duration<double>(offset).count(), 3 * 3600.0, 1.0);
    EXPECT_NEAR(duration<double>(clock.utcNow() - system_clock::now()).count(), 0.0, 1.0);
}

struct IsoCase {
    const char* text;
    std::optional<TimePoint> expected;
};

TEST(ParseIso8601, AcceptedForms) {
    // A time without a zone counts as UTC, and an offset is subtracted: 07:00+01:00 and
    // 01:30-04:30 both give 06:00 UTC. Fraction digits past the ninth are cut, not rounded.
    const IsoCase cases[] = {
        {"2026-12-23T06:00:00Z", kStart},
        {"2026-12-23t06:00:00z", kStart},
        {"2026-12-23 06:00:00Z", kStart},
        {"2026-12-23T06:00:00", kStart},
        {"2026-12-23T06:00Z", kStart},
        {"2026-12-23T06:00:00.5Z", kStart + 500ms},
        {"2026-12-23T06:00:00,25Z", kStart + 250ms},
        {"2026-12-23T06:00:00.123456789999Z", kStart + 123456789ns},
        {"2026-12-23T07:00:00+01:00", kStart},
        {"2026-12-23T01:30:00-04:30", kStart},
        {"2026-12-23T07:00:00+0100", kStart},
        {"2026-12-23T08:00:00+02", kStart},
        {"2026-12-23", utc(2026y / December / 23)},
        {"2024-02-29", utc(2024y / February / 29)},
        {"1969-12-31T23:59:59Z", TimePoint{} - 1s},
    };
    for (const IsoCase& c : cases) EXPECT_EQ(parseIso8601(c.text), c.expected) << c.text;
}

TEST(ParseIso8601, Rejects) {
    // Dates are checked against the calendar, so February 29 fails in 2025 though it passes in
    // 2024. The last two dates would still fit 64-bit nanoseconds, which run from September 1677
    // to April 2262; the parser keeps a margin at both ends.
    const char* cases[] = {
        "",
        " 2026-12-23",
        "2026-12-23 ",
        "26-12-23",
        "2026-1-23",
        "2026/12/23",
        "2026-13-01",
        "2026-00-10",
        "2026-02-30",
        "2025-02-29",
        "2026-12-32",
        "2026-12-23T",
        "2026-12-23T6:00:00Z",
        "2026-12-23T24:00:00Z",
        "2026-12-23T06:60:00Z",
        "2026-12-23T06:00:60Z",
        "2026-12-23T06:00:00.Z",
        "2026-12-23T06:00:00+25:00",
        "2026-12-23T06:00:00+01:60",
        "2026-12-23T06:00:00+1",
        "2026-12-23T06:00:00Zjunk",
        "2026-12-23T06:00:00 PM",
        "3000-01-01",  // past what the clock holds
        "2262-01-01T00:00:00Z",  // the reminder two days on would pass the clock's end
        "1678-01-01",
    };
    for (const char* c : cases) EXPECT_EQ(parseIso8601(c), std::nullopt) << c;
}

TEST(Iso8601, WritesWhatParseReads) {
    EXPECT_EQ(iso8601(kStart), "2026-12-23T06:00:00Z");
    // Passing false leaves off the Z, and trailing zeros of the fraction are dropped.
    EXPECT_EQ(iso8601(kStart + 250ms, false), "2026-12-23T06:00:00.25");
    EXPECT_EQ(iso8601(TimePoint{} - 1s), "1969-12-31T23:59:59Z");
    // One nanosecond before the epoch is the hard case: seconds must round down, giving
    // 23:59:59.999999999 on the day before.
    for (const TimePoint t : {kStart, kStart + 1ns, kStart + 123456789ns, TimePoint{} - 1ns})
        EXPECT_EQ(parseIso8601(iso8601(t)), t) << iso8601(t);
}

}  // namespace
}  // namespace zb
