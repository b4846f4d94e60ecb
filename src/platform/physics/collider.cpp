/*
 * Passes a collider's enabling, disabling and trigger changes on to the physics system, which does
 * the placing in a world. system_ is held from enable to disable, and while it is null nothing is
 * passed on.
 */
#include "platform/physics/collider.hpp"

#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

void Collider::reflect(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &Collider::center);
}

void Collider::onEnable() {
    system_ = engine().system<PhysicsSystem>();
    if (system_) system_->colliderEnabled(*this);
}

void Collider::onDisable() {
    if (system_) system_->colliderDisabled(*this);
    // A second call, as when onDestroy() follows a disable, then does nothing.
    system_ = nullptr;
}

void Collider::setTrigger(bool on) {
    isTrigger = on;
    if (system_) system_->applyTrigger(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    // While in a world the recorded owner is the answer, null for static geometry; otherwise the
    // parents are searched.
    if (world_) return owner_;
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

}  // namespace zb
