#include "platform/render/mesh_renderer.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "support/engine_fixture.hpp"

namespace zb {
namespace {

struct SharedPrimitiveTest : ::testing::Test {
    test::EngineFixture f;
    MeshRenderer* renderer(PrimitiveShape shape, Vec3 size, int segments = 16, int divisions = 1) {
        auto* r = f.make("Prop")->addComponent<MeshRenderer>();
        r->primitive = shape;
        r->size = size;
        r->segments = segments;
        r->divisions = divisions;
        return r;
    }
};

TEST_F(SharedPrimitiveTest, IdenticalPrimitivesShareOneMesh) {
    struct Case {
        const char* what;
        PrimitiveShape shape;
        Vec3 size;
        int segments, divisions;
        PrimitiveShape otherShape;
        Vec3 otherSize;
        int otherSegments, otherDivisions;
        bool shared;
    } cases[] = {
        {"same box", PrimitiveShape::Box, {1, 2, 3}, 16, 1, PrimitiveShape::Box, {1, 2, 3}, 16, 1, true},
        {"box segments do not matter", PrimitiveShape::Box, {1, 1, 1}, 8, 1, PrimitiveShape::Box, {1, 1, 1}, 24, 1, true},
        {"other size", PrimitiveShape::Box, {1, 1, 1}, 16, 1, PrimitiveShape::Box, {1, 1, 2}, 16, 1, false},
        {"other shape", PrimitiveShape::Box, {1, 1, 1}, 16, 1, PrimitiveShape::Wedge, {1, 1, 1}, 16, 1, false},
        {"other divisions", PrimitiveShape::Box, {1, 1, 1}, 16, 1, PrimitiveShape::Box, {1, 1, 1}, 16, 6, false},
        {"same cylinder", PrimitiveShape::Cylinder, {0.8f, 0.1f, 0.8f}, 16, 1, PrimitiveShape::Cylinder, {0.8f, 0.1f, 0.8f}, 16, 1, true},
        {"cylinder segments", PrimitiveShape::Cylinder, {1, 1, 1}, 16, 1, PrimitiveShape::Cylinder, {1, 1, 1}, 12, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer* a = renderer(c.shape, c.size, c.segments, c.divisions);
        MeshRenderer* b = renderer(c.otherShape, c.otherSize, c.otherSegments, c.otherDivisions);
        EXPECT_EQ(a->mesh().source() == b->mesh().source(), c.shared);
        EXPECT_EQ(a->mesh().data().positions == b->mesh().data().positions, c.shared);
    }
}

TEST_F(SharedPrimitiveTest, DentingOneLeavesTheOthersAndTheirSharedMeshAlone) {
    MeshRenderer* a = renderer(PrimitiveShape::Box, {1, 1, 1}, 16, 4);
    MeshRenderer* b = renderer(PrimitiveShape::Box, {1, 1, 1}, 16, 4);
    ASSERT_EQ(a->mesh().source(), b->mesh().source());
    std::vector<Vec3> before = b->mesh().vertices();
    a->mesh().mutableVertices()[0] = {5, 5, 5};
    EXPECT_FALSE(a->mesh().sharesSource());
    EXPECT_TRUE(b->mesh().sharesSource());
    EXPECT_EQ(b->mesh().vertices(), before);
    EXPECT_EQ(renderer(PrimitiveShape::Box, {1, 1, 1}, 16, 4)->mesh().vertices(), before)
        << "a new one gets the untouched shape";
    // Changing a shared one's fields builds it again, without touching what the others hold.
    b->size = {2, 2, 2};
    EXPECT_NE(b->mesh().source(), renderer(PrimitiveShape::Box, {1, 1, 1}, 16, 4)->mesh().source());
    EXPECT_EQ(renderer(PrimitiveShape::Box, {1, 1, 1}, 16, 4)->mesh().vertices(), before);
}

TEST_F(SharedPrimitiveTest, ASizeThatIsNotANumberGetsAMeshOfItsOwn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MeshRenderer* a = renderer(PrimitiveShape::Box, {nan, 1, 1});
    MeshRenderer* b = renderer(PrimitiveShape::Box, {nan, 1, 1});
    EXPECT_NE(a->mesh().source(), b->mesh().source());
    // The shared ones are still found as before.
    EXPECT_EQ(renderer(PrimitiveShape::Box, {1, 1, 1})->mesh().source(),
              renderer(PrimitiveShape::Box, {1, 1, 1})->mesh().source());
}

TEST_F(SharedPrimitiveTest, ShowsThePrimitiveOnlyWhileItsMeshIsTheSharedUntouchedOne) {
    MeshRenderer* fresh = renderer(PrimitiveShape::Cylinder, {1, 1, 1});
    EXPECT_TRUE(fresh->showsPrimitive());
    MeshRenderer* dented = renderer(PrimitiveShape::Cylinder, {1, 1, 1});
    dented->mesh().mutableVertices()[0] = {5, 5, 5};
    EXPECT_FALSE(dented->showsPrimitive()) << "written to";
    dented->segments = 8;
    EXPECT_FALSE(dented->showsPrimitive()) << "its fields no longer describe its mesh";
    MeshRenderer* coded = renderer(PrimitiveShape::Cylinder, {1, 1, 1});
    coded->setMesh(makeBox({1, 1, 1}));
    EXPECT_FALSE(coded->showsPrimitive()) << "set by code";
    EXPECT_FALSE(renderer(PrimitiveShape::None, {1, 1, 1})->showsPrimitive());
    // New fields build it again, still shared.
    fresh->segments = 8;
    EXPECT_TRUE(fresh->showsPrimitive());
    EXPECT_EQ(fresh->mesh().source(), renderer(PrimitiveShape::Cylinder, {1, 1, 1}, 8)->mesh().source());
}

}  // namespace
}  // namespace zb
