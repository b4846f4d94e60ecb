/*
 * Registers SFXManager, the one component type listed here, with the engine.
 */
#include "foundation/foundation_types.hpp"

#include "foundation/sfx_manager.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void registerFoundationTypes() { registerTypes<SFXManager>(); }

}  // namespace zb
