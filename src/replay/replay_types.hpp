#pragma once

namespace zb {

// Registers the component types of recorded rides, so scenes and scripts can name them.
void registerReplayTypes();

}  // namespace zb
