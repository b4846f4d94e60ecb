#pragma once
// The shape of the object's own mesh (its MeshRenderer). A changed mesh is followed at the next
// step; rebuild() takes it at once. `convex` collides as the mesh's convex hull, which is what
// a mesh on a moving body does anyway.

#include "platform/physics/collider.hpp"

namespace zb {

class MeshRenderer;

class MeshCollider : public Collider {
    ZB_COMPONENT(MeshCollider)
public:
    bool convex = false;

    static void reflect(TypeBuilder<MeshCollider>& t);

    void rebuild();

protected:
    std::optional<ColliderDesc> shape(Vec3 scale) const override;
    bool shapeChanged() const override;
    void shapeBuilt() override;
    bool updateShapeInPlace(PhysicsWorld& world, ColliderId id) override;

private:
    MeshRenderer* renderer() const;

    const MeshRenderer* builtFrom_ = nullptr;
    uint64_t builtVersion_ = 0;
    bool builtConvex_ = false;
};

}  // namespace zb
