/*
 * Registers the parental gate with the reflection system.
 */
#include "shared/shared_types.hpp"

#include "platform/engine/reflection.hpp"
#include "shared/parental_gate.hpp"

namespace zb {

void registerSharedTypes() { registerTypes<ParentalGate>(); }

}  // namespace zb
