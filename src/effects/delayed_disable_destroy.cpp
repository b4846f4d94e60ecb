/*
 * An enable queues at most one ending, picked by disableType and due after delayTime. Each ending
 * acts on the whole object first, then clears what is still queued.
 */
#include "effects/delayed_disable_destroy.hpp"

namespace zb {

void DelayedDisableDestroy::reflect(TypeBuilder<DelayedDisableDestroy>& t) {
    t.field("delayTime", &DelayedDisableDestroy::delayTime);
    t.field("disableType", &DelayedDisableDestroy::disableType);
    t.op("OnEnable", &DelayedDisableDestroy::OnEnable);
    t.op("DisableObject", &DelayedDisableDestroy::DisableObject);
    t.op("DestroyObject", &DelayedDisableDestroy::DestroyObject);
}

void DelayedDisableDestroy::OnEnable() {
    if (disableType == DisableType::disable)
        invoke(&DelayedDisableDestroy::DisableObject, delayTime);
    if (disableType == DisableType::destroy)
        invoke(&DelayedDisableDestroy::DestroyObject, delayTime);
}

void DelayedDisableDestroy::DisableObject() {
    gameObject().setActive(false);
    // OnEnable may have run twice before the delay ended; this drops the second call.
    cancelInvoke();
}

void DelayedDisableDestroy::DestroyObject() {
    gameObject().destroy();
    cancelInvoke();
}

}  // namespace zb
