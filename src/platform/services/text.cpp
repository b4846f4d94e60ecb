/*
 * Turns numbers and times into text and back without consulting a locale. floatText and doubleText
 * share shortestText, which gets scientific digits from port::toChars and lays them out again in
 * plain or exponent form. parseInvariantDateTime walks its text with one index that shortNumber,
 * yearNumber and eat move forward, and gives up at the first that fails. No state is kept between
 * calls.
 */
#include "platform/services/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "platform/port/charconv.hpp"
#include "platform/services/civil_time.hpp"

namespace zb {

std::string minutesText(int totalSeconds) {
    // Division and remainder both truncate toward zero, so -65 gives -1 and -5.
    const int minutes = totalSeconds / 60;
    const int seconds = totalSeconds % 60;
    // "00" pads the digits, not the sign: -5 shows as -05.
    return seconds < 0 ? fmt::format("{}:{:03}", minutes, seconds)
                       : fmt::format("{}:{:02}", minutes, seconds);
}

std::string numberN0(long long v) {
    // The magnitude in unsigned arithmetic, so LLONG_MIN has one too.
    unsigned long long magnitude = v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v;
    const std::string digits = std::to_string(magnitude);
    std::string out = v < 0 ? "-" : "";
    // A comma goes in wherever a multiple of three digits is left: for 12500 that is before index
    // 2. The i > 0 test keeps 123 from starting with one.
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

namespace {

// `maxDigits` is the most digits the type can need to read back; plain notation is kept up to
// that many integral digits, so 1E+08f still reads 100000000 but 1E+09f does not.
template <class F>
std::string shortestText(F v, int maxDigits) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    // Zero compares equal to -0, so only signbit can tell them apart.
    if (v == 0) return std::signbit(v) ? "-0" : "0";

    char buf[64];
    // The sign is left out here and added to `out` below, so sci[0] is certain to be a digit.
    const auto result =
        port::toChars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const std::string_view sci(buf, size_t(result.ptr - buf));  // "1.2345e+05"
    const size_t e = sci.find('e');
    std::string digits(1, sci[0]);
    // A lone digit, as in "1e+20", has no point and nothing to append.
    if (e > 2) digits.append(sci.substr(2, e - 2));
    int exponent = 0;
    // A plus is stepped over but a minus is kept, so "e-07" reads as -7.
    const char* expBegin = sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0);
    port::fromChars(expBegin, sci.data() + sci.size(), exponent);
    // Trailing zeros go, but the first digit stays.
    digits.erase(std::max<size_t>(1, digits.find_last_not_of('0') + 1));

    const int count = int(digits.size());
    const int scale = exponent + 1;  // digits before the decimal point
    std::string out = v < 0 ? "-" : "";
    // For a float, 1E+08 has scale 9 and stays plain, while 1E+09 has 10 and does not. At the
    // small end 0.0001 has scale -3 and stays plain; 0.00001 becomes 1E-05.
    if (scale > std::max(count, maxDigits) || scale < -3) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    } else if (scale <= 0) {
        // 0.05 has digits "5" and scale -1, so one zero goes between the point and the digits.
        out += "0.";
        out.append(size_t(-scale), '0');
        out += digits;
    } else if (count <= scale) {
        // 123450 has digits "12345" and scale 6, so one zero is put back.
        out += digits;
        out.append(size_t(scale - count), '0');
    } else {
        // 12.5 has digits "125" and scale 2, so the point falls after "12".
        out.append(digits, 0, size_t(scale));
        out += '.';
        out.append(digits, size_t(scale));
    }
    return out;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// One or two digits.
bool shortNumber(std::string_view s, size_t& i, int& out) {
    out = 0;
    size_t n = 0;
    // A third digit is left unread, so the separator check that follows rejects it.
    while (i < s.size() && n < 2 && s[i] >= '0' && s[i] <= '9') {
        out = out * 10 + (s[i++] - '0');
        ++n;
    }
    return n > 0;
}

bool yearNumber(std::string_view s, size_t& i, int& out) {
    out = 0;
    for (int n = 0; n < 4; ++n, ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

bool eat(std::string_view s, size_t& i, char c) {
    if (i >= s.size() || s[i] != c) return false;
    ++i;
    return true;
}

}  // namespace

std::string floatText(float v) {
    return shortestText(v, 9);
}

std::string doubleText(double v) {
    return shortestText(v, 17);
}

std::string invariantDateTime(TimePoint t) {
    const civil::Fields f = civil::fieldsOf(t);
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", f.month, f.day, f.year, f.hour,
                       f.minute, f.second);
}

std::optional<TimePoint> parseInvariantDateTime(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    civil::Fields f;
    size_t i = 0;
    if (!shortNumber(text, i, f.month) || !eat(text, i, '/') || !shortNumber(text, i, f.day) ||
        !eat(text, i, '/') || !yearNumber(text, i, f.year))
        return std::nullopt;
    // Besides requiring a gap before the time, this rejects a fifth digit of the year.
    if (i >= text.size() || !isBlank(text[i])) return std::nullopt;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (!shortNumber(text, i, f.hour) || !eat(text, i, ':') || !shortNumber(text, i, f.minute) ||
        !eat(text, i, ':') || !shortNumber(text, i, f.second))
        return std::nullopt;
    if (i != text.size()) return std::nullopt;
    // Only the layout has been checked so far; whether the fields form a real date is left to
    // toTimePoint.
    return civil::toTimePoint(f);
}

int truncToInt(float v) {
    // NaN would fail both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    // 2^31 is exact as a float; INT_MAX itself is not.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace zb
