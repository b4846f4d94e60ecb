#pragma once
// Colliders: the shapes of an object in its scene's physics world. A collider belongs to the
// nearest enabled RigidBody on its object or above it, and is static geometry without one.
// A collider that is disabled, or whose object is inactive, is out of the world and reports
// nothing; enabling it again puts it back.
//
// Shape fields, `isTrigger` and `center` may change at run time: the world follows at the next
// fixed step. A collider on a child object keeps its placement relative to its body from the
// moment it joined it; a static collider follows its object when game code moves it.

#include <optional>

#include "platform/engine/object.hpp"
#include "platform/physics/physics_world.hpp"

namespace zb {

class PhysicsSystem;
class RigidBody;
struct SceneWorld;

class Collider : public Component {
    ZB_COMPONENT(Collider)
public:
    bool isTrigger = false;
    Vec3 center;  // offset of the shape in the object's own (scaled) space

    static void reflect(TypeBuilder<Collider>& t);

    void setTrigger(bool on);  // at once
    RigidBody* attachedRigidBody() const;
    bool inWorld() const { return world_ != nullptr; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override { onDisable(); }  // in case it goes without being disabled first

protected:
    // The shape in the object's own space, scaled by `scale` (the object's world scale). Null
    // when it cannot be built yet (a mesh collider without a mesh).
    virtual std::optional<ColliderDesc> shape(Vec3 scale) const = 0;
    // Something the world's shape was built from changed since it was built.
    virtual bool shapeChanged() const { return false; }
    virtual void shapeBuilt() {}
    // Takes a changed shape without leaving the world, so resting contacts do not begin again.
    virtual bool updateShapeInPlace(PhysicsWorld&, ColliderId) { return false; }
    // The built shape is out of date: rebuilt at the next step.
    void markShapeDirty() { shapeDirty_ = true; }

private:
    friend class PhysicsSystem;

    PhysicsSystem* system_ = nullptr;
    SceneWorld* world_ = nullptr;
    ColliderId id_;
    RigidBody* owner_ = nullptr;  // null: static
    uint64_t key_ = 0;
    bool appliedTrigger_ = false;
    Vec3 appliedCenter_;
    bool shapeDirty_ = false;
    Vec3 placedPosition_;  // static colliders: the object's pose when placed
    Quat placedRotation_;
    uint64_t placedStamp_ = 0;  // the transform's world stamp when its pose was last compared
};

}  // namespace zb
