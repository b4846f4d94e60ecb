/*
 * Keeps bodies and colliders in reusable slots, mirrors them into a Bullet dynamics world and
 * implements the calls that create, change, move and remove them. A handle is a slot index plus a
 * generation, and body() and collider() resolve it before a slot is touched. Changes to shape,
 * mass or type edit the slot and then go through rebuild(), which takes the body out of the world,
 * assembles new compounds from its colliders and puts it back if enabled. Moves go through
 * setTransform() instead. Bullet holds raw pointers to the shapes, so replaced shapes must outlive
 * the rebuild that drops them.
 */
#include <algorithm>

#include "platform/physics/bullet_backend.hpp"
#include "platform/render/mesh.hpp"

namespace zb {

namespace {

btTransform originTransform(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation.normalized()), toBt(position));
}

btTransform offset(const btVector3& v) {
    return btTransform(btQuaternion::getIdentity(), v);
}

// Steps past 0 when the counter wraps: 0xFFFFFFFF is followed by 1, so a slot in use never carries
// generation 0.
uint32_t nextGeneration(uint32_t g) {
    return g + 1 == 0 ? 1 : g + 1;
}

// Shapes go before the triangles they read; the generation stays so old handles stay stale.
void releaseCollider(ColliderSlot& c) {
    c.hull.reset();
    c.shape.reset();
    c.mesh.reset();
    uint32_t g = c.generation;
    c = ColliderSlot{};
    c.generation = g;
}

}  // namespace

// Both sides must accept each other. With the masks given in addToWorld(), a dynamic body pairs
// with every group, a trigger pairs with dynamic and kinematic bodies but not with static ones or
// other triggers, and two kinematic bodies never pair.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask)) return false;
    if (!(b->m_collisionFilterGroup & a->m_collisionFilterMask)) return false;
    // A body's trigger object never reports its own body.
    auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    // The user index is the body slot on both the rigid body and its trigger object, so equal
    // indices mean the same owner.
    return oa->getUserIndex() != ob->getUserIndex();
}

BulletWorld::BulletWorld() : dispatcher(&config, *this) {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity({0, -9.81f, 0});
    // Overlapping pairs are handled in a sorted order, so results don't depend on the order in
    // which the pair cache happens to hold them.
    world->getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Static geometry keeps its bounds until we move it; see setTransform.
    world->setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
}

BulletWorld::~BulletWorld() {
    // The world holds plain pointers to the bodies, so they are taken out while both sides still
    // exist.
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i].alive) removeFromWorld(i);
    }
    // Destroyed by hand here, while the dispatcher, broadphase, solver and configuration it points
    // at are still alive.
    world.reset();
}

// Returns null for an index out of range, a freed slot, a slot reused since the handle was made,
// and a hidden body. Hidden bodies carry the colliders made by addStaticCollider() and can be
// reached only through their collider.
BodySlot* BulletWorld::body(BodyId id) {
    if (id.index >= bodies.size()) return nullptr;
    BodySlot& b = bodies[id.index];
    return b.alive && !b.hidden && b.generation == id.generation ? &b : nullptr;
}

const BodySlot* BulletWorld::body(BodyId id) const {
    return const_cast<BulletWorld*>(this)->body(id);
}

ColliderSlot* BulletWorld::collider(ColliderId id) {
    if (id.index >= colliders.size()) return nullptr;
    ColliderSlot& c = colliders[id.index];
    return c.alive && c.generation == id.generation ? &c : nullptr;
}

const ColliderSlot* BulletWorld::collider(ColliderId id) const {
    return const_cast<BulletWorld*>(this)->collider(id);
}

// Gives an empty id for a hidden body, so a ray that hits a static collider reports the collider
// but no body. The slot must be a valid index; it is not checked.
BodyId BulletWorld::bodyId(uint32_t slot) const {
    const BodySlot& b = bodies[slot];
    return b.hidden ? BodyId{} : BodyId{slot, b.generation};
}

ColliderId BulletWorld::colliderId(uint32_t slot) const {
    return {slot, colliders[slot].generation};
}

