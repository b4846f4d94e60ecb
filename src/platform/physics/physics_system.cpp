/*
 * Keeps a physics world for each scene in use and binds enabled bodies and colliders to it.
 * bodies_ and colliders_ list the enabled components, while a SceneWorld lists those bound to it,
 * so a component can be enabled and still have no world. Enabling tries to bind at once; a
 * collider that waits for its body or has lost it sets unsettled_, and settle() sorts it out
 * before the next step or raycast. A body must be bound before its colliders, because they are
 * created on its id.
 */
#include "platform/physics/physics_system.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace zb {

PhysicsSystem::PhysicsSystem() = default;

// Components may outlive the system. With system_ null, a collider disabled later does not call
// back into it.
PhysicsSystem::~PhysicsSystem() {
    for (RigidBody* b : bodies_) {
        b->system_ = nullptr;
        b->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        c->system_ = nullptr;
        c->world_ = nullptr;
    }
}

SceneWorld& PhysicsSystem::worldFor(const Scene& scene) {
    for (auto& w : worlds_)
        if (w->scene == &scene && !w->dropped) return *w;
    // A dropped world is passed over above, so its scene gets a new one. Components hold plain
    // pointers to their SceneWorld, which stays at its address when the list grows.
    return *worlds_.emplace_back(std::make_unique<SceneWorld>(scene));
}

PhysicsWorld* PhysicsSystem::worldOf(const Scene& scene) {
    for (auto& w : worlds_)
        if (w->scene == &scene && !w->dropped) return &w->world;
    return nullptr;
}

void PhysicsSystem::bodyEnabled(RigidBody& body) {
    if (std::find(bodies_.begin(), bodies_.end(), &body) == bodies_.end()) bodies_.push_back(&body);
    bindBody(body);
    // Colliders below it that were static, or waiting for it, join it now.
    for (Collider* c : std::vector<Collider*>(colliders_)) {
        if (!c->gameObject().isDescendantOf(body.gameObject())) continue;
        // The nearest enabled body owns a collider, so one that sits under a closer body stays
        // where it is.
        if (c->world_ && c->owner_ == ownerFor(*c)) continue;
        unbindCollider(*c);
        bindCollider(*c);
    }
}

void PhysicsSystem::bodyDisabled(RigidBody& body) {
    unbindBody(body);
    std::erase(bodies_, &body);
}

void PhysicsSystem::colliderEnabled(Collider& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end())
        colliders_.push_back(&collider);
    bindCollider(collider);
}

void PhysicsSystem::colliderDisabled(Collider& collider) {
    unbindCollider(collider);
    std::erase(colliders_, &collider);
}

void PhysicsSystem::bindBody(RigidBody& b) {
    if (b.world_) return;
    Scene* scene = b.gameObject().scene();
    if (!scene) return;
    SceneWorld& w = worldFor(*scene);
    const Transform& t = b.transform();
    BodyDesc d;
    d.mass = b.mass;
    d.kinematic = b.isKinematic;
    d.position = t.position();
    d.rotation = t.rotation();
    d.centerOfMass = b.centerOfMass;
    d.userData = b.key_ = nextKey_++;
    b.id_ = w.world.createBody(d);
    b.world_ = &w;
    b.appliedMass_ = b.mass;
    b.appliedKinematic_ = b.isKinematic;
    b.appliedCenterOfMass_ = b.centerOfMass;
    // Damping and the contact values are given at the first step.
    b.appliedDrag_ = b.appliedAngularDrag_ = -1;
    b.appliedFriction_ = b.appliedBounciness_ = -1;
    // Velocities written before the body existed (scene data) are taken at the next step.
    b.appliedVelocity_ = {};
    b.appliedAngularVelocity_ = {};
    // Recorded as already written, so syncIn() sets the pose again only if the object has moved
    // since.
    b.writtenPosition_ = d.position;
    b.writtenRotation_ = d.rotation;
    // There is no earlier step to draw from until syncOut() has run.
    b.stepped_ = false;
    b.drawnStamp_ = 0;
    w.bodies.push_back(&b);
}

