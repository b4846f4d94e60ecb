/*
 * A box-shaped collider that reports its shape as changed when its size differs from the one last
 * built.
 */
#pragma once

#include "platform/physics/collider.hpp"

namespace zb {

class BoxCollider : public Collider {
    ZB_COMPONENT(BoxCollider)
public:
    Vec3 size{1, 1, 1};  // full extents in the object's own space

    static void reflect(TypeBuilder<BoxCollider>& t);

protected:
    std::optional<ColliderDesc> shape(Vec3 scale) const override;
    bool shapeChanged() const override { return size != built_; }
    void shapeBuilt() override { built_ = size; }

private:
    // The size shapeBuilt last recorded.
    Vec3 built_;
};

}  // namespace zb
