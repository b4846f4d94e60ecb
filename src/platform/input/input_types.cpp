/*
 * Registers RideButton and BackKey by type in a single call.
 */
#include "platform/input/input_types.hpp"

#include "platform/input/back_key.hpp"
#include "platform/input/ride_button.hpp"

namespace zb {

void registerInputTypes() {
    registerTypes<RideButton, BackKey>();
}

}  // namespace zb
