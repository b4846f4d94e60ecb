#pragma once
// A free-standing countdown that keeps its remaining time in the progress store
// ("RemaningTime"): one step of a second per second of game time, each step stored. Once it has
// run out it is reset to `trigerTimer` and steps no more for the rest of the scene.

#include "platform/engine/object.hpp"

namespace zb {

class Timer : public Component {
    ZB_COMPONENT(Timer)
public:
    float nextUsage = 0;      // game time after which the next step may run
    float delay = 1;          // seconds between steps; 1 at start
    float trigerTimer = 600;  // what the remaining time is reset to when it runs out
    bool triger = false;      // once true, the countdown no longer steps
    float remaningTime = 10;  // seconds left; the stored value at start

    static void reflect(TypeBuilder<Timer>& t);

    void onStart() override;
    void onUpdate() override;
    void showCounter();
};

}  // namespace zb
