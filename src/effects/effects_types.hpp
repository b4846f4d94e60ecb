#pragma once

namespace zb {

// Makes the effect components known to scene loading by name.
void registerEffectsTypes();

}  // namespace zb
