/*
 * Loads the remaining time at start, then steps it down and stores it until triger locks the
 * count.
 */
#include "classic/timer.hpp"

#include "foundation/progress_keys.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/time.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/text.hpp"

namespace zb {

void Timer::reflect(TypeBuilder<Timer>& t) {
    t.field("nextUsage", &Timer::nextUsage);
    t.field("delay", &Timer::delay);
    t.field("trigerTimer", &Timer::trigerTimer);
    t.field("triger", &Timer::triger);
    t.field("remaningTime", &Timer::remaningTime);
    t.op("showCounter", &Timer::showCounter);
}

void Timer::onStart() {
    // These assignments override values given to the fields before the start.
    triger = false;
    delay = 1;
    trigerTimer = 600;
    remaningTime = engine().prefs().getFloat(keys::kRemainingTime);
}

void Timer::onUpdate() {
    // Seen one update after the step that reached 0. The reset value is not stored, so the store
    // keeps the last step.
    if (remaningTime <= 0) {
        triger = true;
        remaningTime = trigerTimer;
    }
    const auto now = float(engine().time().time);
    if (now > nextUsage && !triger) {
        // Counted from now, so a long frame costs one step, not several.
        nextUsage = now + delay;
        remaningTime -= 1;
        engine().prefs().setFloat(keys::kRemainingTime, remaningTime);
    }
}

void Timer::showCounter() {
    engine().log().info("Current Timer = " + floatText(nextUsage));
}

}  // namespace zb
