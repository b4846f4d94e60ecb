/*
 * Checks frame pacing on plain numbers, with no real clock or sleeping: the deadlines a FramePacer
 * hands out, when a RestGate starts and stops resting, and how long restWaitMs waits for a timer.
 * Most tests walk a table of cases. The pacer and the gate carry state from frame to frame, so
 * each row builds its own and feeds it frames in order.
 */
#include "app/frame_pacing.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zb {
namespace {

TEST(FramePacer, PeriodIsTheRefreshOrSixtyHertzWhenUnknown) {
    struct Case {
        int hz;
        // A rate of 0 or below stands for an unknown refresh and falls back to 1/60.
        double period;
    } cases[] = {{60, 1.0 / 60}, {144, 1.0 / 144}, {50, 1.0 / 50}, {0, 1.0 / 60}, {-1, 1.0 / 60}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(FramePacer::periodFor(c.hz), c.period) << c.hz << " Hz";
}

// Frames of uneven length: each deadline lies on the grid of whole periods from the start, the
// first one still ahead of the frame's end, so a slow frame costs whole periods and the ones
// after it fall on the grid again.
TEST(FramePacer, DeadlinesAdvanceByWholePeriods) {
    const double p = 0.01;
    struct Case {
        const char* what;
        std::vector<double> ends;       // when each frame ended
        std::vector<double> deadlines;  // what it sleeps to
    } cases[] = {
        {"quick frames", {0.002, 0.012, 0.021}, {0.01, 0.02, 0.03}},
        {"a frame ending on its deadline waits for the next", {0.01}, {0.02}},
        {"one slow frame skips the deadlines it missed", {0.002, 0.035, 0.041}, {0.01, 0.04, 0.05}},
        {"a long stall", {0.1234}, {0.13}},
        {"a frame that ends late but before the next grid point", {0.002, 0.0199}, {0.01, 0.02}},
    };
    for (const Case& c : cases) {
        // The grid starts at 0 for every row. In the slow-frame row, the frame ending at 0.035 has
        // missed 0.02 and 0.03 and sleeps to 0.04; the next, ending at 0.041, sleeps to 0.05.
        FramePacer pacer(p, 0);
        // A failed ASSERT leaves the test here, before the loop could index past a shorter
        // deadline list.
        ASSERT_EQ(c.ends.size(), c.deadlines.size());
        for (size_t i = 0; i < c.ends.size(); ++i)
            EXPECT_NEAR(pacer.next(c.ends[i]), c.deadlines[i], 1e-9) << c.what << ", frame " << i;
    }
}

TEST(FramePacer, RestartStartsTheGridOnePeriodOn) {
    FramePacer pacer(0.01, 0);
    // The new start is off the old multiples of 0.01, so the deadlines become 0.5137 and 0.5237;
    // the old grid would have given 0.51 and 0.52.
    pacer.restart(0.5037);
    EXPECT_NEAR(pacer.next(0.504), 0.5137, 1e-9);
    EXPECT_NEAR(pacer.next(0.51), 0.5237, 1e-9);
}

TEST(RestGate, RestsOnlyAfterQuietFramesAndWakesOnAnything) {
    // The rows below use the three flags, in order, as a drawn frame, an event and a scene load.
    const FrameFacts quiet{}, drawn{true, false, false}, woken{false, true, false}, busy{false, false, true};
    struct Case {
        const char* what;
        std::vector<FrameFacts> frames;
        bool resting;  // after the last one
    } cases[] = {
        {"one quiet frame", {quiet}, false},
        {"quiet frames up to the threshold", {quiet, quiet, quiet}, true},
        {"many quiet frames", {quiet, quiet, quiet, quiet, quiet, quiet}, true},
        {"a drawn frame wakes it", {quiet, quiet, quiet, drawn}, false},
        {"an event wakes it", {quiet, quiet, quiet, woken}, false},
        {"a scene load keeps it awake", {quiet, quiet, quiet, busy}, false},
        {"the count starts again after a change", {quiet, quiet, drawn, quiet, quiet}, false},
        {"and rests again once quiet long enough", {quiet, quiet, drawn, quiet, quiet, quiet}, true},
        {"frames that keep drawing never rest", {drawn, drawn, drawn, drawn}, false},
    };
    for (const Case& c : cases) {
        RestGate gate;
        bool resting = false;
        // Only the answer after the last frame is kept. Two quiet frames after a drawn one are not
        // enough and a third is, which pins the threshold at three.
        for (const FrameFacts& f : c.frames) resting = gate.after(f);
        EXPECT_EQ(resting, c.resting) << c.what;
        EXPECT_EQ(gate.resting(), c.resting) << c.what;
    }
}

TEST(RestWait, UntilTheNextTimerAtMostOneTick) {
    struct Case {
        const char* what;
        std::optional<double> timer;
        // The expected wait is the timer in milliseconds, rounded up, plus one: 0.0402 s is 40.2,
        // rounds up to 41 and gives 42. A timer 10 s away is cut to kRestTickMs, and an overdue
        // one gives 0, not a negative wait.
        int ms;
    } cases[] = {
        {"no timer", std::nullopt, kRestTickMs},
        {"a timer far off", 10.0, kRestTickMs},
        {"a timer within the tick, a millisecond late", 0.1, 101},
        {"a fraction of a millisecond rounds up", 0.0402, 42},
        {"a timer due now", 0.0, 1},
        {"a timer overdue", -0.5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(restWaitMs(c.timer), c.ms) << c.what;
}

}  // namespace
}  // namespace zb
