// The browser build's standard library has no floating-point from_chars/to_chars, so the game's
// own equivalents are used there. Natively both exist: the equivalents must give the standard's
// results, character for character, on the texts and values the game reads and writes.
#include "platform/port/charconv.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "platform/port/bit.hpp"

namespace zb::port {
namespace {

// Stops the build where the native floating-point overloads are absent, since both sides of the
// comparison below must exist.
static_assert(kStdFloatChars, "these tests compare against the native standard library");

// Parses one text with both implementations and compares the three things a caller can see: the
// error code, how far the text was read, and the value left in the output.
template <class F>
void expectSameParse(std::string_view text) {
    // Both outputs start from the same odd value because the standard leaves the output alone when
    // parsing fails. For "e5" both must therefore still be -7, and a fallback that wrote 0 would
    // be caught.
    F ours = F(-7), theirs = F(-7);
    const auto a = fallback::fromChars(text.data(), text.data() + text.size(), ours);
    const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
    EXPECT_EQ(a.ec, b.ec) << "'" << text << "'";
    // Compared as offsets, so a failure prints positions rather than addresses. For "2.5e+" the
    // exponent has no digits, so reading must stop after "2.5", at offset 3.
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << "'" << text << "'";
    // A NaN differs from itself, and its sign and payload may vary, so being a NaN on both sides
    // is enough.
    if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(ours)) << "'" << text << "'";
    } else {
        using Bits = std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>;
        // Equal bits are stricter than equal values: 0.0 == -0.0 holds, yet "-0" must keep its
        // sign bit.
        EXPECT_EQ(bitCast<Bits>(ours), bitCast<Bits>(theirs))
            << "'" << text << "': " << ours << " vs " << theirs;
    }
}

TEST(PortCharconv, ParsesLikeTheStandardLibrary) {
    // What scripts, scene data and options hold, and the edges of the general format.
    const char* texts[] = {
        "0",
        "-0",
        "1",
        "-1",
        "0.5",
        ".5",
        "5.",
        "1.25",
        "-3.75",
        "100",
        "1e3",
        "1E3",
        "1e+3",
        "1e-3",
        "2.5e",
        "2.5e+",
        "2.5e-x",
        "7e2x",
        "12abc",
        "3.14159265358979",
        "0.1",
        "0.2",
        "1e38",
        "3.4028235e38",
        "1e-45",
        "1.17549435e-38",
        "123456789",
        "16777217",
        "9007199254740993",
        "inf",
        "-inf",
        "INF",
        "infinity",
        "Infinity",
        "infin",
        "nan",
        "NaN",
        "nan(123)",
        "nan(",
        "-nan",
        "+1",
        " 1",
        "",
        "-",
        ".",
        "-.",
        "e5",
        "0x10",
        "0X1p3",
        "00012",
        "1..2",
        "1.2.3",
        "1e400",
        "-1e400",
        "1e-400",
        "4.9e-324",
    };
    // Each text runs at both widths because the edges lie in different places. "16777217" is 2^24
    // + 1, halfway between two floats but exact as a double; "9007199254740993" is 2^53 + 1,
    // halfway between two doubles. "4.9e-324" is a tiny double and underflows as a float.
    for (const char* t : texts) {
        expectSameParse<float>(t);
        expectSameParse<double>(t);
    }
}

// Formats with the fallback. Without a format it calls the overload that takes none, which is a
// case of its own in the standard: it picks the shorter of fixed and scientific notation.
template <class F>
std::string ours(F v, std::optional<std::chars_format> fmt = std::nullopt) {
    char buf[1100];  // fixed notation of the extremes runs to hundreds of digits
    auto r = fmt ? fallback::toChars(buf, buf + sizeof buf, v, *fmt)
                 : fallback::toChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    // No terminating zero is written, so the length has to come from the returned end pointer.
    return std::string(buf, r.ptr);
}

