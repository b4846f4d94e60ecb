#pragma once

namespace zb {
// Makes the home screens' component types known by name to scene data.
void registerMenusTypes();
}  // namespace zb
