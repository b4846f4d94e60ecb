#include <gtest/gtest.h>

#include "platform/render/mesh_renderer.hpp"
#include "replay/ghost_rider.hpp"
#include "support/engine_fixture.hpp"

namespace zb {
namespace {

// The ghost is a see-through copy of the vehicle: each of its parts must be drawn in the same
// shape as the part it copies (a copy without the primitive's fields has an empty mesh, which
// the renderer leaves out as smaller than a pixel).
TEST(Ghost, EachPartHasTheShapeOfThePartItCopies) {
    test::EngineFixture f;
    GameObject* race = f.make("Race");
    GameObject* bike = f.make("Bike");
    auto* body = f.make("Body", bike)->addComponent<MeshRenderer>();
    body->primitive = PrimitiveShape::Box;
    body->size = {0.6f, 0.5f, 1.8f};
    auto* wheel = f.make("Wheel", bike)->addComponent<MeshRenderer>();
    wheel->primitive = PrimitiveShape::Cylinder;
    wheel->size = {0.7f, 0.2f, 0.7f};
    Ride ride;
    ride.poses.push_back({});

    GameObject* ghost = spawnGhost(*race, *bike, ride);
    ASSERT_NE(ghost, nullptr);
    auto copies = ghost->getComponentsInChildren<MeshRenderer>(true);
    ASSERT_EQ(copies.size(), 2u);
    for (const MeshRenderer* source : {body, wheel}) {
        const MeshRenderer* copy = nullptr;
        for (const MeshRenderer* c : copies)
            if (c->gameObject().name() == source->gameObject().name()) copy = c;
        ASSERT_NE(copy, nullptr) << source->gameObject().name();
        EXPECT_EQ(copy->primitive, source->primitive) << source->gameObject().name();
        EXPECT_EQ(copy->size, source->size) << source->gameObject().name();
        const Bounds b = copy->mesh().bounds();
        EXPECT_GT(length(b.size()), 0.1f) << source->gameObject().name();
        EXPECT_LT(copy->color.a, 1.0f) << source->gameObject().name();
    }
}

}  // namespace
}  // namespace zb
