#pragma once
// UTC and local wall-clock time. Local time is a time_point too (UTC plus the local offset), so
// the daily streak and the notification fire times can use plain time arithmetic.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zb {

using TimePoint = std::chrono::system_clock::time_point;

class Clock {
  public:
    virtual ~Clock();
    virtual TimePoint utcNow() const = 0;
    virtual TimePoint localNow() const = 0;  // local wall-clock time: utc + local offset
};

// Real time; the local offset comes from the system time zone at each call.
class SystemClock : public Clock {
  public:
    TimePoint utcNow() const override;
    TimePoint localNow() const override;
};

// Time that only moves when told: tests and headless runs (--start-utc, frame steps, `clock`).
class ManualClock : public Clock {
  public:
    explicit ManualClock(TimePoint utcStart, std::chrono::minutes localOffset = {});

    TimePoint utcNow() const override { return utc_; }
    TimePoint localNow() const override { return utc_ + offset_; }

    void set(TimePoint utc);
    // Fractional seconds (a 1/60 s frame or a few hours). The part below one tick is carried to
    // the next call, so a day of 1/60 s frames lands on the day exactly. A step that is not a
    // finite number or would leave the representable range is refused and returns false.
    bool advance(std::chrono::duration<double> d);
    void setLocalOffset(std::chrono::minutes offset) { offset_ = offset; }
    std::chrono::minutes localOffset() const { return offset_; }

  private:
    TimePoint utc_;
    std::chrono::minutes offset_;
    double carryTicks_ = 0;  // always in [0, 1)
};

// "2026-12-23T06:00:00Z", "2026-12-23T06:00:00.250+01:00", "2026-12-23T06:00Z", "2026-12-23".
// No zone marker means UTC. Returns the UTC instant, or nullopt for anything malformed or out of
// range (month 13, 30 February, hour 24, an instant the clock cannot represent).
std::optional<TimePoint> parseIso8601(std::string_view text);

// "2026-12-23T06:00:00Z", with as many fraction digits as needed (none for whole seconds).
// withZone = false leaves out the "Z", for local wall-clock times.
std::string iso8601(TimePoint t, bool withZone = true);

}  // namespace zb
