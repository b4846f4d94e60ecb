/*
 * Wakes a kinematic body once; later calls find it dynamic and return.
 */
#include "classic/release_ball.hpp"

#include "platform/engine/object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace zb::classic {

void releaseBall(RigidBody* body) {
    if (!body || !body->isKinematic) return;
    // A child with its own body keeps its triggers.
    for (Collider* c : body->gameObject().getComponentsInChildren<Collider>(true))
        if (c->isTrigger && c->attachedRigidBody() == body) c->setTrigger(false);
    body->setKinematic(false);
}

}  // namespace zb::classic
