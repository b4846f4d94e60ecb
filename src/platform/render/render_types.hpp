#pragma once

namespace zb {

// Makes the render components known by name to scene data.
void registerRenderTypes();

}  // namespace zb
