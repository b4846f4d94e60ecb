/*
 * Forwards the enable and disable callbacks to events bound in scene data.
 */
#include "effects/invoke_events.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void InvokeEvents::reflect(TypeBuilder<InvokeEvents>& t) {
    // The scene names differ from the members because onEnable and onDisable are methods here.
    t.field("onEnable", &InvokeEvents::enableEvent);
    t.field("onDisable", &InvokeEvents::disableEvent);
}

void InvokeEvents::onEnable() { enableEvent.invoke(engine().log()); }
void InvokeEvents::onDisable() { disableEvent.invoke(engine().log()); }

}  // namespace zb
