// Stepping: bringing the world up to date with the components, the fixed steps, moving the
// transforms after their bodies, handing out the step's events, and drawing dynamic bodies
// between their last two steps (the rule is in physics_system.hpp).

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

namespace {

// Bullet's damping keeps (1 - d) of the velocity each second; ours loses e^-drag of it.
float toDamping(float perSecond) {
    return perSecond > 0 ? 1.0f - std::exp(-perSecond) : 0.0f;
}

template <class T>
std::vector<Ref<T>> refsOf(const std::vector<T*>& list) {
    std::vector<Ref<T>> out;
    out.reserve(list.size());
    for (T* p : list) out.push_back(refTo(p));
    return out;
}

// The components that hear a collider's events: those of its object, then those of its body's
// object when the body sits higher up.
std::vector<Ref<Component>> listenersOf(const Collider& c) {
    std::vector<Ref<Component>> out;
    for (auto& comp : c.gameObject().components()) out.push_back(refTo(comp.get()));
    if (RigidBody* rb = c.attachedRigidBody(); rb && &rb->gameObject() != &c.gameObject())
        for (auto& comp : rb->gameObject().components()) out.push_back(refTo(comp.get()));
    return out;
}

}  // namespace

Transform& Collision::transform() const {
    return gameObject->transform();
}

void PhysicsSystem::physics(Engine& engine) {
    std::erase_if(worlds_, [](const auto& w) { return w->dropped; });
    lastFrameSteps_ = 0;
    const double dt = engine.time().deltaTime;
    if (!(dt > 0)) return;
    if (unsettled_) settle();
    std::vector<SceneWorld*> worlds;
    for (auto& w : worlds_) worlds.push_back(w.get());
    // The accumulator is how far the world is behind the frame's time; stepping leaves it
    // between minus one step and 0, the world up to a step ahead. Within kSlack of a whole number of steps counts as exact: a float frame
    // length is a hair off 1/60 s, and a drift of those hairs must not cost a step.
    constexpr double kSlack = 1e-6;
    for (SceneWorld* w : worlds) {
        w->accumulator += dt;
        int steps = 0;
        while (!w->dropped && w->accumulator > kSlack && steps < PhysicsWorld::kMaxStepsPerCall) {
            w->accumulator -= PhysicsWorld::kFixedStep;
            fixedStep(*w);
            ++steps;
        }
        // Time beyond five steps is dropped rather than owed to later frames.
        if (w->accumulator > kSlack || std::abs(w->accumulator) <= kSlack) w->accumulator = 0;
        if (!w->dropped) showBetweenSteps(*w);
        lastFrameSteps_ = std::max(lastFrameSteps_, steps);
    }
    std::erase_if(worlds_, [](const auto& w) { return w->dropped; });
}

void PhysicsSystem::fixedStep(SceneWorld& w) {
    if (unsettled_) settle();
    // The steps start from the exact poses: hooks and callbacks see what the world holds.
    for (RigidBody* b : w.bodies)
        if (b->drawnStamp_ && b->drawnStamp_ == b->transform().worldStamp()) showExact(*b);
    syncIn(w);
    const auto dt = float(PhysicsWorld::kFixedStep);
    for (Ref<RigidBody>& b : refsOf(w.bodies)) {
        if (!b || b->world_ != &w) continue;
        std::erase_if(b->hooks_, [](const RigidBody::Hook& h) { return !h.owner; });
        for (size_t i = 0; i < b->hooks_.size() && b && b->world_ == &w; ++i) {
            auto run = b->hooks_[i].run;  // a hook may add hooks
            if (b->hooks_[i].owner) run(dt);
        }
    }
    if (w.dropped) return;
    // Taken after the teleports of syncIn and the hooks, so a body is drawn from its new place.
    for (RigidBody* b : w.bodies) b->stepFrom_ = w.world.pose(b->id_);
    w.world.fixedStep();
    syncOut(w);
    deliver(w);
}

