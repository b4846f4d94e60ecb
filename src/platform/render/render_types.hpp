#pragma once

namespace zb {

// Makes the render components (meshes, sprites, cameras, particle bursts) known by name to scene
// data, in windowed and headless runs alike.
void registerRenderTypes();

}  // namespace zb