// Fills a slot and creates its btRigidBody, but does not add it to the world. The caller must
// follow with rebuild(), which sets the real mass, the collision flags and the shape.
uint32_t BulletWorld::newBody(const BodyDesc& desc, bool hidden) {
    uint32_t i;
    if (!freeBodies.empty()) {
        i = freeBodies.back();
        freeBodies.pop_back();
    } else {
        i = uint32_t(bodies.size());
        bodies.emplace_back();
    }
    BodySlot& b = bodies[i];
    // Raised on reuse, so handles to the slot's former body stop matching: if slot 3 was freed at
    // generation 5, its next body gets 6.
    b.generation = nextGeneration(b.generation);
    b.alive = true;
    b.hidden = hidden;
    b.mass = std::max(0.0f, desc.mass);
    b.kinematic = desc.kinematic;
    b.enabled = desc.enabled;
    b.userData = desc.userData;
    b.centerOfMass = toBt(desc.centerOfMass);
    // A body's shape is a compound even with one collider or none, and raycast() relies on that
    // when it casts the shape.
    b.solidShape = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.solidShape.get());
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    b.rigid = std::make_unique<btRigidBody>(info);
    // The slot number is how Bullet's callbacks find their way back to the BodySlot; the second
    // index tells the solid object from the trigger object.
    b.rigid->setUserIndex(int(i));
    b.rigid->setUserIndex2(kSolidObject);
    // Bullet's transform sits at the centre of mass, not at the body's origin. With position
    // (10,0,0), no rotation and a centre of mass at (0,1,0), the rigid body is placed at (10,1,0).
    btTransform t = originTransform(desc.position, desc.rotation) * offset(b.centerOfMass);
    b.rigid->setWorldTransform(t);
    b.rigid->setInterpolationWorldTransform(t);
    return i;
}

// Order matters throughout. Neighbours are woken while the body still has bounds in the world,
// pairs are forgotten while the colliders still name their owner, and the compounds go with the
// slot before the child shapes they point at are released.
void BulletWorld::freeBody(uint32_t slot) {
    BodySlot& b = bodies[slot];
    wakeAround(b);
    removeFromWorld(slot);
    forgetBody(slot);
    std::vector<uint32_t> owned = std::move(b.colliders);
    uint32_t g = b.generation;
    b = BodySlot{};
    b.generation = g;
    freeBodies.push_back(slot);
    for (uint32_t c : owned) {
        forgetCollider(c);
        releaseCollider(colliders[c]);
        freeColliders.push_back(c);
    }
}

// Must be called after any change to a body's colliders, mass, type or centre of mass. The
// btRigidBody object itself is kept, so damping, friction, restitution and a dynamic body's
// velocity survive.
void BulletWorld::rebuild(uint32_t slot) {
    BodySlot& b = bodies[slot];
    // Done before removal because wakeAround() does nothing for a body outside the world. The
    // second call at the end covers the new bounds, so sleepers notice both lost support and new
    // contact.
    wakeAround(b);
    removeFromWorld(slot);

    const bool dynamic = b.type() == BodyType::Dynamic;
    auto solid = std::make_unique<btCompoundShape>();
    auto sensors = std::make_unique<btCompoundShape>();
    // Children sit relative to the centre of mass, which is where Bullet puts the body.
    const btTransform fromCom = offset(-b.centerOfMass);
    for (uint32_t c : b.colliders) {
        ColliderSlot& s = colliders[c];
        if (!s.enabled) continue;
        // For example, a collider at (0,3,0) on a body whose centre of mass is (0,1,0) becomes a
        // child at (0,2,0).
        btTransform t = fromCom * s.local;
        if (s.trigger) {
            sensors->addChildShape(t, s.shape.get());
        } else {
            // Bullet's triangle tree shape is meant for geometry that isn't simulated as dynamic,
            // so a solid mesh on a dynamic body is replaced by its convex hull. Hollows in the
            // mesh are therefore filled while the body is dynamic.
            solid->addChildShape(t,
                                 dynamic && s.type == ShapeType::Mesh ? hullOf(s) : s.shape.get());
        }
    }
    // The rigid body is pointed at the new compound before the assignment below destroys the old
    // one.
    b.rigid->setCollisionShape(solid.get());
    b.solidShape = std::move(solid);
    if (sensors->getNumChildShapes() > 0) {
        if (!b.triggerObject) {
            b.triggerObject = std::make_unique<btCollisionObject>();
            b.triggerObject->setUserIndex(int(slot));
            b.triggerObject->setUserIndex2(kTriggerObject);
            b.triggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                               btCollisionObject::CF_STATIC_OBJECT);
        }
        b.triggerObject->setCollisionShape(sensors.get());
        b.triggerShape = std::move(sensors);
    } else {
        // The object goes before the compound it points at.
        b.triggerObject.reset();
        b.triggerShape.reset();
    }

    // Taken before setMassProps(), which sets the static flag itself when the mass is 0. Writing
    // this saved value back afterwards keeps a kinematic body from ending up both static and
    // kinematic.
    int flags = b.rigid->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (dynamic) {
        b.rigid->setMassProps(b.mass, compoundInertia(*b.solidShape, b.mass));
        b.rigid->forceActivationState(ACTIVE_TAG);
    } else {
        b.rigid->setMassProps(0, btVector3(0, 0, 0));
        b.rigid->setLinearVelocity({0, 0, 0});
        b.rigid->setAngularVelocity({0, 0, 0});
        flags |= b.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                             : btCollisionObject::CF_STATIC_OBJECT;
        // Kinematic bodies move between steps without Bullet noticing, so they never sleep.
        b.rigid->forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }
    b.rigid->setCollisionFlags(flags);
    b.rigid->updateInertiaTensor();
    b.rigid->setDeactivationTime(0);

    if (b.enabled) addToWorld(slot);
    wakeAround(b);
}

