#include "classic/next_position.hpp"

#include "foundation/progress_keys.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/prefs/prefs.hpp"

namespace zb {

void NextPosition::reflect(TypeBuilder<NextPosition>&) {}

void NextPosition::onTriggerEnter(GameObject&) {
    // Two colliders entering in one step would count twice; the point is gone after the first.
    if (!gameObject().activeInHierarchy()) return;
    engine().log().info("Trigger Entered");
    gameObject().setActive(false);
    Prefs& prefs = engine().prefs();
    prefs.setInt(keys::kNextTarget, saturatingAdd(prefs.getInt(keys::kNextTarget), 1));
}

}  // namespace zb
