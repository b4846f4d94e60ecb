#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/physics/bullet_backend.hpp"

namespace zb {

namespace {

// The collider a contact touched: the nearest shape up the wrapper chain that carries a slot.
// Walking up skips the temporary triangle of a mesh and stops at the compound's child.
int colliderOf(const btCollisionObjectWrapper* w) {
    for (; w; w = w->m_parent) {
        int slot = w->getCollisionShape()->getUserIndex();
        if (slot >= 0) return slot;
    }
    return -1;
}

// Bullet's own shape indices name a triangle rather than the compound child when the child is
// a mesh, so each new contact point is stamped with the collider slots of both sides instead.
class TaggingResult : public btManifoldResult {
public:
    TaggingResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                  BulletWorld& impl)
        : btManifoldResult(a, b), impl_(impl) {}

    void addContactPoint(const btVector3& normalOnB, const btVector3& pointOnB,
                         btScalar depth) override {
        if (depth > m_manifoldPtr->getContactBreakingThreshold()) return;
        m_partId0 = m_partId1 = -1;
        m_index0 = colliderOf(m_body0Wrap);
        m_index1 = colliderOf(m_body1Wrap);
        impl_.noteContact(m_body0Wrap->getCollisionObject(), m_body1Wrap->getCollisionObject(),
                          pointOnB);
        btManifoldResult::addContactPoint(normalOnB, pointOnB, depth);
    }

private:
    BulletWorld& impl_;
};

void taggingNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info) {
    if (info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!dispatcher.needsCollision(a, b)) return;
    btCollisionObjectWrapper wa(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm) {
        pair.m_algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    }
    if (!pair.m_algorithm) return;
    TaggingResult result(&wa, &wb, static_cast<TaggingDispatcher&>(dispatcher).impl);
    pair.m_algorithm->processCollision(&wa, &wb, info, &result);
}

btVector3 velocityAt(const btRigidBody* body, const btVector3& p) {
    return body->getVelocityInLocalPoint(p - body->getCenterOfMassPosition());
}

}  // namespace

TaggingDispatcher::TaggingDispatcher(btCollisionConfiguration* config, BulletWorld& owner)
    : btCollisionDispatcher(config), impl(owner) {
    setNearCallback(taggingNearCallback);
}

void BulletWorld::noteContact(const btCollisionObject* a, const btCollisionObject* b,
                              const btVector3& p) {
    if (a->getUserIndex2() != kSolidObject || b->getUserIndex2() != kSolidObject) return;
    const btRigidBody* ra = btRigidBody::upcast(a);
    const btRigidBody* rb = btRigidBody::upcast(b);
    if (a->getUserIndex() > b->getUserIndex()) std::swap(ra, rb);
    uint64_t key = packPair(uint32_t(ra->getUserIndex()), uint32_t(rb->getUserIndex()));
    if (firstContactVelocity.find(key) == firstContactVelocity.end()) {
        firstContactVelocity.emplace(key, velocityAt(ra, p) - velocityAt(rb, p));
    }
}

void BulletWorld::runFixedStep() {
    if (beforeStep) beforeStep();
    firstContactVelocity.clear();
    // One Bullet step of exactly our length: no Bullet substeps, no interpolated poses.
    const auto dt = btScalar(PhysicsWorld::kFixedStep);
    world->stepSimulation(dt, 0, dt);
    for (BodySlot& b : bodies) {
        if (b.triggerInWorld && b.type() == BodyType::Dynamic) syncTrigger(b);
    }
    // Bullet refreshes bounds before it collides, not after it moves bodies; rays cast between
    // steps need the bounds of where the bodies are now.
    world->updateAabbs();
    gatherEvents();
}

