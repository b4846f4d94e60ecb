/*
 * Joins a component's plain fields to a body in its scene's physics world. Enabling hands the
 * component to the PhysicsSystem, if the engine has one. While world_ is set, calls go to that
 * world under id_; without it, queries answer from the fields and the transform, and forces and
 * impulses are dropped. The velocity setters and setPose also update the applied or written
 * copies, so that their own change does not later pass for a write by game code.
 */
#include "platform/physics/rigid_body.hpp"

#include "platform/physics/physics_system.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

void RigidBody::reflect(TypeBuilder<RigidBody>& t) {
    t.field("mass", &RigidBody::mass);
    t.field("isKinematic", &RigidBody::isKinematic);
    t.field("drag", &RigidBody::drag);
    t.field("angularDrag", &RigidBody::angularDrag);
    t.field("useGravity", &RigidBody::useGravity);
    t.field("centerOfMass", &RigidBody::centerOfMass);
    t.field("friction", &RigidBody::friction);
    t.field("bounciness", &RigidBody::bounciness);
    t.field("velocity", &RigidBody::velocity);
    t.field("angularVelocity", &RigidBody::angularVelocity);
}

void RigidBody::onEnable() {
    system_ = engine().system<PhysicsSystem>();
    if (system_) system_->bodyEnabled(*this);
}

// Clearing system_ makes a second call do nothing, so onDestroy can run this again after a normal
// disable.
void RigidBody::onDisable() {
    if (system_) system_->bodyDisabled(*this);
    system_ = nullptr;
}

PhysicsWorld* RigidBody::world() const {
    return world_ ? &world_->world : nullptr;
}

void RigidBody::applyKinematic() {
    // A velocity nobody wrote since the last step belongs to the old motion: it restarts at 0.
    if (velocity == appliedVelocity_) velocity = {};
    // Compared before the applied copies are zeroed. With 5 applied, a field still at 5 becomes 0,
    // while a field set to 8 stays 8 and still differs from the new applied 0, so it remains a
    // pending write.
    if (angularVelocity == appliedAngularVelocity_) angularVelocity = {};
    appliedVelocity_ = appliedAngularVelocity_ = {};
    appliedKinematic_ = isKinematic;
    stepped_ = false;  // drawn as it now moves, not between poses of the old motion
    if (world_) world_->world.setKinematic(id_, isKinematic);
}

void RigidBody::setKinematic(bool on) {
    isKinematic = on;
    if (world_ && on != appliedKinematic_) applyKinematic();
}

void RigidBody::setVelocity(Vec3 v) {
    velocity = v;
    if (!world_) return;
    world_->world.setLinearVelocity(id_, v);
    appliedVelocity_ = v;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    angularVelocity = w;
    if (!world_) return;
    world_->world.setAngularVelocity(id_, w);
    appliedAngularVelocity_ = w;
}

void RigidBody::movePosition(Vec3 position) {
    movePosition_ = position;
}

void RigidBody::moveRotation(Quat rotation) {
    moveRotation_ = rotation.normalized();
}

void RigidBody::setPose(Vec3 position, Quat rotation) {
    Transform& t = transform();
    t.setPositionAndRotation(position, rotation);
    // A move still waiting for the next step would carry the body off its new pose.
    movePosition_.reset();
    moveRotation_.reset();
    stepped_ = false;  // drawn from here on, never swept across from the old place
    drawnStamp_ = 0;
    if (!world_) return;
    world_->world.setPose(id_, position, rotation.normalized());
    // Read back from the transform rather than copied from the arguments, so the record is what
    // the transform itself reports.
    writtenPosition_ = t.position();
    writtenRotation_ = t.rotation();
}

void RigidBody::addForce(Vec3 force) {
    if (world_) world_->world.applyForce(id_, force);
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint) {
    if (world_) world_->world.applyForceAtPoint(id_, force, worldPoint);
}

void RigidBody::addTorque(Vec3 torque) {
    if (world_) world_->world.applyTorque(id_, torque);
}

void RigidBody::addImpulse(Vec3 impulse) {
    if (!world_) return;
    world_->world.applyImpulse(id_, impulse);
    // Read back because the change depends on the body's mass, and a body that is not dynamic
    // ignores the impulse.
    velocity = appliedVelocity_ = world_->world.linearVelocity(id_);
}

Vec3 RigidBody::currentVelocity() const {
    return world_ ? world_->world.linearVelocity(id_) : velocity;
}

Vec3 RigidBody::currentAngularVelocity() const {
    return world_ ? world_->world.angularVelocity(id_) : angularVelocity;
}

Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const {
    if (world_) return world_->world.velocityAtPoint(id_, worldPoint);
    // Spin adds the cross product with the arm from the center of mass: turning at (0, 2, 0) with
    // an arm of (3, 0, 0) adds (0, 0, -6).
    return velocity + cross(angularVelocity, worldPoint - worldCenterOfMass());
}

Vec3 RigidBody::worldCenterOfMass() const {
    if (world_) return world_->world.centerOfMassPose(id_).position;
    return transform().position() + transform().rotation() * centerOfMass;
}

Pose RigidBody::pose() const {
    if (world_) return world_->world.pose(id_);
    return {transform().position(), transform().rotation()};
}

void RigidBody::addStepHook(Component& owner, std::function<void(float)> hook) {
    hooks_.push_back({refTo(&owner), std::move(hook)});
}

}  // namespace zb
