#pragma once

namespace zb {

// Makes the vehicle and track components known by name to scene data.
void registerVehicleTypes();

}  // namespace zb