void BulletWorld::gatherEvents() {
    struct SolidManifold {
        uint64_t key;
        const btPersistentManifold* manifold;
        bool swapped;  // the manifold's first body is the pair's higher slot
    };
    std::vector<uint64_t> touching, near;
    std::vector<SolidManifold> solid;
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const bool trigger0 = m->getBody0()->getUserIndex2() == kTriggerObject;
        const bool trigger1 = m->getBody1()->getUserIndex2() == kTriggerObject;
        if (trigger0 || trigger1) {
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                int t = trigger0 ? pt.m_index0 : pt.m_index1;
                int o = trigger0 ? pt.m_index1 : pt.m_index0;
                if (t < 0 || o < 0) continue;
                (pt.getDistance() <= 0 ? touching : near)
                    .push_back(packPair(uint32_t(t), uint32_t(o)));
            }
            continue;
        }
        auto s0 = uint32_t(m->getBody0()->getUserIndex());
        auto s1 = uint32_t(m->getBody1()->getUserIndex());
        solid.push_back({packPair(std::min(s0, s1), std::max(s0, s1)), m, s0 > s1});
    }

    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    // A pair enters when the shapes overlap and stays while any contact is left, so a body
    // grazing a trigger's surface does not enter over and over.
    std::vector<uint64_t> staying, next, entered;
    std::set_intersection(near.begin(), near.end(), triggerPairs.begin(), triggerPairs.end(),
                          std::back_inserter(staying));
    std::set_union(touching.begin(), touching.end(), staying.begin(), staying.end(),
                   std::back_inserter(next));
    std::set_difference(touching.begin(), touching.end(), triggerPairs.begin(), triggerPairs.end(),
                        std::back_inserter(entered));
    triggerPairs = std::move(next);
    for (uint64_t k : entered) {
        auto t = uint32_t(k >> 32), o = uint32_t(k);
        triggerEvents.push_back(
            {colliderId(t), colliderId(o), bodyId(colliders[t].owner), bodyId(colliders[o].owner)});
    }

    std::stable_sort(solid.begin(), solid.end(),
                     [](const SolidManifold& a, const SolidManifold& b) { return a.key < b.key; });
    std::vector<uint64_t> current;
    for (size_t i = 0; i < solid.size();) {
        const uint64_t key = solid[i].key;
        size_t end = i;
        while (end < solid.size() && solid[end].key == key) ++end;
        current.push_back(key);
        if (!std::binary_search(bodyPairs.begin(), bodyPairs.end(), key)) {
            auto lo = uint32_t(key >> 32), hi = uint32_t(key);
            CollisionEvent e;
            e.bodyA = bodyId(lo);
            e.bodyB = bodyId(hi);
            for (size_t j = i; j < end; ++j) {
                const SolidManifold& sm = solid[j];
                for (int p = 0; p < sm.manifold->getNumContacts(); ++p) {
                    const btManifoldPoint& pt = sm.manifold->getContactPoint(p);
                    int ia = sm.swapped ? pt.m_index1 : pt.m_index0;
                    int ib = sm.swapped ? pt.m_index0 : pt.m_index1;
                    // Bullet's normal points from its second body to its first.
                    btVector3 n = sm.swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
                    e.contacts.push_back(
                        {toZb((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                         toZb(n), pt.getDistance(),
                         ia >= 0 ? colliderId(uint32_t(ia)) : ColliderId{},
                         ib >= 0 ? colliderId(uint32_t(ib)) : ColliderId{}});
                }
            }
            // Deepest first: a shape brushing an edge also makes contacts of no depth whose
            // normals say little about the blow.
            std::stable_sort(e.contacts.begin(), e.contacts.end(),
                             [](const ContactPoint& a, const ContactPoint& b) {
                                 return a.separation < b.separation;
                             });
            if (!e.contacts.empty()) {
                e.colliderA = e.contacts[0].colliderA;
                e.colliderB = e.contacts[0].colliderB;
            }
            auto v = firstContactVelocity.find(key);
            if (v != firstContactVelocity.end()) {
                e.relativeVelocity = toZb(v->second);
            } else if (!e.contacts.empty()) {
                btVector3 p = toBt(e.contacts[0].position);
                e.relativeVelocity = toZb(velocityAt(bodies[lo].rigid.get(), p) -
                                          velocityAt(bodies[hi].rigid.get(), p));
            }
            collisionEvents.push_back(std::move(e));
        }
        i = end;
    }
    bodyPairs = std::move(current);
}

int PhysicsWorld::step(double scaledDt) {
    if (!(scaledDt > 0) || !std::isfinite(scaledDt)) return 0;
    BulletWorld& w = *impl_;
    w.accumulator += scaledDt;
    // A frame a hair shorter than 1/60 s, as float deltas often are, still runs its step.
    constexpr double kSlack = 1e-9;
    int steps = 0;
    while (w.accumulator + kSlack >= kFixedStep && steps < kMaxStepsPerCall) {
        w.accumulator -= kFixedStep;
        w.runFixedStep();
        ++steps;
    }
    if (w.accumulator + kSlack >= kFixedStep) w.accumulator = 0;
    return steps;
}

void PhysicsWorld::fixedStep() {
    impl_->runFixedStep();
}

void PhysicsWorld::setBeforeFixedStep(std::function<void()> hook) {
    impl_->beforeStep = std::move(hook);
}

std::vector<TriggerEvent> PhysicsWorld::takeTriggerEvents() {
    std::vector<TriggerEvent> out = std::move(impl_->triggerEvents);
    impl_->triggerEvents.clear();
    // Something may have been switched off between the step that saw it and now.
    std::erase_if(out, [&](const TriggerEvent& e) {
        return !isColliderEnabled(e.trigger) || !isColliderEnabled(e.other) ||
               !isTrigger(e.trigger);
    });
    return out;
}

std::vector<CollisionEvent> PhysicsWorld::takeCollisionEvents() {
    std::vector<CollisionEvent> out = std::move(impl_->collisionEvents);
    impl_->collisionEvents.clear();
    std::erase_if(out, [&](const CollisionEvent& e) {
        return !isColliderEnabled(e.colliderA) || !isColliderEnabled(e.colliderB);
    });
    return out;
}

}  // namespace zb
