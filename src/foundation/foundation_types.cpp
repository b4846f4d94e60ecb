/*
 * Registers the sound manager as a component type for scene data.
 */
#include "foundation/foundation_types.hpp"

#include "foundation/sfx_manager.hpp"

namespace zb {

void registerFoundationTypes() { registerTypes<SFXManager>(); }

}  // namespace zb
