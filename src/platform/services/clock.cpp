/*
 * Supplies the real and the manual clock and converts instants to and from ISO 8601 text. Parsing
 * walks a Cursor over the text from left to right into civil::Fields, lets civil::toTimePoint
 * check and convert them, and then narrows the result to the years the game accepts. Formatting
 * goes the other way through civil::fieldsOf and applies no such limit.
 */
#include "platform/services/clock.hpp"

#include <fmt/format.h>

#include <cmath>
#include <ctime>

#include "platform/services/civil_time.hpp"

namespace zb {

using namespace std::chrono;

Clock::~Clock() = default;

TimePoint SystemClock::utcNow() const {
    return system_clock::now();
}

TimePoint SystemClock::localNow() const {
    const TimePoint now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    // Without a usable local time the result is plain UTC.
    if (!localtime_r(&t, &local)) return now;
    // The offset is added to the original instant because to_time_t dropped its fraction of a
    // second.
    return now + seconds{local.tm_gmtoff};
}

ManualClock::ManualClock(TimePoint utcStart, minutes localOffset)
    : utc_(utcStart), offset_(localOffset) {}

void ManualClock::set(TimePoint utc) {
    utc_ = utc;
    // A remainder from earlier steps would push later times off the instant set here.
    carryTicks_ = 0;
}

bool ManualClock::advance(duration<double> d) {
    using Ticks = TimePoint::duration;
    // With nanosecond ticks a 1/60 s frame is 16666666.67 ticks: the clock moves 16666666 and
    // carries 0.67. The next frame makes 16666667.33, so it moves 16666667 and carries 0.33.
    const double ticks =
        d.count() * double(Ticks::period::den) / double(Ticks::period::num) + carryTicks_;
    // Must come before the range test, since NaN compares false with both limits. A refused step
    // changes neither the time nor the carry.
    if (!std::isfinite(ticks)) return false;
    // floor keeps the carry in [0, 1) for backward steps too: -0.25 ticks gives a whole of -1 and
    // a carry of 0.75.
    const double whole = std::floor(ticks);
    // Kept a little inside the 64-bit tick range, so the sum below cannot overflow.
    const double limit = 0.999 * double(Ticks::max().count());
    const double target = double(utc_.time_since_epoch().count()) + whole;
    if (target > limit || target < -limit) return false;
    utc_ += Ticks{static_cast<Ticks::rep>(whole)};
    carryTicks_ = ticks - whole;
    return true;
}

namespace {

class Cursor {
  public:
    explicit Cursor(std::string_view s) : s_(s) {}
    bool done() const { return i_ == s_.size(); }
    // The '\0' at the end lets eat and digit work without their own bounds check. eat must not be
    // asked for '\0', which would step past the end.
    char peek() const { return done() ? '\0' : s_[i_]; }
    bool eat(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }
    bool digit() const { return peek() >= '0' && peek() <= '9'; }
    // Exactly n digits.
    bool number(int n, int& out) {
        // On failure the cursor has moved and out may hold part of the number, so callers give up
        // instead of trying another form.
        out = 0;
        for (int k = 0; k < n; ++k) {
            if (!digit()) return false;
            out = out * 10 + (s_[i_++] - '0');
        }
        return true;
    }
    // One or more digits as nanoseconds; digits past the ninth are dropped.
    bool fraction(long long& nanos) {
        if (!digit()) return false;
        nanos = 0;
        int count = 0;
        for (; digit(); ++i_, ++count)
            if (count < 9) nanos = nanos * 10 + (s_[i_] - '0');
        // Pads to nine digits: "25" is read as 25 and multiplied by ten seven times, giving
        // 250000000 ns.
        for (; count < 9; ++count) nanos *= 10;
        return true;
    }

  private:
    std::string_view s_;
    size_t i_ = 0;
};

}  // namespace

namespace {

// Instants the game is started at or moved to stay between 1900 and 2200, so that scheduling
// days or weeks ahead (the reminder) or comparing with stored times cannot leave the clock's
// tick range, which ends in 1677 and 2262.
std::optional<TimePoint> withinGameYears(std::optional<TimePoint> t) {
    static const TimePoint earliest = *civil::toTimePoint({.year = 1900, .month = 1, .day = 1});
    static const TimePoint latest = *civil::toTimePoint({.year = 2200, .month = 1, .day = 1});
    // The upper bound is exclusive: the first instant of 2200 is refused.
    if (t && (*t < earliest || *t >= latest)) return std::nullopt;
    return t;
}

}  // namespace

std::optional<TimePoint> parseIso8601(std::string_view text) {
    Cursor c(text);
    civil::Fields f;
    if (!c.number(4, f.year) || !c.eat('-') || !c.number(2, f.month) || !c.eat('-') ||
        !c.number(2, f.day))
        return std::nullopt;
    // A date alone means midnight UTC, from the defaults in Fields.
    if (c.done()) return withinGameYears(civil::toTimePoint(f));

    if (!c.eat('T') && !c.eat('t') && !c.eat(' ')) return std::nullopt;
    if (!c.number(2, f.hour) || !c.eat(':') || !c.number(2, f.minute)) return std::nullopt;
    if (c.eat(':')) {
        if (!c.number(2, f.second)) return std::nullopt;
        if ((c.eat('.') || c.eat(',')) && !c.fraction(f.nanos)) return std::nullopt;
    }

    seconds offset{0};
    // Nothing to do for Z, as the offset is already zero. Text with no zone also leaves it zero,
    // and leftover characters are caught by the done() test below.
    if (c.eat('Z') || c.eat('z')) {
    } else if (c.peek() == '+' || c.peek() == '-') {
        const int sign = c.peek() == '-' ? -1 : 1;
        c.eat(c.peek());
        int hours = 0, mins = 0;
        if (!c.number(2, hours)) return std::nullopt;
        // Accepts "+01:00", "+0100" and "+01"; a colon with no minutes after it is malformed.
        if (c.eat(':')) {
            if (!c.number(2, mins)) return std::nullopt;
        } else if (c.digit() && !c.number(2, mins)) {
            return std::nullopt;
        }
        if (hours > 23 || mins > 59) return std::nullopt;
        // The sign covers hours and minutes together: "-05:30" is -(18000 + 1800) = -19800 s.
        offset = seconds{sign * (hours * 3600 + mins * 60)};
    }
    if (!c.done()) return std::nullopt;
    // The year limits apply to the UTC instant, so 1900-01-01T00:30+01:00 is refused because it
    // falls in 1899.
    return withinGameYears(civil::toTimePoint(f, offset));
}

std::string iso8601(TimePoint t, bool withZone) {
    const civil::Fields f = civil::fieldsOf(t);
    std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", f.year, f.month, f.day,
                                  f.hour, f.minute, f.second);
    if (f.nanos != 0) {
        std::string digits = fmt::format("{:09}", f.nanos);
        // 250000000 becomes "25". The zeros in front are kept by the padding, so 5000000 ns is
        // written as "005".
        digits.erase(digits.find_last_not_of('0') + 1);
        out += '.';
        out += digits;
    }
    if (withZone) out += 'Z';
    return out;
}

}  // namespace zb
