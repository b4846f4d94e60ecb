#pragma once
// The engine side of physics: one PhysicsWorld per loaded scene, made when its first body or
// collider appears and dropped when the scene unloads. Each frame it runs fixed 1/60 s steps
// over the frame's scaled time (at most five; a time scale of 0 freezes physics). Around each
// step it brings the world up to date with the components, steps, moves the transforms after
// their bodies, and then hands out the step's events:
//
//   trigger entered:   onTriggerEnter(other object) on the components of the trigger's object,
//                      then on those of the other collider's object;
//   collision begun:   onCollisionBegin(collision) on both sides, each with its own view.
//
// The components of a collider's body object hear its events too when the body sits on a parent.
// Before each call the two colliders must still be enabled and their objects active, since an
// earlier handler may have switched them off. Only enabled components are called.
//
// Drawn poses. The world steps while it is behind the frame's time, so it ends each frame up to
// one step ahead; then every dynamic body's transform is given where the body is at the frame's
// time, between the poses before and after its last step (the share of that step the frame has
// reached). A display that is not at exactly 60 Hz runs 0, 1 or 2 steps a frame, yet what is
// drawn, and every camera that follows it, moves evenly. At exactly one step a frame (headless
// runs) the share is always 1 and the transform is the body's own pose, untouched.
//   - During the steps, their hooks and their trigger and collision callbacks, transforms hold
//     the exact poses, as before.
//   - From the end of the physics phase to the next (update, routines, late update, render),
//     a dynamic body's transform holds its drawn pose, less than a step behind its exact one:
//     what the player sees. Cameras, distances and finish checks read the transform;
//     RigidBody::pose() and ray casts give the exact state.
//   - Writing the transform (or setPose) teleports the body as before, and it is drawn at the
//     new place from then on, never swept across from the old one. So are bodies new to the
//     world, made kinematic, or carried by another body.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/system.hpp"
#include "platform/physics/physics_world.hpp"

namespace zb {

class Collider;
class RigidBody;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;  // null for static geometry
};

// One scene's world and the components that are in it.
struct SceneWorld {
    explicit SceneWorld(const Scene& s) : scene(&s) {}
    const Scene* scene;
    PhysicsWorld world;
    double accumulator = 0;
    bool dropped = false;  // its scene is unloading; erased between frames
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    std::map<uint64_t, Collider*> colliderByKey;
};

class PhysicsSystem : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void physics(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;

    // The closest solid collider on the segment (triggers only when asked), skipping `ignore`
    // and, with `lightest` above 0, every moving body lighter than that many kg.
    std::optional<RaycastHit> raycast(const Scene& scene, Vec3 from, Vec3 to,
                                      const RigidBody* ignore = nullptr, bool hitTriggers = false,
                                      float lightest = 0);
    PhysicsWorld* worldOf(const Scene& scene);  // null until something physical is in it
    int lastFrameSteps() const { return lastFrameSteps_; }

    // Called by the components.
    void bodyEnabled(RigidBody& body);
    void bodyDisabled(RigidBody& body);
    void colliderEnabled(Collider& collider);
    void colliderDisabled(Collider& collider);
    void refreshShape(Collider& collider);  // rebuild a changed shape now
    void applyTrigger(Collider& collider);

private:
    SceneWorld& worldFor(const Scene& scene);
    void bindBody(RigidBody& body);
    void unbindBody(RigidBody& body);
    void bindCollider(Collider& collider);
    void unbindCollider(Collider& collider);
    RigidBody* ownerFor(const Collider& collider) const;
    void settle();  // re-homes colliders whose body changed; binds what is waiting
    void fixedStep(SceneWorld& w);
    void syncIn(SceneWorld& w);
    void syncOut(SceneWorld& w);
    void deliver(SceneWorld& w);
    void showExact(RigidBody& body);  // the transform to the body's own pose
    void showBetweenSteps(SceneWorld& w);

    std::vector<std::unique_ptr<SceneWorld>> worlds_;
    std::vector<RigidBody*> bodies_;    // enabled, on active objects
    std::vector<Collider*> colliders_;  // enabled, on active objects
    bool unsettled_ = false;
    uint64_t nextKey_ = 1;
    int lastFrameSteps_ = 0;
};

}  // namespace zb