// Adds the solid and trigger objects separately, each only if it isn't in the world yet, so a
// repeated call does no harm.
void BulletWorld::addToWorld(uint32_t slot) {
    BodySlot& b = bodies[slot];
    if (!b.inWorld) {
        // The filter group is read when a body enters the world, so every type change re-adds it.
        switch (b.type()) {
            case BodyType::Static:
                world->addRigidBody(b.rigid.get(), kGroupStatic, kGroupDynamic);
                break;
            case BodyType::Kinematic:
                world->addRigidBody(b.rigid.get(), kGroupKinematic, kGroupDynamic | kGroupTrigger);
                break;
            case BodyType::Dynamic:
                world->addRigidBody(b.rigid.get(), kGroupDynamic, kGroupAll);
                break;
        }
        b.inWorld = true;
    }
    if (b.triggerObject && !b.triggerInWorld) {
        // A trigger object made by rebuild() starts at the identity transform, so it is placed on
        // its body before it gets its bounds.
        b.triggerObject->setWorldTransform(b.rigid->getWorldTransform());
        // Triggers of static bodies may rest; a resting pair keeps its last contacts.
        b.triggerObject->forceActivationState(b.type() == BodyType::Static ? ISLAND_SLEEPING
                                                                           : DISABLE_DEACTIVATION);
        world->addCollisionObject(b.triggerObject.get(), kGroupTrigger,
                                  kGroupDynamic | kGroupKinematic);
        b.triggerInWorld = true;
    }
}

// May be called for a body that is not in the world: the two flags guard each object. It leaves
// the remembered pairs alone, since rebuild() also comes through here and the body returns.
void BulletWorld::removeFromWorld(uint32_t slot) {
    BodySlot& b = bodies[slot];
    if (b.triggerInWorld) world->removeCollisionObject(b.triggerObject.get());
    if (b.inWorld) world->removeRigidBody(b.rigid.get());
    b.triggerInWorld = false;
    b.inWorld = false;
}

// Takes the transform of the centre of mass, so callers first convert a body pose with offset(). A
// body that isn't dynamic wakes the sleepers around its old and its new place; a dynamic one is
// activated itself.
void BulletWorld::setTransform(uint32_t slot, const btTransform& comTransform, bool teleport) {
    BodySlot& b = bodies[slot];
    const bool moving = b.type() == BodyType::Dynamic;
    if (!moving) wakeAround(b);
    b.rigid->setWorldTransform(comTransform);
    // Without this a kinematic teleport would be read as a very fast move and fling what it
    // touches.
    if (teleport) b.rigid->setInterpolationWorldTransform(comTransform);
    // Resting objects don't get their bounds refreshed by the step, so it is done here. The second
    // wakeAround() reads these new bounds too.
    if (b.inWorld) world->updateSingleAabb(b.rigid.get());
    if (moving) b.rigid->activate(true);
    syncTrigger(b);
    if (!moving) wakeAround(b);
}

