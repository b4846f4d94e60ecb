/*
 * Converts between calendar fields and clock instants by way of days since 1970 and seconds within
 * the day. toTimePoint checks the fields and the clock's range before it builds the instant;
 * fieldsOf takes an instant apart and needs no checks.
 */
#include "platform/services/civil_time.hpp"

namespace zb::civil {

using namespace std::chrono;

// The offset is subtracted, so 06:00 with an offset of one hour becomes 05:00 UTC.
std::optional<TimePoint> toTimePoint(const Fields& f, seconds offset) {
    if (f.year < 1 || f.year > 9999) return std::nullopt;
    const year_month_day date{year{f.year}, month{unsigned(f.month)}, day{unsigned(f.day)}};
    // date.ok() knows month lengths and leap years: 29 February passes in 2024 and fails in 2023.
    if (f.month < 1 || f.month > 12 || f.day < 1 || !date.ok()) return std::nullopt;
    if (f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 ||
        f.second > 59 || f.nanos < 0 || f.nanos > 999'999'999)
        return std::nullopt;

    // Whole seconds fit 64 bits for any year 1..9999; the clock's own range is narrower.
    const long long secs = (long long)sys_days{date}.time_since_epoch().count() * 86400 +
                           f.hour * 3600LL + f.minute * 60LL + f.second - offset.count();
    // One second is left free at both ends, so adding the nanoseconds below cannot overflow.
    const long long maxSecs = duration_cast<seconds>(TimePoint::duration::max()).count() - 1;
    const long long minSecs = duration_cast<seconds>(TimePoint::duration::min()).count() + 1;
    if (secs > maxSecs || secs < minSecs) return std::nullopt;
    return TimePoint{duration_cast<TimePoint::duration>(seconds{secs}) +
                     duration_cast<TimePoint::duration>(nanoseconds{f.nanos})};
}

Fields fieldsOf(TimePoint t) {
    // floor, not truncation, keeps times before 1970 right: one second before the epoch is
    // 1969-12-31 with 86399 s since midnight, hence 23:59:59.
    const auto dayStart = floor<days>(t);
    const year_month_day date{dayStart};
    const auto sinceMidnight = t - dayStart;
    const auto wholeSeconds = floor<seconds>(sinceMidnight);
    const hh_mm_ss<seconds> hms{wholeSeconds};
    Fields f;
    f.year = int(date.year());
    f.month = int(unsigned(date.month()));
    f.day = int(unsigned(date.day()));
    f.hour = int(hms.hours().count());
    f.minute = int(hms.minutes().count());
    f.second = int(hms.seconds().count());
    f.nanos = duration_cast<nanoseconds>(sinceMidnight - wholeSeconds).count();
    return f;
}

}  // namespace zb::civil