// The same steps as ours with the standard's functions, kept parallel so that a difference in text
// can only come from the formatter.
template <class F>
std::string theirs(F v, std::optional<std::chars_format> fmt = std::nullopt) {
    char buf[1100];  // fixed notation of the extremes runs to hundreds of digits
    auto r = fmt ? std::to_chars(buf, buf + sizeof buf, v, *fmt)
                 : std::to_chars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Compares the plain overload first and then the three explicit formats, four texts for one value.
template <class F>
void expectSameText(F v) {
    EXPECT_EQ(ours(v), theirs(v)) << "plain";
    for (auto fmt :
         {std::chars_format::scientific, std::chars_format::fixed, std::chars_format::general}) {
        EXPECT_EQ(ours(v, fmt), theirs(v, fmt)) << "format " << int(fmt);
    }
}

TEST(PortCharconv, WritesLikeTheStandardLibrary) {
    const double values[] = {0.0,
                             -0.0,
                             1,
                             -1,
                             0.5,
                             0.1,
                             0.2,
                             0.3,
                             1.0 / 3,
                             2.0 / 3,
                             10,
                             100,
                             1e5,
                             1e6,
                             1e7,
                             123456,
                             1234567,
                             12345678,
                             123456789,
                             1e-4,
                             1e-5,
                             0.00012,
                             3.75,
                             1280,
                             720,
                             9.81,
                             1e21,
                             1e22,
                             1e-7,
                             6.02e23,
                             1e38,
                             1e-38,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double v : values) {
        SCOPED_TRACE(v);
        expectSameText(v);
        // Narrowing gives a new value whose shortest text must be found at float precision:
        // float(0.1) is still written as 0.1, though its exact value differs from the double's.
        // All finite values in the table lie within float's range, but 1e-38 becomes subnormal
        // there.
        expectSameText(float(v));
    }
    // The ends of both ranges give the longest fixed texts: the largest double has 309 digits
    // before the point, and the smallest subnormal has over 300 zeros after it.
    expectSameText(std::numeric_limits<float>::max());
    expectSameText(std::numeric_limits<float>::min());
    expectSameText(std::numeric_limits<float>::denorm_min());
    expectSameText(std::numeric_limits<double>::max());
    expectSameText(std::numeric_limits<double>::denorm_min());
}

TEST(PortCharconv, ShortestTextOfRandomValuesMatches) {
    // Shortest round trips are where a hand-made formatter goes wrong: near powers of two, at
    // 9 and 17 digits. Fixed seeds, so a failure repeats.
    std::mt19937_64 rng(20270104);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = rng();
        // Raw bit patterns spread the values over all exponents, where random decimal numbers
        // would cluster. The low 32 bits make the float, all 64 the double.
        const float f = bitCast<float>(uint32_t(bits));
        const double d = bitCast<double>(bits);
        // Patterns with an all-ones exponent are infinities or NaNs and are left to the table
        // above.
        if (std::isfinite(f)) {
            // ASSERT ends the test at the first difference, so a broken formatter does not print
            // thousands of failures.
            ASSERT_EQ(ours(f), theirs(f)) << "float bits " << uint32_t(bits);
            ASSERT_EQ(ours(f, std::chars_format::scientific),
                      theirs(f, std::chars_format::scientific));
        }
        if (std::isfinite(d)) {
            ASSERT_EQ(ours(d), theirs(d)) << "double bits " << bits;
        }
        // Values of the game's own size: a few digits, in metres, seconds and scores.
        const float g = float(int(bits % 200000) - 100000) / float(1 << (bits >> 60));
        // The dividend runs from -100000 to 99999 and the divisor is a power of two from 1 to
        // 32768, taken from the top four bits. A remainder of 100150 with top bits 2 gives 150 / 4
        // = 37.5.
        ASSERT_EQ(ours(g), theirs(g)) << g;
    }
}

TEST(PortCharconv, TextTooLongForTheBufferIsRefused) {
    char buf[4];
    // The quotient is about 0.2142857, so its shortest text needs far more than four characters.
    const auto r = fallback::toChars(buf, buf + sizeof buf, 1.5f / 7);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    // On overflow the standard returns the end of the buffer, and callers may rely on the same
    // here.
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(PortBit, BitCastKeepsTheBits) {
    // 1.0f has sign 0, a biased exponent of 127 and no fraction bits: 127 << 23 is 0x3F800000.
    EXPECT_EQ(bitCast<uint32_t>(1.0f), 0x3F800000u);
    EXPECT_EQ(bitCast<float>(0xC0490FDBu), -3.14159274f);
    // Negative zero has the sign bit set and nothing else, so a cast that went through the value
    // could lose it.
    EXPECT_EQ(bitCast<uint64_t>(-0.0), uint64_t(1) << 63);
}

}  // namespace
}  // namespace zb::port
