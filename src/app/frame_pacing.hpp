#pragma once
// The windowed loop's pacing: frames at the display's refresh, evenly spaced, and a screen at
// rest drawn no more until something on it changes.
//
// FramePacer keeps a grid of deadlines one refresh period apart. A frame done early sleeps to
// its deadline; a frame that overran skips the deadlines it missed, so the next one falls on
// the grid again instead of the loop sleeping "what is left" and drifting off it.
//
// RestGate decides, after each frame, whether the loop goes on at the refresh rate or rests:
// it rests once a few frames in a row showed nothing new and nothing woke it, and then runs
// a frame only every rest tick (or at once on an event) to see whether anything changed.
//
//   FramePacer pacer(FramePacer::periodFor(hz), now);
//   double until = pacer.next(now);   // sleep to it
//   RestGate gate;
//   bool resting = gate.after({drawn, woken, busy});

#include <optional>

namespace zb {

class FramePacer {
public:
    // One refresh period for a display mode's rate in hertz; 60 Hz when the rate is unknown (0).
    static double periodFor(int refreshRate);

    FramePacer(double period, double now) : period_(period), deadline_(now + period) {}

    double period() const { return period_; }
    // The deadline the frame that ended at `now` waits for: the next one on the grid still
    // ahead of `now`. The grid then moves on by one period.
    double next(double now);
    // The grid starts again one period from `now` (after a rest, whose frames are off the grid).
    void restart(double now) { deadline_ = now + period_; }

private:
    double period_;
    double deadline_;
};

// How long a resting loop waits for an event before it runs a frame again: until the engine's
// next timer is due (a delayed call, a timed wait; a millisecond late, so it is due then), at
// most kRestTickMs, which bounds how late a change no event or timer brings (an ad loaded, a
// text a component rewrites each frame) is shown.
constexpr int kRestTickMs = 250;
int restWaitMs(std::optional<double> secondsToNextTimer);

// What the loop saw in one frame.
struct FrameFacts {
    bool drawn = false;  // the frame showed something new
    bool woken = false;  // input or a window event arrived
    bool busy = false;   // a scene load, a screenshot or a benchmark wants every frame
};

class RestGate {
public:
    // Frames in a row that showed nothing new before the loop rests: a change that lands
    // between two unchanged frames (a tween starting) is still met at the refresh rate.
    static constexpr int kQuietFramesBeforeRest = 3;

    // After each frame: true while the loop rests.
    bool after(const FrameFacts& f);
    bool resting() const { return quiet_ >= kQuietFramesBeforeRest; }

private:
    int quiet_ = 0;
};

}  // namespace zb
