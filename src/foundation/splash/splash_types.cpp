/*
 * Registers the splash and boot components with the type system in one call.
 */
#include "foundation/splash/splash_types.hpp"

#include "foundation/splash/boot_loader.hpp"
#include "foundation/splash/splash_controller.hpp"

namespace zb {

void registerSplashTypes() {
    registerTypes<SplashController, BootLoader>();
}

}  // namespace zb