void PhysicsSystem::syncIn(SceneWorld& w) {
    PhysicsWorld& pw = w.world;
    for (RigidBody* b : w.bodies) {
        const BodyId id = b->id_;
        if (b->isKinematic != b->appliedKinematic_) b->applyKinematic();
        if (b->mass != b->appliedMass_) {
            pw.setMass(id, b->mass);
            b->appliedMass_ = b->mass;
        }
        if (b->drag != b->appliedDrag_ || b->angularDrag != b->appliedAngularDrag_) {
            pw.setDamping(id, toDamping(b->drag), toDamping(b->angularDrag));
            b->appliedDrag_ = b->drag;
            b->appliedAngularDrag_ = b->angularDrag;
        }
        if (b->friction != b->appliedFriction_) {
            pw.setFriction(id, b->friction);
            b->appliedFriction_ = b->friction;
        }
        if (b->bounciness != b->appliedBounciness_) {
            pw.setRestitution(id, b->bounciness);
            b->appliedBounciness_ = b->bounciness;
        }
        if (b->centerOfMass != b->appliedCenterOfMass_) {
            pw.setCenterOfMass(id, b->centerOfMass);
            b->appliedCenterOfMass_ = b->centerOfMass;
        }
        // Game code moved the object: the body goes with it.
        const Transform& t = b->transform();
        if (t.worldStamp() != b->seenStamp_) {
            Vec3 p = t.position();
            Quat q = t.rotation();
            if (p != b->writtenPosition_ || q != b->writtenRotation_) {
                pw.setPose(id, p, q);
                b->writtenPosition_ = p;
                b->writtenRotation_ = q;
            }
            b->seenStamp_ = t.worldStamp();
        }
        if (b->movePosition_ || b->moveRotation_) {
            Pose now = pw.pose(id);
            Vec3 to = b->movePosition_.value_or(now.position);
            Quat turn = b->moveRotation_.value_or(now.rotation);
            if (pw.bodyType(id) == BodyType::Kinematic)
                pw.moveKinematic(id, to, turn);
            else
                pw.setPose(id, to, turn);
            b->movePosition_.reset();
            b->moveRotation_.reset();
        }
        if (b->velocity != b->appliedVelocity_) {
            pw.setLinearVelocity(id, b->velocity);
            b->appliedVelocity_ = b->velocity;
        }
        if (b->angularVelocity != b->appliedAngularVelocity_) {
            pw.setAngularVelocity(id, b->angularVelocity);
            b->appliedAngularVelocity_ = b->angularVelocity;
        }
        if (!b->useGravity && pw.bodyType(id) == BodyType::Dynamic)
            pw.applyForce(id, pw.gravity() * -b->mass);
    }
    // Most colliders stand still with their shapes as built: only the rest are looked at, with
    // references, as rebuilding a shape may take colliders out of the world.
    std::vector<Collider*> changed;
    for (Collider* c : w.colliders) {
        if (c->isTrigger != c->appliedTrigger_ || c->shapeDirty_ || c->center != c->appliedCenter_ ||
            c->shapeChanged() || (!c->owner_ && c->transform().worldStamp() != c->placedStamp_))
            changed.push_back(c);
    }
    for (Ref<Collider>& c : refsOf(changed)) {
        if (!c || c->world_ != &w) continue;
        if (c->isTrigger != c->appliedTrigger_) applyTrigger(*c);
        if (c->shapeDirty_ || c->center != c->appliedCenter_ || c->shapeChanged()) {
            refreshShape(*c);
            continue;
        }
        if (c->owner_) continue;
        const Transform& t = c->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (p != c->placedPosition_ || q != c->placedRotation_) {
            pw.moveStaticCollider(c->id_, p, q);
            c->placedPosition_ = p;
            c->placedRotation_ = q;
        }
        c->placedStamp_ = t.worldStamp();
    }
}

void PhysicsSystem::syncOut(SceneWorld& w) {
    PhysicsWorld& pw = w.world;
    for (RigidBody* b : w.bodies) {
        const BodyType type = pw.bodyType(b->id_);
        if (type == BodyType::Static) continue;
        showExact(*b);
        b->stepTo_ = pw.pose(b->id_);
        b->stepped_ = type == BodyType::Dynamic;
        b->velocity = b->appliedVelocity_ = pw.linearVelocity(b->id_);
        b->angularVelocity = b->appliedAngularVelocity_ = pw.angularVelocity(b->id_);
    }
}

void PhysicsSystem::showExact(RigidBody& b) {
    Pose p = b.world_->world.pose(b.id_);
    Transform& t = b.transform();
    t.setPositionAndRotation(p.position, p.rotation);
    // Read back: what the transform holds after going through its parents.
    b.writtenPosition_ = t.position();
    b.writtenRotation_ = t.rotation();
    b.seenStamp_ = t.worldStamp();
    b.drawnStamp_ = 0;
}

