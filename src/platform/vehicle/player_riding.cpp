/*
 * Copies the player's held controls into the active bike's input record, unless an enabled
 * autopilot rides it.
 */
#include "platform/vehicle/player_riding.hpp"

#include "platform/input/controls.hpp"
#include "platform/vehicle/bike_autopilot.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "platform/vehicle/active_bike.hpp"

namespace zb {

void PlayerRiding::input(Engine& engine) {
    BikeController* bike = activeBike(engine);
    if (!bike) return;
    auto* pilot = bike->gameObject().getComponent<BikeAutopilot>();
    // Returning here also ignores the player's Reset; a disabled autopilot blocks nothing.
    if (pilot && pilot->enabled()) return;
    bike->input.throttle = controls_.held(Control::Throttle) ? 1.0f : 0.0f;
    bike->input.brake = controls_.held(Control::Brake) ? 1.0f : 0.0f;
    bike->input.lean = controls_.steering();
    // reset() does not check enabled() itself, so without this test Reset would move a disabled
    // bike.
    if (bike->enabled() && controls_.pressedThisFrame(Control::Reset)) bike->reset();
}

}  // namespace zb