// The trigger object is separate from the rigid body and doesn't follow it by itself, so its
// transform and bounds are copied over after a move.
void BulletWorld::syncTrigger(BodySlot& b) {
    if (!b.triggerObject) return;
    b.triggerObject->setWorldTransform(b.rigid->getWorldTransform());
    if (b.triggerInWorld) world->updateSingleAabb(b.triggerObject.get());
}

// Activates sleeping dynamic bodies whose bounds come within 0.1 of this body's on every axis. If
// this body's bounds end at x = 1, a sleeper starting at 1.08 is reached and one at 1.15 is not.
// The body itself is skipped, and the scan visits every slot.
void BulletWorld::wakeAround(const BodySlot& b) {
    // A body has a broadphase proxy, and so bounds, only while it is in the world.
    if (!b.inWorld) return;
    const btBroadphaseProxy* p = b.rigid->getBroadphaseHandle();
    const btVector3 margin(0.1f, 0.1f, 0.1f);
    const btVector3 lo = p->m_aabbMin - margin, hi = p->m_aabbMax + margin;
    for (BodySlot& other : bodies) {
        if (!other.inWorld || &other == &b || other.rigid->isActive()) continue;
        if (other.type() != BodyType::Dynamic) continue;
        const btBroadphaseProxy* q = other.rigid->getBroadphaseHandle();
        if (TestAabbAgainstAabb2(lo, hi, q->m_aabbMin, q->m_aabbMax)) other.rigid->activate(true);
    }
}

// The first slot goes in the high 32 bits and the second in the low ones: (2, 5) becomes
// 0x0000000200000005. Order counts, so (5, 2) is a different key.
uint64_t packPair(uint32_t first, uint32_t second) {
    return (uint64_t(first) << 32) | second;
}

// bodyPairs is keyed by body slots but triggerPairs by collider slots, so trigger pairs are
// matched through each collider's owner. It must run before those colliders are released, as that
// resets the owner.
void BulletWorld::forgetBody(uint32_t slot) {
    std::erase_if(bodyPairs,
                  [&](uint64_t k) { return uint32_t(k >> 32) == slot || uint32_t(k) == slot; });
    std::erase_if(triggerPairs, [&](uint64_t k) {
        return colliders[uint32_t(k >> 32)].owner == slot || colliders[uint32_t(k)].owner == slot;
    });
}

void BulletWorld::forgetCollider(uint32_t slot) {
    std::erase_if(triggerPairs,
                  [&](uint64_t k) { return uint32_t(k >> 32) == slot || uint32_t(k) == slot; });
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<BulletWorld>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->world->setGravity(toBt(g));
    // Bullet passes new gravity only to awake bodies.
    for (BodySlot& b : impl_->bodies) {
        // Bodies that are disabled get the new value too, but only those in the world are woken.
        if (!b.alive || b.type() != BodyType::Dynamic) continue;
        b.rigid->setGravity(toBt(g));
        if (b.inWorld) b.rigid->activate(true);
    }
}

Vec3 PhysicsWorld::gravity() const {
    return toZb(impl_->world->getGravity());
}

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    uint32_t slot = impl_->newBody(desc, false);
    impl_->rebuild(slot);
    return impl_->bodyId(slot);
}

void PhysicsWorld::destroyBody(BodyId id) {
    if (impl_->body(id)) impl_->freeBody(id.index);
}

bool PhysicsWorld::contains(BodyId id) const {
    return impl_->body(id) != nullptr;
}

// Returns 0 for a stale handle, which looks the same as stored user data of 0; contains() tells
// them apart.
uint64_t PhysicsWorld::userData(BodyId id) const {
    const BodySlot* b = impl_->body(id);
    return b ? b->userData : 0;
}

BodyType PhysicsWorld::bodyType(BodyId id) const {
    const BodySlot* b = impl_->body(id);
    return b ? b->type() : BodyType::Static;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    BodySlot* b = impl_->body(id);
    if (!b || b->kinematic == kinematic) return;
    b->kinematic = kinematic;
    b->rigid->setLinearVelocity({0, 0, 0});
    b->rigid->setAngularVelocity({0, 0, 0});
    // Levels the interpolation state with the current transform, so the first step after the
    // switch doesn't derive a velocity from an old position.
    b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
    b->rigid->setInterpolationLinearVelocity({0, 0, 0});
    b->rigid->setInterpolationAngularVelocity({0, 0, 0});
    b->rigid->clearForces();
    impl_->rebuild(id.index);
}

