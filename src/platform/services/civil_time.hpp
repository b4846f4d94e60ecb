#pragma once
// Calendar fields to and from a TimePoint, shared by the ISO 8601 and the invariant date-time
// texts.

#include <optional>

#include "platform/services/clock.hpp"

namespace zb::civil {

struct Fields {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    long long nanos = 0;  // 0 to 999'999'999
};

// The instant of wall-clock fields that are `offset` ahead of UTC; nullopt when a field is out of
// range (month 13, 30 February, hour 24, minute 60) or the instant cannot be represented.
std::optional<TimePoint> toTimePoint(const Fields& f, std::chrono::seconds offset = {});

Fields fieldsOf(TimePoint t);

}  // namespace zb::civil
