/*
 * Chooses at start between showing the consent dialog and loading the next scene.
 */
#include "splash/boot_loader.hpp"

#include "foundation/progress_keys.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/prefs/prefs.hpp"

namespace zb {

void BootLoader::reflect(TypeBuilder<BootLoader>& t) {
    t.field("nextSceneIndex", &BootLoader::nextSceneIndex);
    t.field("consentDialog", &BootLoader::consentDialog);
}

void BootLoader::onStart() {
    // Only the key's presence counts, so any stored answer skips the dialog. With no dialog set,
    // the scene loads at once.
    if (consentDialog && !engine().prefs().hasKey(keys::kConsent)) {
        consentDialog->setActive(true);
        return;
    }
    engine().loadSceneAsync(nextSceneIndex);
}

}  // namespace zb
