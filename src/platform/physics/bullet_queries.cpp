#include "platform/physics/bullet_backend.hpp"

namespace zb {

namespace {

// Closest hit among the collision groups in `mask`, never on the body in slot `ignore` nor on a
// moving body lighter than `lightest` kg. The ray's own group is not tested: static geometry
// would otherwise refuse it.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, int mask, int ignore, float lightest)
        : ClosestRayResultCallback(from, to), mask(mask), ignore(ignore), lightest(lightest) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & mask)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (lightest > 0)
            if (const btRigidBody* body = btRigidBody::upcast(object);
                body && body->getInvMass() * lightest > 1)
                return false;
        return object->getUserIndex() != ignore;
    }

    int mask;
    int ignore;
    float lightest;
};

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(Vec3 from, Vec3 to, bool ignoreTriggers,
                                            BodyId ignore, float lightest) const {
    if (from == to) return std::nullopt;
    const btVector3 f = toBt(from), t = toBt(to);
    const int ignoreSlot = impl_->body(ignore) ? int(ignore.index) : -1;
    RayCallback ray(f, t, ignoreTriggers ? kGroupAll & ~kGroupTrigger : kGroupAll, ignoreSlot,
                    lightest);
    impl_->world->rayTest(f, t, ray);
    if (!ray.hasHit()) return std::nullopt;

    const btCollisionObject* object = ray.m_collisionObject;
    const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    int collider = -1;
    if (compound->getNumChildShapes() == 1) {
        collider = compound->getChildShape(0)->getUserIndex();
    } else {
        // Bullet names a mesh child's triangle instead of the child, so ask each child again.
        const btTransform rayFrom(btQuaternion::getIdentity(), f);
        const btTransform rayTo(btQuaternion::getIdentity(), t);
        btScalar best = 2;
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            btCollisionWorld::ClosestRayResultCallback one(f, t);
            btCollisionWorld::rayTestSingle(
                rayFrom, rayTo, const_cast<btCollisionObject*>(object), compound->getChildShape(i),
                object->getWorldTransform() * compound->getChildTransform(i), one);
            if (one.hasHit() && one.m_closestHitFraction < best) {
                best = one.m_closestHitFraction;
                collider = compound->getChildShape(i)->getUserIndex();
            }
        }
    }
    return RayHit{toZb(ray.m_hitPointWorld), toZb(ray.m_hitNormalWorld.normalized()),
                  float(ray.m_closestHitFraction), impl_->bodyId(uint32_t(object->getUserIndex())),
                  collider >= 0 ? impl_->colliderId(uint32_t(collider)) : ColliderId{}};
}

}  // namespace zb
