#pragma once

namespace zb {

// Makes the physics components known by name to scene data.
void registerPhysicsTypes();

}  // namespace zb
