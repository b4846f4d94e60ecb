#pragma once
// A moving body in its scene's physics world. The object's transform follows the body after
// every fixed step; moving the transform from game code teleports the body.
//
// Between the physics phase and the next, a dynamic body's transform holds its drawn pose:
// where it is at the frame's own time, between its last two steps (physics_system.hpp). Read
// the transform for what the player sees (cameras, distances, finish checks); read pose() for
// the exact simulated state.
//
// The fields can be written at any time (scene data, set-field, code): the body takes them at
// the next fixed step. `velocity` and `angularVelocity` read back what the body did in the last
// step. The set... and move... operations act at once or at the next step as noted.

#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/physics/physics_world.hpp"

namespace zb {

class PhysicsSystem;
struct SceneWorld;

class RigidBody : public Component {
    ZB_COMPONENT(RigidBody)
public:
    float mass = 1;             // kg
    bool isKinematic = false;   // moved by movePosition/moveRotation, pushes, is not pushed
    float drag = 0;             // linear slowing, per second
    float angularDrag = 0.05f;  // per second
    bool useGravity = true;
    Vec3 centerOfMass;  // from the object's origin, in its own axes
    // A contact's friction and bounce are the products of the two sides' values (static
    // geometry counts as friction 0.5, bounciness 0): a bouncy ball bounces off a body with
    // bounciness 1, not off the road.
    float friction = 0.5f;
    float bounciness = 0;
    Vec3 velocity;         // world, m/s
    Vec3 angularVelocity;  // world, rad/s

    static void reflect(TypeBuilder<RigidBody>& t);

    void setKinematic(bool on);  // at once; velocities restart from zero
    void setVelocity(Vec3 v);    // at once
    void setAngularVelocity(Vec3 w);
    // A physics move: applied at the next step. A kinematic body travels there and pushes what
    // it meets; a dynamic one is placed there.
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);
    // Puts the body and its object at a pose at once; velocities are kept.
    void setPose(Vec3 position, Quat rotation);

    // Forces act during the next fixed step; call them from a step hook to act on every step.
    void addForce(Vec3 force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint);
    void addTorque(Vec3 torque);
    void addImpulse(Vec3 impulse);  // changes the velocity at once

    Vec3 currentVelocity() const;  // the body's, even inside a step
    Vec3 currentAngularVelocity() const;
    Vec3 pointVelocity(Vec3 worldPoint) const;
    Vec3 worldCenterOfMass() const;
    Pose pose() const;  // the body's origin; the object's pose when out of the world
    bool inWorld() const { return world_ != nullptr; }
    PhysicsWorld* world() const;
    BodyId bodyId() const { return id_; }

    // Runs ahead of every fixed step while the body is in the world, with the step length.
    // Hooks end with their owner.
    void addStepHook(Component& owner, std::function<void(float dt)> hook);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override { onDisable(); }  // in case it goes without being disabled first

private:
    friend class PhysicsSystem;
    struct Hook {
        Ref<Component> owner;
        std::function<void(float)> run;
    };

    void applyKinematic();

    PhysicsSystem* system_ = nullptr;
    SceneWorld* world_ = nullptr;
    BodyId id_;
    uint64_t key_ = 0;
    // What the body was last given or last reported, to tell writes to the fields apart.
    float appliedMass_ = 0;
    bool appliedKinematic_ = false;
    float appliedDrag_ = -1, appliedAngularDrag_ = -1;
    float appliedFriction_ = -1, appliedBounciness_ = -1;
    Vec3 appliedCenterOfMass_;
    Vec3 appliedVelocity_, appliedAngularVelocity_;
    Vec3 writtenPosition_;
    Quat writtenRotation_;
    uint64_t seenStamp_ = 0;  // the transform's world stamp when its pose was last compared
    std::optional<Vec3> movePosition_;
    std::optional<Quat> moveRotation_;
    std::vector<Hook> hooks_;
    // The last step's poses, for the drawn pose between steps; `stepped_` is false until the
    // body has run a step from where it now is (new, teleported, made kinematic).
    Pose stepFrom_, stepTo_;
    bool stepped_ = false;
    uint64_t drawnStamp_ = 0;  // the transform's stamp while it holds a drawn pose, else 0
};

}  // namespace zb
