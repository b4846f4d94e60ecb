/*
 * Registers both splash components with the reflection system.
 */
#include "splash/splash_types.hpp"

#include "splash/boot_loader.hpp"
#include "splash/splash_controller.hpp"

namespace zb {

void registerSplashTypes() {
    registerTypes<SplashController, BootLoader>();
}

}  // namespace zb
