#pragma once

#include "platform/physics/collider.hpp"

namespace zb {

class SphereCollider : public Collider {
    ZB_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;  // scaled by the largest axis of the object's scale

    static void reflect(TypeBuilder<SphereCollider>& t);

protected:
    std::optional<ColliderDesc> shape(Vec3 scale) const override;
    bool shapeChanged() const override { return radius != built_; }
    void shapeBuilt() override { built_ = radius; }

private:
    float built_ = 0;
};

}  // namespace zb
