/*
 * Checks how mesh renderers obtain their geometry: equal primitive fields lead to one shared
 * source mesh, and writing to a renderer's vertices parts it from that source without disturbing
 * the others. Changed fields take effect when the mesh is next asked for, so the tests set fields
 * first and call mesh() afterwards. The last test needs no engine and measures the generated cones
 * and capsules directly.
 */
#include "platform/render/mesh_renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "support/engine_fixture.hpp"

namespace zb {
namespace {

struct SharedPrimitiveTest : ::testing::Test {
    test::EngineFixture f;
    // Each call makes a new object, so two renderers can have a mesh in common only through the
    // sharing under test. The fields are set before anything asks for the mesh.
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
    // Each row describes two renderers and whether they should share. Segments count only for
    // round shapes: boxes with 8 and 24 share, cylinders with 16 and 12 do not.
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
        {"same cone", PrimitiveShape::Cone, {2, 3, 2}, 6, 1, PrimitiveShape::Cone, {2, 3, 2}, 6, 1, true},
        {"cone segments", PrimitiveShape::Cone, {2, 3, 2}, 6, 1, PrimitiveShape::Cone, {2, 3, 2}, 4, 1, false},
        {"capsule segments", PrimitiveShape::Capsule, {1, 2, 1}, 12, 1, PrimitiveShape::Capsule, {1, 2, 1}, 8, 1, false},
        {"cone is not a cylinder", PrimitiveShape::Cone, {1, 1, 1}, 8, 1, PrimitiveShape::Cylinder, {1, 1, 1}, 8, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer* a = renderer(c.shape, c.size, c.segments, c.divisions);
        MeshRenderer* b = renderer(c.otherShape, c.otherSize, c.otherSegments, c.otherDivisions);
        // The same source means one shared mesh. The next check compares positions, so rows marked
        // as not shared must also differ in shape.
        EXPECT_EQ(a->mesh().source() == b->mesh().source(), c.shared);
        EXPECT_EQ(a->mesh().data().positions == b->mesh().data().positions, c.shared);
    }
}

TEST_F(SharedPrimitiveTest, DentingOneLeavesTheOthersAndTheirSharedMeshAlone) {
    MeshRenderer* a = renderer(PrimitiveShape::Box, {1, 1, 1}, 16, 4);
    MeshRenderer* b = renderer(PrimitiveShape::Box, {1, 1, 1}, 16, 4);
    // Without a common source to begin with, the checks below would prove nothing about parting
    // from it.
    ASSERT_EQ(a->mesh().source(), b->mesh().source());
    // Taken as a copy, since a reference would follow any stray write and still compare equal.
    std::vector<Vec3> before = b->mesh().vertices();
    // Asking for mutable vertices is what gives this renderer its own data; the write must not
    // reach b or the source that later renderers receive.
    a->mesh().mutableVertices()[0] = {5, 5, 5};
    EXPECT_FALSE(a->mesh().sharesSource());
    EXPECT_TRUE(b->mesh().sharesSource());
    EXPECT_EQ(b->mesh().vertices(), before);
    EXPECT_EQ(renderer(PrimitiveShape::Box, {1, 1, 1}, 16, 4)->mesh().vertices(), before)
        << "a new one gets the untouched shape";
    // Changing a shared one's fields builds it again, without touching what the others hold.
    b->size = {2, 2, 2};
    // b now describes a box of size 2, so its next mesh() call must leave the source of the unit
    // boxes, whose vertices are checked again below.
    EXPECT_NE(b->mesh().source(), renderer(PrimitiveShape::Box, {1, 1, 1}, 16, 4)->mesh().source());
    EXPECT_EQ(renderer(PrimitiveShape::Box, {1, 1, 1}, 16, 4)->mesh().vertices(), before);
}

TEST_F(SharedPrimitiveTest, ASizeThatIsNotANumberGetsAMeshOfItsOwn) {
    // NaN is unequal even to itself, so a size holding one can never match an earlier entry by
    // comparison. Each such renderer must get its own mesh.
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
    // A mesh that was written to is not replaced when the fields change, unlike the untouched one
    // below, which goes from 16 to 8 segments and shows its primitive again.
    dented->segments = 8;
    EXPECT_FALSE(dented->showsPrimitive()) << "its fields no longer describe its mesh";
    MeshRenderer* coded = renderer(PrimitiveShape::Cylinder, {1, 1, 1});
    // The primitive field still says Cylinder here, so the answer has to come from the mesh
    // actually held.
    coded->setMesh(makeBox({1, 1, 1}));
    EXPECT_FALSE(coded->showsPrimitive()) << "set by code";
    EXPECT_FALSE(renderer(PrimitiveShape::None, {1, 1, 1})->showsPrimitive());
    // New fields build it again, still shared.
    fresh->segments = 8;
    EXPECT_TRUE(fresh->showsPrimitive());
    EXPECT_EQ(fresh->mesh().source(), renderer(PrimitiveShape::Cylinder, {1, 1, 1}, 8)->mesh().source());
}

// Scenery stands these on the ground by their size, so each must fill exactly the box it is given,
// and every face must look outwards or the renderer culls the side the camera sees.
TEST(RoundPrimitives, FillTheirSizeAndFaceOutwards) {
    struct Case {
        const char* what;
        PrimitiveShape shape;
        Vec3 size;
        int segments;
        // Equals the size except in the last row: a capsule 2 wide and 0.5 high cannot be lower
        // than its two round ends, so it comes out 2 high.
        Vec3 extent;  // of the mesh it should build
    } cases[] = {
        {"cone", PrimitiveShape::Cone, {2, 3, 2}, 8, {2, 3, 2}},
        {"pyramid roof", PrimitiveShape::Cone, {4, 1.5f, 4}, 4, {4, 1.5f, 4}},
        {"capsule", PrimitiveShape::Capsule, {1, 3, 1}, 12, {1, 3, 1}},
        {"capsule shorter than wide is a ball", PrimitiveShape::Capsule, {2, 0.5f, 2}, 12, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshData m = makePrimitive(c.shape, c.size, c.segments);
        ASSERT_FALSE(m.indices.empty());
        // The triangle loop below reads three indices at a time and would run past the end
        // otherwise.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Both corners of the bounds start at a real vertex, so no made-up starting value can
        // widen them.
        Vec3 lo = m.positions[0], hi = lo;
        for (Vec3 p : m.positions) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // Around the axis the widest points may fall between facet corners.
        EXPECT_NEAR(hi.y - lo.y, c.extent.y, 1e-4f);
        EXPECT_NEAR(hi.y + lo.y, 0, 1e-4f) << "centred on the origin";
        EXPECT_LE(hi.x - lo.x, c.extent.x + 1e-4f);
        // Four segments are the tightest case: a square whose corners lie on a circle of diameter
        // 4 measures 4 × 0.707 = 2.83 across its sides, just above the limit of 2.8.
        EXPECT_GE(hi.x - lo.x, c.extent.x * 0.70f);
        EXPECT_LE(hi.z - lo.z, c.extent.z + 1e-4f);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                 d = m.positions[m.indices[i + 2]];
            // The direction follows from the order of the three corners, so this tests the winding
            // that culling depends on.
            Vec3 n = cross(b - a, d - a);
            // A triangle with next to no area has no usable direction.
            if (length(n) < 1e-6f) continue;
            Vec3 centre = (a + b + d) * (1.0f / 3);
            // A convex shape around the origin: outwards is away from the centre.
            EXPECT_GT(dot(n, centre), 0) << "triangle " << i / 3 << " faces in";
            // The stored normal of the first corner must lie on the same side as the winding's;
            // otherwise a face could be kept by culling but lit from behind.
            EXPECT_GT(dot(m.normals[m.indices[i]], n), 0) << "normal of triangle " << i / 3;
        }
    }
}

}  // namespace
}  // namespace zb
