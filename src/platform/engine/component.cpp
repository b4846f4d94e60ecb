/*
 * Connects a component to its object and, through it, to the engine, which keeps the update lists,
 * delayed calls, routines and destroy queue. Enabling and disabling change the lists and run the
 * matching step only while the object is active. Destroying disables at once and leaves the
 * freeing to the engine's flush.
 */
#include "platform/engine/component.hpp"

#include <stdexcept>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/routine.hpp"

namespace zb {

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }
std::string_view Component::typeName() const {
    // Both arms as views: a mixed conditional would return a view of a temporary string.
    return type_ ? std::string_view(type_->name) : std::string_view("Component");
}

void Component::destroy() {
    if (destroyPending_ || !object_) return;
    setEnabled(false);
    // Set after the disable step has run, so onDisable still sees destroyPending() as false.
    destroyPending_ = true;
    engine().queueDestroy(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // Kept even when the object is inactive: the wish is remembered, while lists and steps stay
    // untouched.
    enabled_ = on;
    if (!object_ || !object_->activeInHierarchy()) return;
    Engine& eng = engine();
    if (on && !onLists_) {
        // Listed before the step runs, so an onEnable that disables its own component finds
        // onLists_ set and is properly undone.
        eng.componentEnabled(*this);
        onEnable();
    } else if (!on && onLists_) {
        eng.componentDisabled(*this);
        onDisable();
    }
}

void Component::invoke(std::string_view operation, float delaySeconds) {
    engine().invoke(*this, operation, delaySeconds);
}

void Component::invoke(std::string_view operation, float delaySeconds, const Value& args) {
    engine().invoke(*this, operation, delaySeconds, args);
}
const std::string& Component::reflectedOperation(const OpKey& member) const {
    // Goes from the component's own type towards its bases, so a derived registration wins over an
    // inherited one.
    for (const TypeInfo* t = type_; t; t = t->base)
        for (const OpInfo& o : t->ops)
            if (!o.isStatic && o.params.empty() && o.key == member) return o.name;
    throw std::logic_error(std::string(typeName()) +
                           ": the member named in C++ is not one of its reflected operations "
                           "without arguments; register it in reflect()");
}

void Component::cancelInvoke() { engine().cancelInvokes(*this); }
bool Component::isInvoking() const { return engine().isInvoking(*this); }

RoutineId Component::startRoutine(Routine routine) {
    // A routine cannot run on an inactive object, as it would never be resumed.
    if (!object_ || !object_->activeInHierarchy()) {
        engine().log().error("cannot start a routine on inactive " + object_->path());
        return 0;
    }
    // Started in this component's name, which is what lets stopAllOf find it later.
    return engine().routines().start(*this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) { engine().routines().stop(id); }
void Component::stopAllRoutines() { engine().routines().stopAllOf(*this); }

}  // namespace zb
