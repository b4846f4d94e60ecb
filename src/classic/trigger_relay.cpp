/*
 * Compares the tag of each object that enters with its own and raises onEnter on a match; an empty
 * tag matches nothing.
 */
#include "classic/trigger_relay.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void TriggerRelay::reflect(TypeBuilder<TriggerRelay>& t) {
    t.field("tag", &TriggerRelay::tag);
    t.field("onEnter", &TriggerRelay::onEnter);
}

void TriggerRelay::onTriggerEnter(GameObject& other) {
    if (!tag.empty() && other.compareTag(tag)) onEnter.invoke(engine().log());
}

}  // namespace zb
