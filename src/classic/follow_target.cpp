/*
 * Looks up the finish once at start and turns the object towards it on every update, so the aim
 * stays right while either of them moves.
 */
#include "classic/follow_target.hpp"

#include "classic/classic_support.hpp"
#include "platform/engine/log.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void FollowTarget::reflect(TypeBuilder<FollowTarget>& t) {
    t.field("target", &FollowTarget::target);
}

void FollowTarget::onStart() {
    // Replaces a target set in the editor, even when nothing is found; onUpdate then does nothing.
    target = refTo(engine().findWithTag("EndPoint"));
    if (!target)
        engine().log().error(describe(*this) + ": no object tagged EndPoint to turn towards");
}

void FollowTarget::onUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    Transform& own = transform();
    // The current rotation is the fallback, so the object holds still when directly above or below
    // the finish.
    own.setRotation(
        classic::lookRotation(own.position(), t->transform().position(), own.rotation()));
}

}  // namespace zb
