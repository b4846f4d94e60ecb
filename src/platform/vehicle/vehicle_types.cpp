/*
 * Registers the vehicle and track components in a single call, so this list is where a new
 * component type is added.
 */
#include "platform/vehicle/vehicle_types.hpp"

#include "platform/vehicle/bike_autopilot.hpp"
#include "platform/vehicle/bike_camera.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "platform/vehicle/rider_pose.hpp"
#include "platform/vehicle/track.hpp"

namespace zb {

void registerVehicleTypes() {
    registerTypes<BikeController, BikeCamera, BikeAutopilot, RiderPose, Track>();
}

}  // namespace zb
