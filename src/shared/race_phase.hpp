#pragma once
// Where a race stands, for both race controllers. The phase only moves forward: a countdown
// replayed over a running race (a rewarded video) leaves it racing, and nothing reopens a race
// that has ended. Pausing is not a phase; GamePause and the pause screens own it.

#include "platform/engine/reflection.hpp"

namespace zb {

enum class RacePhase { objective, cutScene, countdown, racing, finished, failed };

// The later of the two: the phase a controller is in after asking for `next`.
inline RacePhase advancePhase(RacePhase current, RacePhase next) {
    return next > current ? next : current;
}

}  // namespace zb

ZB_ENUM(zb::RacePhase, {"objective", 0}, {"cutScene", 1}, {"countdown", 2}, {"racing", 3},
        {"finished", 4}, {"failed", 5})
