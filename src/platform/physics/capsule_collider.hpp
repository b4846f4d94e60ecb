/*
 * A capsule shape whose size and axis may be edited at run time: shapeBuilt() records the values
 * the world's shape was made from, and shapeChanged() compares the fields with them, so that an
 * edit leads to a rebuild at the next step.
 */
#pragma once

#include "platform/physics/collider.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

enum class CapsuleAxis { X, Y, Z };

class CapsuleCollider : public Collider {
    ZB_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2;  // end to end, caps included
    CapsuleAxis direction = CapsuleAxis::Y;

    static void reflect(TypeBuilder<CapsuleCollider>& t);

protected:
    std::optional<ColliderDesc> shape(Vec3 scale) const override;
    bool shapeChanged() const override {
        return radius != builtRadius_ || height != builtHeight_ || direction != builtAxis_;
    }
    void shapeBuilt() override {
        builtRadius_ = radius;
        builtHeight_ = height;
        builtAxis_ = direction;
    }

private:
    float builtRadius_ = 0, builtHeight_ = 0;
    CapsuleAxis builtAxis_ = CapsuleAxis::Y;
};

}  // namespace zb

ZB_ENUM(zb::CapsuleAxis, {"x", 0}, {"y", 1}, {"z", 2})
