#include "replay/replay_types.hpp"

#include "platform/engine/reflection.hpp"
#include "replay/ghost_rider.hpp"

namespace zb {

void registerReplayTypes() { registerTypes<GhostRider>(); }

}  // namespace zb