void PhysicsSystem::unbindBody(RigidBody& b) {
    SceneWorld* w = b.world_;
    if (!w) return;
    // It leaves the world where it really is, not where it was last drawn.
    if (b.drawnStamp_ && b.drawnStamp_ == b.transform().worldStamp()) showExact(b);
    // Destroying the body takes its colliders out with it; they find a new home when settled.
    for (Collider* c : std::vector<Collider*>(w->colliders))
        if (c->owner_ == &b) {
            // With the id cleared, unbindCollider() skips removeCollider(); destroyBody() below
            // takes the shape out, and it must not go twice.
            c->id_ = {};
            unbindCollider(*c);
            unsettled_ = true;
        }
    w->world.destroyBody(b.id_);
    std::erase(w->bodies, &b);
    b.world_ = nullptr;
    b.id_ = {};
    // A move still waiting must not carry over into the next binding.
    b.movePosition_.reset();
    b.moveRotation_.reset();
}

RigidBody* PhysicsSystem::ownerFor(const Collider& c) const {
    // Searches upwards from the collider's own object and tries each component, so a disabled body
    // does not hide an enabled one beside it. The body found may not be in a world yet;
    // bindCollider() checks for that.
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

void PhysicsSystem::bindCollider(Collider& c) {
    if (c.world_) return;
    Scene* scene = c.gameObject().scene();
    if (!scene) return;
    RigidBody* owner = ownerFor(c);
    // A body whose own enable step has not run yet takes its colliders in when it does.
    if (owner && !owner->world_) {
        unsettled_ = true;
        return;
    }
    const Transform& t = c.transform();
    std::optional<ColliderDesc> shape = c.shape(t.lossyScale());
    if (!shape) {
        c.engine().log().error(c.gameObject().path() + ": a " + std::string(c.typeName()) +
                               " needs a MeshRenderer on its object to take its shape from");
        return;
    }
    ColliderDesc d = *shape;
    d.trigger = c.isTrigger;
    // Each binding takes a new key, held both as the world's user data and in colliderByKey.
    // Events and ray hits find the component through it, and a key from an earlier binding no
    // longer matches.
    d.userData = c.key_ = nextKey_++;
    // The owner's id has meaning only in the owner's world.
    SceneWorld& w = owner ? *owner->world_ : worldFor(*scene);
    Vec3 position = t.position();
    Quat rotation = t.rotation();
    Vec3 centre = scale(c.center, t.lossyScale());
    if (owner) {
        // Placed relative to the body's origin as things stand now.
        const Transform& bt = owner->transform();
        Quat toBody = bt.rotation().inverse();
        // The centre is worked out in world space and then turned into the body's frame. With no
        // rotations, a body at (1, 0, 0), an object at (3, 0, 0) and a center of (0, 1, 0) at
        // scale 2 give (3, 2, 0) in the world and (2, 2, 0) from the body.
        d.center = toBody * (position + rotation * centre - bt.position());
        d.rotation = (toBody * rotation * d.rotation).normalized();
        c.id_ = w.world.addCollider(owner->id_, d);
    } else {
        // The object's pose is passed separately, so syncIn() can later move the collider without
        // rebuilding its shape.
        d.center = centre;
        c.id_ = w.world.addStaticCollider(d, position, rotation);
        c.placedPosition_ = position;
        c.placedRotation_ = rotation;
    }
    c.owner_ = owner;
    c.world_ = &w;
    c.appliedTrigger_ = c.isTrigger;
    c.appliedCenter_ = c.center;
    c.shapeDirty_ = false;
    // Must follow a successful build, or shapeChanged() would go on comparing with old values and
    // ask for a rebuild at each step.
    c.shapeBuilt();
    w.colliders.push_back(&c);
    w.colliderByKey[c.key_] = &c;
}

void PhysicsSystem::unbindCollider(Collider& c) {
    SceneWorld* w = c.world_;
    if (!w) return;
    if (c.id_) w->world.removeCollider(c.id_);
    std::erase(w->colliders, &c);
    w->colliderByKey.erase(c.key_);
    c.world_ = nullptr;
    c.id_ = {};
    c.owner_ = nullptr;
}

void PhysicsSystem::refreshShape(Collider& c) {
    if (!c.world_) {
        // It may have been waiting for a shape it can now build.
        if (c.isActiveAndEnabled()) bindCollider(c);
        return;
    }
    // A new center needs a new placement, which only bindCollider() works out, so it rules out the
    // in-place update, as does a dirty mark.
    if (!c.shapeDirty_ && c.center == c.appliedCenter_ &&
        c.updateShapeInPlace(c.world_->world, c.id_)) {
        c.shapeBuilt();
        return;
    }
    unbindCollider(c);
    bindCollider(c);
}

void PhysicsSystem::applyTrigger(Collider& c) {
    // Nothing is lost outside a world: bindCollider() reads isTrigger itself.
    if (!c.world_) return;
    c.world_->world.setTrigger(c.id_, c.isTrigger);
    c.appliedTrigger_ = c.isTrigger;
}

void PhysicsSystem::settle() {
    // Cleared first, as the calls below may set it again for a collider whose body could not be
    // bound.
    unsettled_ = false;
    // Bodies go before colliders, so that a collider finds its owner already bound. One whose
    // object has changed scene leaves the old world first.
    for (RigidBody* b : std::vector<RigidBody*>(bodies_)) {
        if (b->world_ && b->world_->scene != b->gameObject().scene()) unbindBody(*b);
        if (!b->world_) bindBody(*b);
    }
    for (Collider* c : std::vector<Collider*>(colliders_)) {
        RigidBody* owner = ownerFor(*c);
        if (c->world_ && (c->owner_ != owner || c->world_->scene != c->gameObject().scene()))
            unbindCollider(*c);
        if (!c->world_) bindCollider(*c);
    }
}

void PhysicsSystem::sceneUnloading(Engine&, Scene& scene) {
    for (auto& w : worlds_) {
        if (w->scene != &scene || w->dropped) continue;
        for (Collider* c : std::vector<Collider*>(w->colliders)) {
            // The whole world is going, so its entries are forgotten here without being removed
            // one by one.
            c->world_ = nullptr;
            c->id_ = {};
            c->owner_ = nullptr;
        }
        for (RigidBody* b : std::vector<RigidBody*>(w->bodies)) {
            b->world_ = nullptr;
            b->id_ = {};
        }
        w->colliders.clear();
        w->bodies.clear();
        w->colliderByKey.clear();
        // Marked rather than erased, since an event handler may unload the scene while physics()
        // is still stepping this world; physics() erases it at its start or end.
        w->dropped = true;
        // Objects kept through the load move to the persistent scene and rejoin there.
        unsettled_ = true;
    }
}

std::optional<RaycastHit> PhysicsSystem::raycast(const Scene& scene, Vec3 from, Vec3 to,
                                                 const RigidBody* ignore, bool hitTriggers,
                                                 float lightest) {
    // Components whose binding is still pending would otherwise be missed by the ray.
    if (unsettled_) settle();
    SceneWorld* w = nullptr;
    for (auto& sw : worlds_)
        if (sw->scene == &scene && !sw->dropped) w = sw.get();
    if (!w) return std::nullopt;
    // An id from another world could match the wrong body here, so such a body is not passed on.
    BodyId skip = ignore && ignore->world_ == w ? ignore->id_ : BodyId{};
    auto hit = w->world.raycast(from, to, !hitTriggers, skip, lightest);
    if (!hit) return std::nullopt;
    RaycastHit out;
    out.point = hit->point;
    out.normal = hit->normal;
    // The fraction runs along the segment: 0.25 of the way from (0, 0, 0) to (0, 0, 10) is 2.5.
    out.distance = hit->fraction * distance(from, to);
    if (auto it = w->colliderByKey.find(w->world.userData(hit->collider));
        it != w->colliderByKey.end()) {
        out.collider = it->second;
        out.rigidBody = it->second->owner_;
    }
    return out;
}

}  // namespace zb
