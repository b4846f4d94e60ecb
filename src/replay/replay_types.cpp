/*
 * Hands both replay component types to the engine's reflection in one call.
 */
#include "replay/replay_types.hpp"

#include "platform/engine/reflection.hpp"
#include "replay/ghost_rider.hpp"
#include "replay/watch_best_ride.hpp"

namespace zb {

void registerReplayTypes() { registerTypes<GhostRider, WatchBestRide>(); }

}  // namespace zb
