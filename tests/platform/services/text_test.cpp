/*
 * Pins down the exact text the formatting helpers produce and what the date parser accepts. Most
 * tests walk a table of inputs and expected results; two others feed seeded random values through
 * a formatter and back, so a failure can be repeated. Dates are built with at(), and the parser is
 * checked both against fixed strings and against invariantDateTime()'s own output. truncToInt() is
 * tested alone and as the step that turns timer seconds into the whole number minutesText() takes.
 */
#include "platform/services/text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>
#include <random>

namespace zb {
namespace {

using namespace std::chrono;

// Minutes are not carried into hours, so 3600 gives "60:00". For a negative value both parts keep
// their sign: -65 / 60 is -1 and -65 % 60 is -5, hence "-1:-05".
TEST(MinutesText, MinutesAndTwoDigitSeconds) {
    const std::pair<int, const char*> cases[] = {
        {125, "2:05"}, {60, "1:00"},    {600, "10:00"},  {0, "0:00"},
        {59, "0:59"},  {3599, "59:59"}, {3600, "60:00"}, {-65, "-1:-05"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(minutesText(seconds), text) << seconds;
}

// Timer texts are built from the float of seconds left: truncated toward zero, then formatted.
TEST(MinutesText, FromTimerSeconds) {
    EXPECT_EQ(minutesText(truncToInt(125.3f)), "2:05");
    EXPECT_EQ(minutesText(truncToInt(60.0f)), "1:00");
    // 75.5 becomes 75, or 1 * 60 + 15. Rounding would show "1:16" here, and below it would turn
    // 59.99 into a full minute.
    EXPECT_EQ(minutesText(truncToInt(75.5f)), "1:15");
    EXPECT_EQ(truncToInt(59.99f), 59);
}

TEST(NumberN0, ThousandsSeparators) {
    // Groups of three are counted from the right and the sign is not a digit, so -999 gets no
    // comma. LLONG_MIN is included because its magnitude does not fit in a long long: negating it
    // first would overflow.
    const std::pair<long long, const char*> cases[] = {
        {12500, "12,500"},
        {-1234, "-1,234"},
        {0, "0"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {LLONG_MAX, "9,223,372,036,854,775,807"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(numberN0(v), text) << v;
}

TEST(FloatText, DefaultTextOfAFloat) {
    const float inf = std::numeric_limits<float>::infinity();
    // The digits are the fewest that still identify the float, so 3.14159265f ends at 3.1415927.
    // Large values are padded with zeros up to nine digits: 123456789.0f needs eight digits and
    // prints as 123456790. From 1e9 upward, and at 0.00001 and below, the exponent form is used,
    // with a sign and at least two exponent digits. The sign of negative zero is kept.
    const std::pair<float, const char*> cases[] = {
        {90.0f, "90"},
        {56.0f, "56"},
        {0.5f, "0.5"},
        {112.0f, "112"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {100.25f, "100.25"},
        {123456.7f, "123456.7"},
        {3.14159265f, "3.1415927"},
        {16777216.0f, "16777216"},
        {1e8f, "100000000"},
        {123456789.0f, "123456790"},
        {1e9f, "1E+09"},
        {1.5e10f, "1.5E+10"},
        {1e20f, "1E+20"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {0.0001f, "0.0001"},
        {0.00012f, "0.00012"},
        {0.00001f, "1E-05"},
        {1.5e-5f, "1.5E-05"},
        {1e-7f, "1E-07"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {-1e-7f, "-1E-07"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(floatText(v), text) << text;
}

TEST(FloatText, ReadsBackAsTheSameFloat) {
    std::mt19937 random(12345);
    for (int i = 0; i < 200000; ++i) {
        // The generator yields 32 random bits, taken as a float's bit pattern, so tiny, huge and
        // negative values all come up. Infinities and NaN are skipped because they have no digits
        // to read back.
        const auto v = std::bit_cast<float>(std::uint32_t(random()));
        if (!std::isfinite(v)) continue;
        const std::string text = floatText(v);
        float back = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        // The whole text has to be consumed; a number followed by leftovers would otherwise pass.
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        // Comparing bits and not values tells -0 from 0, which == treats as equal.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v)) << text;
    }
}

TEST(DoubleText, PlainUpToSeventeenDigits) {
    // Written out for longer than a float: 1e15 is still plain, while 1e17, with eighteen digits,
    // switches to an exponent. The switch for small values lies where it does for floats, between
    // 0.0001 and 0.00001.
    const std::pair<double, const char*> cases[] = {
        {112.0, "112"},
        {0.1, "0.1"},
        {1e15, "1000000000000000"},
        {1e17, "1E+17"},
        {1.5e17, "1.5E+17"},
        {0.0001, "0.0001"},
        {1e-5, "1E-05"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(doubleText(v), text) << text;
}

// Counts from midnight of the given day; hours and minutes convert to seconds without loss, so
// callers can pass sums such as 6h + 5min.
TimePoint at(year_month_day date, seconds sinceMidnight, milliseconds extra = {}) {
    return TimePoint{sys_days{date}} + sinceMidnight + extra;
}

TEST(InvariantDateTime, MonthDayYearAndA24HourClock) {
    // The fraction is dropped, not rounded: 9.999 seconds prints as 09.
    EXPECT_EQ(invariantDateTime(at(2026y / December / 23, 6h + 5min + 9s, 999ms)),
              "12/23/2026 06:05:09");
    EXPECT_EQ(invariantDateTime(at(2024y / January / 2, 0s)), "01/02/2024 00:00:00");
    EXPECT_EQ(invariantDateTime(at(1999y / July / 4, 23h + 59min + 59s)), "07/04/1999 23:59:59");
    // This moment is half a second before the 1970 epoch, so its count is negative. Rounding down
    // gives -1 second, which is 23:59:59; cutting toward zero would give 0 and print the first
    // second of 1970.
    EXPECT_EQ(invariantDateTime(at(1969y / December / 31, 23h + 59min + 59s, 500ms)),
              "12/31/1969 23:59:59");
}

TEST(InvariantDateTime, RoundTripsToTheWholeSecond) {
    std::mt19937_64 random(7);
    // The LL suffix makes the product 64-bit. It comes to 7,253,280,000,000 ms, far beyond a
    // 32-bit int.
    std::uniform_int_distribution<long long> ms(0, 230LL * 365 * 86400 * 1000);  // 1970..2200
    for (int i = 0; i < 20000; ++i) {
        const TimePoint t{milliseconds{ms(random)}};
        const std::string text = invariantDateTime(t);
        ASSERT_EQ(parseInvariantDateTime(text), floor<seconds>(t)) << text;
    }
}

TEST(ParseInvariantDateTime, LenientAboutLeadingZerosAndBlanks) {
    // One-digit fields and extra blanks around or between the two halves are accepted, and 29
    // February is accepted in a leap year.
    const std::pair<const char*, TimePoint> cases[] = {
        {"12/23/2026 06:00:00", at(2026y / December / 23, 6h)},
        {"1/2/2026 3:04:05", at(2026y / January / 2, 3h + 4min + 5s)},
        {"12/23/2026 6:0:0", at(2026y / December / 23, 6h)},
        {"  12/23/2026 06:00:00 \t", at(2026y / December / 23, 6h)},
        {"12/23/2026  06:00:00", at(2026y / December / 23, 6h)},
        {"2/29/2024 23:59:59", at(2024y / February / 29, 23h + 59min + 59s)},
    };
    for (const auto& [text, t] : cases) EXPECT_EQ(parseInvariantDateTime(text), t) << text;
}

TEST(ParseInvariantDateTime, RejectsAnythingElse) {
    // Covers missing parts, values out of range, days the calendar lacks (29 February 2025), years
    // not of four digits, other separators and trailing text. A date too far ahead must also come
    // back empty and not as a wrapped time.
    const char* cases[] = {
        "",
        "   ",
        "12/23/2026",
        "12/23/2026 06:00",
        "13/01/2026 00:00:00",
        "0/01/2026 00:00:00",
        "02/30/2026 00:00:00",
        "02/29/2025 00:00:00",
        "12/23/2026 24:00:00",
        "12/23/2026 06:60:00",
        "12/23/2026 06:00:60",
        "12/23/26 06:00:00",
        "12/23/20266 06:00:00",
        "123/01/2026 00:00:00",
        "12/23/2026T06:00:00",
        "12/23/202606:00:00",
        "2026-12-23 06:00:00",
        "12/23/2026 06:00:00 PM",
        "12/23/2026 06:00:00Z",
        "12/23/2026 06:00:00.5",
        "23.12.2026 06:00:00",
        "x12/23/2026 06:00:00",
        "+1/23/2026 06:00:00",
        "12/23/3000 06:00:00",  // past what the clock holds
    };
    for (const char* text : cases) EXPECT_EQ(parseInvariantDateTime(text), std::nullopt) << text;
}

TEST(TruncToInt, TowardZeroAndSaturating) {
    const float inf = std::numeric_limits<float>::infinity();
    // Converting an out-of-range float to int is undefined in C++, so the limits have to be tested
    // before the cast. INT_MAX has no exact float: the neighbours are 2147483520 and 2147483648,
    // and the second must already saturate. NaN compares false with everything and needs its own
    // answer, 0.
    const std::pair<float, int> cases[] = {
        {59.99f, 59},
        {-59.99f, -59},
        {0.5f, 0},
        {-0.5f, 0},
        {-0.2f, 0},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {2147483648.0f, INT_MAX},
        {-2147483648.0f, INT_MIN},
        {1e10f, INT_MAX},
        {-1e10f, INT_MIN},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& [v, expected] : cases) EXPECT_EQ(truncToInt(v), expected) << v;
}

}  // namespace
}  // namespace zb