// Goes through rebuild() because the inertia is computed from the mass. A negative mass is stored
// as 0.
void PhysicsWorld::setMass(BodyId id, float mass) {
    BodySlot* b = impl_->body(id);
    if (!b) return;
    b->mass = std::max(0.0f, mass);
    impl_->rebuild(id.index);
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    BodySlot* b = impl_->body(id);
    if (!b || b->enabled == enabled) return;
    b->enabled = enabled;
    // No rebuild is needed: changes made while the body was disabled already rebuilt its compounds
    // and merely skipped adding it to the world.
    if (enabled) {
        impl_->addToWorld(id.index);
        if (b->type() == BodyType::Dynamic) b->rigid->activate(true);
        impl_->wakeAround(*b);
    } else {
        // Waking comes before removal, while the bounds still exist. The pairs are then dropped so
        // that no contact with a body outside the world stays on record.
        impl_->wakeAround(*b);
        impl_->removeFromWorld(id.index);
        impl_->forgetBody(id.index);
    }
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const BodySlot* b = impl_->body(id);
    return b && b->enabled;
}

Pose PhysicsWorld::pose(BodyId id) const {
    const BodySlot* b = impl_->body(id);
    if (!b) return {};
    const btTransform& t = b->rigid->getWorldTransform();
    // Undoes the centre of mass offset: a Bullet transform at (10,1,0) with a centre of mass of
    // (0,1,0) and no rotation gives the position (10,0,0).
    return {toZb(t * -b->centerOfMass), toZb(t.getRotation())};
}

Pose PhysicsWorld::centerOfMassPose(BodyId id) const {
    const BodySlot* b = impl_->body(id);
    if (!b) return {};
    const btTransform& t = b->rigid->getWorldTransform();
    return {toZb(t.getOrigin()), toZb(t.getRotation())};
}

void PhysicsWorld::setPose(BodyId id, Vec3 position, Quat rotation) {
    BodySlot* b = impl_->body(id);
    if (!b) return;
    impl_->setTransform(id.index, originTransform(position, rotation) * offset(b->centerOfMass),
                        true);
}

// For a kinematic body the interpolation transform keeps the old place, and Bullet derives a
// velocity from the difference, so it can push and carry others: 0.1 m in a step of 1/60 s counts
// as 6 m/s. Bodies of other types are simply teleported.
void PhysicsWorld::moveKinematic(BodyId id, Vec3 position, Quat rotation) {
    BodySlot* b = impl_->body(id);
    if (!b) return;
    impl_->setTransform(id.index, originTransform(position, rotation) * offset(b->centerOfMass),
                        b->type() != BodyType::Kinematic);
}

void PhysicsWorld::setCenterOfMass(BodyId id, Vec3 local) {
    BodySlot* b = impl_->body(id);
    if (!b) return;
    // Read before the offset changes, as pose() depends on it. The body's visible pose then stays
    // put while Bullet's transform moves: with the body at the origin, a new centre of (0,1,0)
    // shifts the transform to (0,1,0).
    Pose p = pose(id);
    b->centerOfMass = toBt(local);
    impl_->setTransform(id.index, originTransform(p.position, p.rotation) * offset(b->centerOfMass),
                        true);
    impl_->rebuild(id.index);
}

Vec3 PhysicsWorld::linearVelocity(BodyId id) const {
    const BodySlot* b = impl_->body(id);
    return b ? toZb(b->rigid->getLinearVelocity()) : Vec3{};
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const BodySlot* b = impl_->body(id);
    return b ? toZb(b->rigid->getAngularVelocity()) : Vec3{};
}

// Adds the spin's share to the linear velocity. At (1,0,0) m/s with a spin of (0,0,2) rad/s, a
// point 1 m above the centre of mass moves at (-1,0,0).
Vec3 PhysicsWorld::velocityAtPoint(BodyId id, Vec3 worldPoint) const {
    const BodySlot* b = impl_->body(id);
    if (!b) return {};
    return toZb(
        b->rigid->getVelocityInLocalPoint(toBt(worldPoint) - b->rigid->getCenterOfMassPosition()));
}