namespace {

Quat between(Quat a, Quat b, float share) {
    // q and -q are the same turn: go the short way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share, a.z + (b.z - a.z) * share,
                a.w + (b.w - a.w) * share}
        .normalized();
}

bool carriedByBody(const RigidBody& b) {
    for (GameObject* o = b.gameObject().parent(); o; o = o->parent())
        if (auto* up = o->getComponent<RigidBody>(); up && up->inWorld()) return true;
    return false;
}

}  // namespace

void PhysicsSystem::showBetweenSteps(SceneWorld& w) {
    const auto share = float(1 + w.accumulator / PhysicsWorld::kFixedStep);
    for (RigidBody* b : w.bodies) {
        Transform& t = b->transform();
        const uint64_t stamp = t.worldStamp();
        // A transform game code moved since is left as it is: the next step takes it.
        if (stamp != b->seenStamp_ && stamp != b->drawnStamp_) continue;
        // A body carried by another moves with it; drawing both would move it twice.
        const bool drawBetween = share < 1 && b->stepped_ &&
                                 w.world.bodyType(b->id_) == BodyType::Dynamic &&
                                 !carriedByBody(*b);
        if (!drawBetween) {
            if (stamp == b->drawnStamp_) showExact(*b);
            continue;
        }
        t.setPositionAndRotation(lerp(b->stepFrom_.position, b->stepTo_.position, share),
                                 between(b->stepFrom_.rotation, b->stepTo_.rotation, share));
        b->drawnStamp_ = t.worldStamp();
    }
}

void PhysicsSystem::deliver(SceneWorld& w) {
    auto find = [&](ColliderId id) -> Ref<Collider> {
        auto it = w.colliderByKey.find(w.world.userData(id));
        return it == w.colliderByKey.end() ? Ref<Collider>() : refTo(it->second);
    };
    struct TriggerPair {
        Ref<Collider> trigger, other;
    };
    struct Contact {
        Ref<Collider> a, b;
        CollisionEvent event;
    };
    std::vector<TriggerPair> triggers;
    for (const TriggerEvent& e : w.world.takeTriggerEvents())
        if (auto t = find(e.trigger), o = find(e.other); t && o) triggers.push_back({t, o});
    std::vector<Contact> contacts;
    for (CollisionEvent& e : w.world.takeCollisionEvents())
        if (auto a = find(e.colliderA), b = find(e.colliderB); a && b)
            contacts.push_back({a, b, std::move(e)});

    // A handler may switch either side off, or unload the whole scene. A collider destroyed by
    // the first side's handler (a dented mesh swapping its collider) still tells the other side.
    auto side = [&](const Ref<Collider>& x) {
        return x && (x->destroyPending() || (x->world_ == &w && x->isActiveAndEnabled()));
    };
    auto inPlay = [&](const Ref<Collider>& x, const Ref<Collider>& y) {
        return !w.dropped && side(x) && side(y);
    };
    for (TriggerPair& p : triggers) {
        for (auto [self, other] : {std::pair{p.trigger, p.other}, std::pair{p.other, p.trigger}}) {
            if (!inPlay(self, other)) break;
            for (Ref<Component>& l : listenersOf(*self)) {
                if (!inPlay(self, other)) break;
                if (l && l->isActiveAndEnabled()) l->onTriggerEnter(other->gameObject());
            }
        }
    }
    for (Contact& c : contacts) {
        for (bool flip : {false, true}) {
            const Ref<Collider>& self = flip ? c.b : c.a;
            const Ref<Collider>& other = flip ? c.a : c.b;
            if (!inPlay(self, other)) break;
            CollisionEvent seen = flip ? c.event.flipped() : c.event;
            Collision col;
            col.gameObject = &other->gameObject();
            col.collider = other.get();
            col.rigidBody = other->owner_;
            col.thisCollider = self.get();
            col.relativeVelocity = seen.relativeVelocity;
            col.contacts.reserve(seen.contacts.size());
            for (const ContactPoint& cp : seen.contacts)
                col.contacts.push_back({cp.position, cp.normal, cp.separation});
            for (Ref<Component>& l : listenersOf(*self)) {
                if (!inPlay(self, other)) break;
                if (l && l->isActiveAndEnabled()) l->onCollisionBegin(col);
            }
        }
    }
}

}  // namespace zb
