/*
 * Hands RideButton to the type registry; call it before loading scenes that use it.
 */
#include "platform/input/input_types.hpp"

#include "platform/input/ride_button.hpp"

namespace zb {

void registerInputTypes() {
    registerTypes<RideButton>();
}

}  // namespace zb
