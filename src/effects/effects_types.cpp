/*
 * Registers the effect components in one call, ScrapeSparks included, although RideEffects adds
 * that one to the bike at run time.
 */
#include "effects/effects_types.hpp"

#include "effects/delayed_disable_destroy.hpp"
#include "effects/invoke_events.hpp"
#include "effects/mesh_damage.hpp"
#include "effects/ride_effects.hpp"
#include "effects/multires.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace zb {

void registerEffectsTypes() {
    registerTypes<MeshDamage, DelayedDisableDestroy, InvokeEvents, Multires, RideEffects, ScrapeSparks>();
}

}  // namespace zb
