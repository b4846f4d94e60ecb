/*
 * Requests the scene numbered nextSceneIndex as soon as the component starts, without blocking.
 */
#include "foundation/splash/boot_loader.hpp"

#include "platform/engine/engine.hpp"

namespace zb {

void BootLoader::reflect(TypeBuilder<BootLoader>& t) {
    t.field("nextSceneIndex", &BootLoader::nextSceneIndex);
}

void BootLoader::onStart() {
    engine().loadSceneAsync(nextSceneIndex);
}

}  // namespace zb