namespace {

// Velocities, forces and impulses belong to dynamic bodies; a kinematic body's velocity comes
// from its moves and a static body has none.
btRigidBody* dynamicBody(BodySlot* b) {
    if (!b || b->type() != BodyType::Dynamic) return nullptr;
    // Bullet doesn't integrate a sleeping body, so without this a new velocity or force would show
    // no effect.
    b->rigid->activate(true);
    return b->rigid.get();
}

}  // namespace

void PhysicsWorld::setLinearVelocity(BodyId id, Vec3 v) {
    if (btRigidBody* r = dynamicBody(impl_->body(id))) r->setLinearVelocity(toBt(v));
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 v) {
    if (btRigidBody* r = dynamicBody(impl_->body(id))) r->setAngularVelocity(toBt(v));
}

// Adds to the force total that is applied when the world steps, unlike applyImpulse(), which
// changes the velocity at once.
void PhysicsWorld::applyForce(BodyId id, Vec3 force) {
    if (btRigidBody* r = dynamicBody(impl_->body(id))) r->applyCentralForce(toBt(force));
}

void PhysicsWorld::applyForceAtPoint(BodyId id, Vec3 force, Vec3 worldPoint) {
    if (btRigidBody* r = dynamicBody(impl_->body(id))) {
        // Bullet wants the lever arm from the centre of mass in world axes, not the point itself.
        r->applyForce(toBt(force), toBt(worldPoint) - r->getCenterOfMassPosition());
    }
}

void PhysicsWorld::applyTorque(BodyId id, Vec3 torque) {
    if (btRigidBody* r = dynamicBody(impl_->body(id))) r->applyTorque(toBt(torque));
}

void PhysicsWorld::applyImpulse(BodyId id, Vec3 impulse) {
    if (btRigidBody* r = dynamicBody(impl_->body(id))) r->applyCentralImpulse(toBt(impulse));
}

void PhysicsWorld::applyImpulseAtPoint(BodyId id, Vec3 impulse, Vec3 worldPoint) {
    if (btRigidBody* r = dynamicBody(impl_->body(id))) {
        r->applyImpulse(toBt(impulse), toBt(worldPoint) - r->getCenterOfMassPosition());
    }
}

// Damping, friction and restitution live on the btRigidBody, which rebuild() keeps, so they are
// set directly and need no copy in the slot.
void PhysicsWorld::setDamping(BodyId id, float linear, float angular) {
    if (BodySlot* b = impl_->body(id)) b->rigid->setDamping(linear, angular);
}

void PhysicsWorld::setFriction(BodyId id, float friction) {
    if (BodySlot* b = impl_->body(id)) b->rigid->setFriction(friction);
}

void PhysicsWorld::setRestitution(BodyId id, float restitution) {
    if (BodySlot* b = impl_->body(id)) b->rigid->setRestitution(restitution);
}

namespace {

// Builds the collider and lists it with its owner, but the body's compound doesn't contain it
// until the caller runs rebuild().
uint32_t newCollider(BulletWorld& w, uint32_t owner, const ColliderDesc& desc) {
    uint32_t i;
    if (!w.freeColliders.empty()) {
        i = w.freeColliders.back();
        w.freeColliders.pop_back();
    } else {
        i = uint32_t(w.colliders.size());
        w.colliders.emplace_back();
    }
    ColliderSlot& c = w.colliders[i];
    c.generation = nextGeneration(c.generation);
    c.alive = true;
    c.owner = owner;
    c.type = desc.shape;
    c.local = originTransform(desc.center, desc.rotation);
    // Must be set before buildShape(), because the mesh path reads the scale from the slot.
    c.scale = desc.scale;
    c.trigger = desc.trigger;
    c.enabled = desc.enabled;
    c.userData = desc.userData;
    buildShape(c, desc, int(i), &w.retiredMesh);
    w.retiredMesh = {};  // only the very next collider may take it
    w.bodies[owner].colliders.push_back(i);
    return i;
}

}  // namespace

ColliderId PhysicsWorld::addCollider(BodyId body, const ColliderDesc& desc) {
    if (!impl_->body(body)) return {};
    uint32_t c = newCollider(*impl_, body.index, desc);
    impl_->rebuild(body.index);
    return impl_->colliderId(c);
}

// The collider gets a hidden body of its own, so the caller holds just a collider id. Removing
// that collider frees the body as well.
ColliderId PhysicsWorld::addStaticCollider(const ColliderDesc& desc, Vec3 position, Quat rotation) {
    BodyDesc owner;
    owner.position = position;
    owner.rotation = rotation;
    owner.userData = desc.userData;
    uint32_t b = impl_->newBody(owner, true);
    uint32_t c = newCollider(*impl_, b, desc);
    impl_->rebuild(b);
    return impl_->colliderId(c);
}

