#pragma once
// One physics world per loaded scene: rigid bodies, their colliders, triggers, contacts, rays.
// Meters, seconds, +Y up. Bodies and colliders are named by small handles; a handle whose body or
// collider is gone is simply ignored by every call (queries return defaults).
//
// Time runs in fixed 1/60 s steps; step() consumes scaled frame time and runs at most five of
// them. Trigger and collision events are gathered during the steps and handed out afterwards:
// nothing the world reports can change the world while it is stepping.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/math.hpp"

namespace zb {

struct MeshData;
struct BulletWorld;

struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no body
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(BodyId, BodyId) = default;
};

struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no collider
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(ColliderId, ColliderId) = default;
};

enum class BodyType { Static, Kinematic, Dynamic };

struct Pose {
    Vec3 position;
    Quat rotation;
};

struct BodyDesc {
    float mass = 0;          // 0: static unless kinematic; dynamic when mass > 0 and not kinematic
    bool kinematic = false;  // moved by the game, pushes dynamic bodies, is not pushed
    Vec3 position;
    Quat rotation;
    Vec3 centerOfMass;  // local offset from the body's origin
    float linearDamping = 0;
    float angularDamping = 0.05f;
    float friction = 0.5f;
    float restitution = 0;
    uint64_t userData = 0;  // the engine's own key back to its object
    bool enabled = true;
};

enum class ShapeType { Box, Sphere, Capsule, ConvexHull, Mesh };

struct ColliderDesc {
    ShapeType shape = ShapeType::Box;
    Vec3 size{1, 1, 1};              // box: full extents
    float radius = 0.5f;             // sphere and capsule
    float height = 2;                // capsule: total height along local Y, caps included
    std::vector<Vec3> points;        // convex hull
    const MeshData* mesh = nullptr;  // triangle mesh; copied, need not outlive the call
    Vec3 scale{1, 1, 1};             // applied to hull points and mesh vertices
    Vec3 center;                     // placement relative to the body's origin
    Quat rotation;
    // A trigger reports dynamic and kinematic bodies entering it, never static geometry or
    // other triggers, and pushes nothing.
    bool trigger = false;
    bool enabled = true;
    uint64_t userData = 0;

    static ColliderDesc box(Vec3 size);
    static ColliderDesc sphere(float radius);
    static ColliderDesc capsule(float radius, float height);
    static ColliderDesc convexHull(std::vector<Vec3> points);
    // Static and kinematic bodies collide with the triangles; on a dynamic body a mesh collides
    // as the convex hull of its vertices, since moving triangle soups have no volume.
    static ColliderDesc triangleMesh(const MeshData& mesh, Vec3 scale = {1, 1, 1});
};

struct ContactPoint {
    Vec3 position;     // world, midway between the two surfaces
    Vec3 normal;       // world, pointing from B towards A
    float separation;  // negative while the shapes overlap
    ColliderId colliderA, colliderB;
};

// A contact between two bodies began. A body-less static collider has no BodyId; its collider
// is named in the contact points.
struct CollisionEvent {
    BodyId bodyA, bodyB;
    ColliderId colliderA, colliderB;  // those of the first contact point
    Vec3 relativeVelocity;            // velocity of A minus that of B at the first contact,
                                      // taken before the impact was resolved
    std::vector<ContactPoint> contacts;

    CollisionEvent flipped() const;  // the same contact seen from B
};

struct TriggerEvent {
    ColliderId trigger;
    ColliderId other;
    BodyId triggerBody, otherBody;
};

struct RayHit {
    Vec3 point;
    Vec3 normal;
    float fraction;  // 0 at `from`, 1 at `to`
    BodyId body;
    ColliderId collider;
};

class PhysicsWorld {
public:
    static constexpr double kFixedStep = 1.0 / 60.0;
    static constexpr int kMaxStepsPerCall = 5;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(Vec3 gravity);  // default (0, -9.81, 0)
    Vec3 gravity() const;

