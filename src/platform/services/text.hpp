#pragma once
// Number and date texts as the game shows and stores them, in the invariant culture: the same
// digits on every machine, whatever its locale.

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/clock.hpp"

namespace zb {

// "{0}:{1:00}" of s / 60 and s % 60: 125 -> "2:05", 600 -> "10:00".
std::string minutesText(int totalSeconds);

// Thousands separators, no decimals: 12500 -> "12,500", -1234 -> "-1,234".
std::string numberN0(long long v);

// The default text of a float: the shortest digits that read back as the same float, plain
// unless the decimal exponent is below -4 or past 9 digits ("90", "0.5", "1E+20", "1E-07");
// "-0", "NaN", "Infinity", "-Infinity".
std::string floatText(float v);
// The same for a double, plain up to 17 digits.
std::string doubleText(double v);

// "MM/dd/yyyy HH:mm:ss", 24-hour clock, the fraction of a second dropped.
std::string invariantDateTime(TimePoint t);
// The inverse. Leading zeros may be missing from any field but the year ("1/2/2026 3:04:05"), and
// blanks may surround the text; anything else, or a field out of range, gives nullopt.
std::optional<TimePoint> parseInvariantDateTime(std::string_view text);

// Toward zero, saturating at INT_MIN and INT_MAX; NaN gives 0.
int truncToInt(float v);

}  // namespace zb