// Works only for colliders made by addStaticCollider(). The pose is that of the hidden body; the
// collider's own centre and rotation still apply on top.
void PhysicsWorld::moveStaticCollider(ColliderId id, Vec3 position, Quat rotation) {
    ColliderSlot* c = impl_->collider(id);
    if (!c || !impl_->bodies[c->owner].hidden) return;
    impl_->setTransform(c->owner, originTransform(position, rotation), true);
}

void PhysicsWorld::removeCollider(ColliderId id) {
    ColliderSlot* c = impl_->collider(id);
    if (!c) return;
    const uint32_t owner = c->owner;
    BodySlot& b = impl_->bodies[owner];
    // Cleared first, so that removing a collider that isn't a mesh leaves no earlier mesh waiting.
    // A removed mesh is parked here so that the next collider added can refit its tree if the
    // triangles match.
    impl_->retiredMesh = {};
    retireMesh(*c, impl_->retiredMesh);
    if (b.hidden) {
        // This also releases the collider, so neither c nor b may be used afterwards.
        impl_->freeBody(owner);
        return;
    }
    impl_->forgetCollider(id.index);
    std::erase(b.colliders, id.index);
    // The old compounds still point at the shapes until rebuild() replaces them.
    std::unique_ptr<MeshShapeData> mesh = std::move(c->mesh);
    // Locals are destroyed in reverse order, so a shape still goes before the triangles it reads.
    std::unique_ptr<btCollisionShape> shape = std::move(c->shape);
    std::unique_ptr<btCollisionShape> hull = std::move(c->hull);
    releaseCollider(*c);
    impl_->freeColliders.push_back(id.index);
    impl_->rebuild(owner);
}

bool PhysicsWorld::contains(ColliderId id) const {
    return impl_->collider(id) != nullptr;
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const ColliderSlot* c = impl_->collider(id);
    return c ? impl_->bodyId(c->owner) : BodyId{};
}

uint64_t PhysicsWorld::userData(ColliderId id) const {
    const ColliderSlot* c = impl_->collider(id);
    return c ? c->userData : 0;
}

void PhysicsWorld::setTrigger(ColliderId id, bool trigger) {
    ColliderSlot* c = impl_->collider(id);
    if (!c || c->trigger == trigger) return;
    c->trigger = trigger;
    // Drops the recorded overlaps, since they were made under the collider's old role. The rebuild
    // then moves its shape between the solid and the trigger compound.
    impl_->forgetCollider(id.index);
    impl_->rebuild(c->owner);
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
    const ColliderSlot* c = impl_->collider(id);
    return c && c->trigger;
}

// The shape stays in its slot while disabled; rebuild() just leaves it out of the compounds.
void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    ColliderSlot* c = impl_->collider(id);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    if (!enabled) impl_->forgetCollider(id.index);
    impl_->rebuild(c->owner);
}

// Also false when the collider itself is enabled but its body is not.
bool PhysicsWorld::isColliderEnabled(ColliderId id) const {
    const ColliderSlot* c = impl_->collider(id);
    return c && c->enabled && impl_->bodies[c->owner].enabled;
}

// Swaps the triangles under the same id. If the triangle list and vertex count are unchanged,
// setMeshShape() refits the old tree, otherwise it builds a new one. What isn't reused stays in
// the locals until rebuild() has replaced the compounds that point at it.
void PhysicsWorld::rebuildMesh(ColliderId id, const MeshData& mesh) {
    ColliderSlot* c = impl_->collider(id);
    if (!c || c->type != ShapeType::Mesh) return;
    RetiredMesh old;
    retireMesh(*c, old);
    std::unique_ptr<MeshShapeData> oldMesh = std::move(c->mesh);
    std::unique_ptr<btCollisionShape> oldShape = std::move(c->shape);
    // Emptying the cached hull makes hullOf() compute it afresh from the new vertices.
    std::unique_ptr<btCollisionShape> oldHull = std::move(c->hull);
    setMeshShape(*c, mesh, int(id.index), &old);
    impl_->rebuild(c->owner);
}

}  // namespace zb
