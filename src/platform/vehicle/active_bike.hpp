#pragma once
// The active bike, for the automation driver and level makers: find it, put it somewhere, let the
// autopilot ride it.

#include <optional>
#include <string>

#include "platform/engine/object.hpp"

namespace zb {

class BikeController;

// The bike of the first BikeController on an active object; null when there is none.
BikeController* activeBike(Engine& engine);
std::optional<Vec3> activeBikePosition(Engine& engine);
// Puts the active bike at the object's world position, upright on the object's heading, with
// zero velocities. Returns an error text, empty on success.
std::string teleportActiveBike(Engine& engine, GameObject& target);
// Rides the active bike along its track towards the finish (BikeAutopilot), or stops doing so
// and lets go of the controls. Returns an error text, empty on success.
std::string setAutopilot(Engine& engine, bool on);

}  // namespace zb
