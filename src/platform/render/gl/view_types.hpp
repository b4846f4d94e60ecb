#pragma once

namespace zb {

// Makes the view components (Camera, ParticleBurst) known by name to scene data, in windowed
// and headless runs alike.
void registerViewTypes();

}  // namespace zb
