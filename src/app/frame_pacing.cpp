/*
 * Works out when the windowed loop's next frame is due and how long a resting loop may wait.
 */
#include "app/frame_pacing.hpp"

#include <cmath>

namespace zb {

double FramePacer::periodFor(int refreshRate) { return 1.0 / double(refreshRate > 0 ? refreshRate : 60); }

double FramePacer::next(double now) {
    // With period 10, deadline 20 and now 35, floor(1.5) + 1 = 2 periods move the deadline to 40.
    if (now >= deadline_) deadline_ += period_ * (std::floor((now - deadline_) / period_) + 1);
    double due = deadline_;
    deadline_ += period_;
    return due;
}

int restWaitMs(std::optional<double> secondsToNextTimer) {
    if (!secondsToNextTimer) return kRestTickMs;
    double ms = std::ceil(*secondsToNextTimer * 1e3) + 1;
    return ms < 0 ? 0 : ms > kRestTickMs ? kRestTickMs : int(ms);
}

bool RestGate::after(const FrameFacts& f) {
    if (f.drawn || f.woken || f.busy) quiet_ = 0;
    else if (quiet_ < kQuietFramesBeforeRest) ++quiet_;
    return resting();
}

}  // namespace zb