    // Time. Time left over beyond five steps is dropped rather than owed to later frames.
    int step(double scaledDt);                            // returns the fixed steps run
    void fixedStep();                                     // exactly one 1/60 s step
    void setBeforeFixedStep(std::function<void()> hook);  // runs ahead of every fixed step

    std::vector<TriggerEvent> takeTriggerEvents();
    std::vector<CollisionEvent> takeCollisionEvents();

    // Bodies.
    BodyId createBody(const BodyDesc& desc);
    void destroyBody(BodyId id);  // and its colliders
    bool contains(BodyId id) const;
    uint64_t userData(BodyId id) const;
    BodyType bodyType(BodyId id) const;
    void setKinematic(BodyId id, bool kinematic);  // velocities restart from zero
    void setMass(BodyId id, float mass);
    void setEnabled(BodyId id, bool enabled);  // out of the world while disabled
    bool isEnabled(BodyId id) const;

    Pose pose(BodyId id) const;  // the body's origin
    Pose centerOfMassPose(BodyId id) const;
    void setPose(BodyId id, Vec3 position, Quat rotation);  // teleport; velocities are kept
    // Kinematic motion: the body arrives at the pose over the next step and pushes what it meets.
    void moveKinematic(BodyId id, Vec3 position, Quat rotation);
    void setCenterOfMass(BodyId id, Vec3 local);

    Vec3 linearVelocity(BodyId id) const;
    Vec3 angularVelocity(BodyId id) const;  // radians per second, world axes
    Vec3 velocityAtPoint(BodyId id, Vec3 worldPoint) const;
    // Setting velocities, forces and impulses concern dynamic bodies only: a kinematic body's
    // velocity comes from its moves.
    void setLinearVelocity(BodyId id, Vec3 velocity);
    void setAngularVelocity(BodyId id, Vec3 velocity);

    // Forces and torques act during the next fixed step only; impulses change velocity at once.
    void applyForce(BodyId id, Vec3 force);
    void applyForceAtPoint(BodyId id, Vec3 force, Vec3 worldPoint);
    void applyTorque(BodyId id, Vec3 torque);
    void applyImpulse(BodyId id, Vec3 impulse);
    void applyImpulseAtPoint(BodyId id, Vec3 impulse, Vec3 worldPoint);

    void setDamping(BodyId id, float linear, float angular);
    // A contact's friction and restitution are the products of the two bodies' values.
    void setFriction(BodyId id, float friction);
    void setRestitution(BodyId id, float restitution);

    // Colliders.
    ColliderId addCollider(BodyId body, const ColliderDesc& desc);
    // A static collider of its own, placed at a world pose; events name no body for it.
    ColliderId addStaticCollider(const ColliderDesc& desc, Vec3 position, Quat rotation = {});
    void moveStaticCollider(ColliderId id, Vec3 position, Quat rotation);
    void removeCollider(ColliderId id);
    bool contains(ColliderId id) const;
    BodyId colliderBody(ColliderId id) const;  // none for a body-less collider
    uint64_t userData(ColliderId id) const;
    void setTrigger(ColliderId id, bool trigger);
    bool isTrigger(ColliderId id) const;
    void setColliderEnabled(ColliderId id, bool enabled);
    bool isColliderEnabled(ColliderId id) const;  // false while its body is disabled
    // A mesh collider takes the new triangles (the collider's scale still applies).
    void rebuildMesh(ColliderId id, const MeshData& mesh);

    // Queries. Rays hit the closest solid collider; triggers only when asked, `ignore` never,
    // and with `lightest` above 0 no moving body lighter than that many kg.
    std::optional<RayHit> raycast(Vec3 from, Vec3 to, bool ignoreTriggers = true,
                                  BodyId ignore = {}, float lightest = 0) const;

private:
    std::unique_ptr<BulletWorld> impl_;
};

}  // namespace zb
