#pragma once

namespace zb {
// Makes the classic scenes' component types known by name to scene data.
void registerClassicTypes();
}  // namespace zb
