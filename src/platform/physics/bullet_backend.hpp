#pragma once
// Bullet side of PhysicsWorld; included only by the physics backend sources.
//
// Each body is one btRigidBody whose compound shape holds its solid colliders, plus, when it has
// triggers, a contact-less collision object with their compound that follows the body. Child
// shapes carry their collider's slot as the shape's user index; collision objects carry their
// body's slot as user index and whether they are the trigger object as user index 2.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/physics_world.hpp"

namespace zb {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toZb(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toZb(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Collision groups. Triggers see only moving bodies, so they build no manifolds against the
// level; static and kinematic geometry never test against each other.
enum : int {
    kGroupStatic = 1 << 0,
    kGroupKinematic = 1 << 1,
    kGroupDynamic = 1 << 2,
    kGroupTrigger = 1 << 3,
    kGroupAll = kGroupStatic | kGroupKinematic | kGroupDynamic | kGroupTrigger,
};

enum : int { kSolidObject = 0, kTriggerObject = 1 };

struct MeshShapeData {
    std::vector<btScalar> vertices;  // x, y, z, scale applied
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
};

// The triangles and tree of a mesh collider that just left the world. A mesh collider built
// straight after from the same triangles with moved vertices (a dented prop swapping its
// collider) refits this tree instead of building a new one.
struct RetiredMesh {
    std::unique_ptr<MeshShapeData> mesh;
    std::unique_ptr<btCollisionShape> shape;
};

struct ColliderSlot {
    uint32_t generation = 0;
    bool alive = false;
    uint32_t owner = 0;
    ShapeType type = ShapeType::Box;
    btTransform local = btTransform::getIdentity();  // relative to the body's origin
    Vec3 scale{1, 1, 1};
    bool trigger = false;
    bool enabled = true;
    uint64_t userData = 0;
    std::unique_ptr<MeshShapeData> mesh;  // triangles that `shape` reads; must outlive it
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> hull;  // what a mesh collides as on a dynamic body
};

struct BodySlot {
    uint32_t generation = 0;
    bool alive = false;
    bool hidden = false;  // owner of a body-less static collider
    float mass = 0;
    bool kinematic = false;
    bool enabled = true;
    uint64_t userData = 0;
    btVector3 centerOfMass{0, 0, 0};
    std::unique_ptr<btCompoundShape> solidShape;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> triggerShape;
    std::unique_ptr<btCollisionObject> triggerObject;
    bool inWorld = false;
    bool triggerInWorld = false;
    std::vector<uint32_t> colliders;  // in the order they were added

    BodyType type() const {
        if (kinematic) return BodyType::Kinematic;
        return mass > 0 ? BodyType::Dynamic : BodyType::Static;
    }
};

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

class TaggingDispatcher : public btCollisionDispatcher {
public:
    TaggingDispatcher(btCollisionConfiguration* config, BulletWorld& impl);
    BulletWorld& impl;
};

struct BulletWorld {
    BulletWorld();
    ~BulletWorld();

    btDefaultCollisionConfiguration config;
    TaggingDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter pairFilter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<BodySlot> bodies;
    std::vector<ColliderSlot> colliders;
    std::vector<uint32_t> freeBodies, freeColliders;
    RetiredMesh retiredMesh;

    double accumulator = 0;
    std::function<void()> beforeStep;

    // Pairs overlapping after the last step: (trigger collider, other collider) and
    // (body, body) with the lower slot first, each packed in 64 bits and kept sorted.
    std::vector<uint64_t> triggerPairs, bodyPairs;
    // Relative velocity at the first contact of each body pair this step, read in the
    // narrowphase while the bodies still move as they did before the impact.
    std::unordered_map<uint64_t, btVector3> firstContactVelocity;
    std::vector<TriggerEvent> triggerEvents;
    std::vector<CollisionEvent> collisionEvents;

    BodySlot* body(BodyId id);
    const BodySlot* body(BodyId id) const;
    ColliderSlot* collider(ColliderId id);
    const ColliderSlot* collider(ColliderId id) const;
    BodyId bodyId(uint32_t slot) const;  // none for a hidden owner
    ColliderId colliderId(uint32_t slot) const;

    uint32_t newBody(const BodyDesc& desc, bool hidden);
    void freeBody(uint32_t slot);
    void rebuild(uint32_t slot);  // compounds, mass and world membership
    void addToWorld(uint32_t slot);
    void removeFromWorld(uint32_t slot);
    void setTransform(uint32_t slot, const btTransform& comTransform, bool teleport);
    void syncTrigger(BodySlot& b);
    void wakeAround(const BodySlot& b);  // sleeping bodies near b notice it changed
    void forgetBody(uint32_t slot);
    void forgetCollider(uint32_t slot);

    void noteContact(const btCollisionObject* a, const btCollisionObject* b, const btVector3& p);
    void runFixedStep();
    void gatherEvents();
};

uint64_t packPair(uint32_t first, uint32_t second);
// Shapes carry `index`, their collider's slot, as user index.
void buildShape(ColliderSlot& slot, const ColliderDesc& desc, int index, RetiredMesh* reuse = nullptr);
// Takes the tree of `reuse` when its triangles are the same, else builds one.
void setMeshShape(ColliderSlot& slot, const MeshData& mesh, int index, RetiredMesh* reuse = nullptr);
// Keeps a mesh collider's tree for the next mesh collider built (see RetiredMesh).
void retireMesh(ColliderSlot& slot, RetiredMesh& into);
btCollisionShape* hullOf(ColliderSlot& slot);
btVector3 compoundInertia(const btCompoundShape& shape, btScalar mass);

}  // namespace zb
