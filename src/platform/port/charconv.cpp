#include "platform/port/charconv.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace zb::port::fallback {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++p, ++word) {
        if (p == last || (*p | 0x20) != *word) return false;
    }
    return true;
}

// Length of the longest prefix that from_chars accepts in general format: an optional '-',
// then digits with at most one '.', an exponent only when digits follow it; or inf, infinity,
// nan, nan(...). strtod alone would also take leading spaces, '+' and hexadecimal.
size_t acceptedLength(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (startsWithNoCase(p, last, "infinity")) return size_t(p + 8 - first);
    if (startsWithNoCase(p, last, "inf")) return size_t(p + 3 - first);
    if (startsWithNoCase(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last &&
                   (isDigit(*q) || std::isalpha(static_cast<unsigned char>(*q)) || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        return size_t(p - first);
    }
    size_t digits = 0;
    while (p != last && isDigit(*p)) ++p, ++digits;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && isDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q)) ++q;
            p = q;
        }
    }
    return size_t(p - first);
}

template <class F>
std::from_chars_result parse(const char* first, const char* last, F& value) {
    const size_t n = acceptedLength(first, last);
    if (n == 0) return {first, std::errc::invalid_argument};
    // strtod reads the C locale's decimal point, and the game never changes the locale.
    const std::string text(first, n);
    errno = 0;
    char* end = nullptr;
    F v;
    if constexpr (std::is_same_v<F, float>) {
        v = std::strtof(text.c_str(), &end);
    } else {
        v = std::strtod(text.c_str(), &end);
    }
    // Overflow and underflow to zero are out of range; a subnormal result is still a value.
    if (errno == ERANGE && (std::isinf(v) || v == 0))
        return {first + n, std::errc::result_out_of_range};
    value = v;
    return {first + n, std::errc()};
}

// The shortest significant digits of v (positive, finite) that read back as v, and the decimal
// exponent of the first digit.
template <class F>
void shortestDigits(F v, std::string& digits, int& exponent) {
    constexpr int maxDigits = std::numeric_limits<F>::max_digits10;
    char buf[64];
    for (int p = 1; p <= maxDigits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, double(v));
        F back;
        if constexpr (std::is_same_v<F, float>) {
            back = std::strtof(buf, nullptr);
        } else {
            back = std::strtod(buf, nullptr);
        }
        if (back == v || p == maxDigits) break;
    }
    const char* e = std::strchr(buf, 'e');
    digits.assign(1, buf[0]);
    if (e > buf + 2) digits.append(buf + 2, size_t(e - (buf + 2)));
    exponent = std::atoi(e + 1);
}

std::string scientificText(const std::string& digits, int exponent) {
    std::string out(1, digits[0]);
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + exp;
}

// A whole number is written with its exact digits, as the standard library does ("123456792"
// for the float nearest 123456789), not the shortest digits padded with zeros.
std::string fixedText(const std::string& digits, int exponent, double magnitude) {
    const int count = int(digits.size());
    if (exponent >= count - 1) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", magnitude);
        return buf;
    }
    if (exponent >= 0)
        return digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
    return "0." + std::string(size_t(-exponent - 1), '0') + digits;
}

template <class F>
std::to_chars_result format(char* first, char* last, F value, std::chars_format fmt) {
    std::string out = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += "inf";
    } else {
        std::string digits;
        int exponent = 0;
        if (value == 0) {
            digits = "0";
        } else {
            shortestDigits(std::fabs(value), digits, exponent);
        }
        if (fmt == std::chars_format::scientific) {
            out += scientificText(digits, exponent);
        } else if (fmt == std::chars_format::fixed) {
            out += fixedText(digits, exponent, std::fabs(double(value)));
        } else if (fmt == std::chars_format::general) {
            // printf's %g choice at its default precision of 6, with the shortest digits.
            out += (exponent >= -4 && exponent < 6)
                       ? fixedText(digits, exponent, std::fabs(double(value)))
                       : scientificText(digits, exponent);
        } else {
            // Plain: whichever is shorter, fixed on a tie.
            const std::string fixed = fixedText(digits, exponent, std::fabs(double(value)));
            const std::string sci = scientificText(digits, exponent);
            out += fixed.size() <= sci.size() ? fixed : sci;
        }
    }
    if (out.size() > size_t(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return parse(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return parse(first, last, value);
}
std::to_chars_result toChars(char* first, char* last, float value) {
    return format(first, last, value, std::chars_format{});
}
std::to_chars_result toChars(char* first, char* last, double value) {
    return format(first, last, value, std::chars_format{});
}
std::to_chars_result toChars(char* first, char* last, float value, std::chars_format fmt) {
    return format(first, last, value, fmt);
}
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format fmt) {
    return format(first, last, value, fmt);
}

}  // namespace zb::port::fallback
