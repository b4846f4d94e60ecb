#pragma once
// Makes the input components (RideButton) known by name to scene data.

namespace zb {

void registerInputTypes();

}  // namespace zb
