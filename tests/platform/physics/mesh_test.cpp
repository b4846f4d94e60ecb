#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace zb {
namespace {

constexpr float kPi = 3.14159265358979323846f;

std::shared_ptr<const MeshData> sharedBox() {
    return std::make_shared<const MeshData>(makeBox({2, 4, 6}));
}

TEST(MeshInstance, WritingCopiesTheSourceAndLeavesOtherInstancesAlone) {
    auto source = sharedBox();
    MeshInstance a(source), b(source);
    const uint64_t before = a.version();

    // The write first gives a its own data, so the source and b keep their vertex. The rise in
    // version is how a reader can tell that the vertices may have changed.
    a.mutableVertices()[0] = {10, 10, 10};

    EXPECT_EQ(a.vertices()[0], (Vec3{10, 10, 10}));
    EXPECT_FALSE(a.sharesSource());
    EXPECT_GT(a.version(), before);
    EXPECT_EQ(b.vertices()[0], source->positions[0]);
    EXPECT_TRUE(b.sharesSource());
    EXPECT_EQ(&b.data(), source.get());
    EXPECT_NE(source->positions[0], (Vec3{10, 10, 10}));
}

TEST(MeshInstance, CopiesOfAChangedInstanceSplitOnTheirNextWrite) {
    MeshInstance a(sharedBox());
    a.mutableVertices()[0] = {1, 1, 1};
    // By now a holds changed data of its own, so the copy has to split from a, not just from the
    // original box.
    MeshInstance copy = a;

    copy.mutableVertices()[0] = {2, 2, 2};

    EXPECT_EQ(a.vertices()[0], (Vec3{1, 1, 1}));
    EXPECT_EQ(copy.vertices()[0], (Vec3{2, 2, 2}));
}

TEST(MeshInstance, AssigningMovesTheVersionOn) {
    MeshInstance a(sharedBox());
    MeshInstance b(std::make_shared<const MeshData>(makeSphere(1, 4, 6)));
    const uint64_t before = a.version();
    // Merely taking over b's version would not do: it could equal a's old number while the
    // vertices differ, and a comparison of versions would miss the change.
    a = b;
    EXPECT_GT(a.version(), before);
    EXPECT_EQ(a.vertices().size(), b.vertices().size());
}

TEST(MeshInstance, BoundsFollowChanges) {
    MeshInstance m(sharedBox());
    Bounds b = m.bounds();
    EXPECT_EQ(b.min, (Vec3{-1, -2, -3}));
    EXPECT_EQ(b.max, (Vec3{1, 2, 3}));

    std::vector<Vec3> moved = m.vertices();
    for (Vec3& v : moved) v += Vec3{0, 5, 0};
    m.setVertices(std::move(moved));
    b = m.bounds();
    EXPECT_EQ(b.min, (Vec3{-1, 3, -3}));
    EXPECT_EQ(b.max, (Vec3{1, 7, 3}));

    // The bounds were read just above, so a value remembered from then would be wrong here. One
    // vertex at x = -9 is enough to move min.x from -1.
    m.mutableVertices()[0] = {-9, 0, 0};
    EXPECT_EQ(m.bounds().min.x, -9);
    EXPECT_EQ(MeshInstance().bounds().size(), (Vec3{}));
}

TEST(MeshInstance, RecalculatedNormalsFaceOutwards) {
    MeshInstance m(std::make_shared<const MeshData>(makeBox({1, 1, 1})));
    const std::vector<Vec3> built = m.data().normals;
    // Zeroed normals make the check strict: if recalculating did nothing, each dot product below
    // would be 0 instead of 1.
    m.mutableData().normals.assign(built.size(), Vec3{});
    m.recalculateNormals();
    ASSERT_EQ(m.data().normals.size(), built.size());
    for (size_t i = 0; i < built.size(); ++i) {
        EXPECT_NEAR(dot(m.data().normals[i], built[i]), 1.0f, 1e-5f) << "vertex " << i;
    }
}

// Signed volume by the divergence theorem: right only if the surface is closed and every
// triangle winds outwards.
float signedVolume(const MeshData& m) {
    float v = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
             c = m.positions[m.indices[t + 2]];
        // Each triangle forms a tetrahedron with the origin. On a closed surface the parts outside
        // the solid cancel, so the origin may lie anywhere, while a flipped triangle counts with
        // the wrong sign.
        v += dot(a, cross(b, c)) / 6.0f;
    }
    return v;
}

// The tolerance is a share of the volume: 0.02 for the sphere allows about 0.084 either side of
// 4.19.
struct Primitive {
    std::string name;
    std::function<MeshData()> build;
    float volume;
    float tolerance;  // relative
    Vec3 size;
};

// Printed as its case name, so the test's name is the same in every build.
void PrintTo(const Primitive& c, std::ostream* os) {
    *os << c.name;
}

class Primitives : public testing::TestWithParam<Primitive> {};

TEST_P(Primitives, AreClosedWoundOutwardsAndSized) {
    const Primitive& p = GetParam();
    MeshData m = p.build();
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Indices are checked before signedVolume uses them to read positions; the assert ends the
    // test at the first bad one.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());

    EXPECT_NEAR(signedVolume(m), p.volume, p.volume * p.tolerance);
    Bounds b = computeBounds(m.positions);
    EXPECT_NEAR(b.size().x, p.size.x, 1e-4f);
    EXPECT_NEAR(b.size().y, p.size.y, 1e-4f);
    EXPECT_NEAR(b.size().z, p.size.z, 1e-4f);
    // Stored normals agree with the winding of every triangle that uses them.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        uint32_t a = m.indices[t], bb = m.indices[t + 1], c = m.indices[t + 2];
        Vec3 face =
            normalize(cross(m.positions[bb] - m.positions[a], m.positions[c] - m.positions[a]));
        for (uint32_t v : {a, bb, c}) {
            // Positive is enough: on a curved side a smoothed vertex normal may differ from the
            // flat face's.
            ASSERT_GT(dot(face, m.normals[v]), 0.0f) << "triangle " << t / 3;
        }
    }
}

// A polygon of n sides inscribed in a circle of radius r has area n/2 r^2 sin(2 pi / n).
float polygonArea(float r, int n) {
    // For r = 1 and n = 16 this is 8 sin(22.5 degrees), about 3.061. Times the height of 2 that
    // makes 6.123, against 6.283 for a round cylinder.
    return 0.5f * float(n) * r * r * std::sin(2 * kPi / float(n));
}

INSTANTIATE_TEST_SUITE_P(
    Mesh, Primitives,
    testing::Values(
        Primitive{"box",
                  [] {
                      return makeBox({2, 3, 4});
                  },
                  24,
                  1e-4f,
                  {2, 3, 4}},
        Primitive{"wedge",
                  [] {
                      return makeWedge({2, 3, 4});
                  },
                  12,
                  1e-4f,
                  {2, 3, 4}},
        Primitive{"cylinder",
                  [] { return makeCylinder(1, 2, 16); },
                  polygonArea(1, 16) * 2,
                  1e-4f,
                  {2, 2, 2}},
        // An inscribed polyhedron stays a little inside the true ball.
        Primitive{
            "sphere", [] { return makeSphere(1, 24, 32); }, 4.0f / 3.0f * kPi, 0.02f, {2, 2, 2}},
        // A ball split at its equator with a cylinder of 2 between the halves.
        Primitive{"capsule",
                  [] { return makeCapsule(1, 4, 32); },
                  4.0f / 3.0f * kPi + 2 * kPi,
                  0.02f,
                  {2, 4, 2}},
        // Shorter than it is wide: no straight part, only the two halves of a ball.
        Primitive{"capsule_short",
                  [] { return makeCapsule(1, 1, 32); },
                  4.0f / 3.0f * kPi,
                  0.02f,
                  {2, 2, 2}}),
    [](const testing::TestParamInfo<Primitive>& info) { return info.param.name; });

TEST(MeshPrimitives, RibbonFacesUpBetweenItsEdges) {
    MeshData m =
        makeRibbon({{-1, 0, 0}, {-1, 0, 5}, {-1, 1, 10}}, {{1, 0, 0}, {1, 0, 5}, {1, 1, 10}});
    ASSERT_EQ(m.triangleCount(), 4u);
    // The steeper span rises 1 over a run of 5, so its normal has y = 5 / sqrt(26), about 0.98.
    for (Vec3 n : m.normals) EXPECT_GT(n.y, 0.9f);
    EXPECT_NEAR(m.uvs.back().y, 5 + std::sqrt(26.0f), 1e-4f);  // v counts meters along the strip
}

TEST(MeshPrimitives, AppendedPiecesKeepTheirTrianglesAndMove) {
    MeshData track;
    MeshData ramp = makeWedge({2, 1, 2});
    appendMesh(track, makeBox({1, 1, 1}));
    appendMesh(track, ramp, {0, 0, 10}, Quat::euler({0, 90, 0}));
    EXPECT_EQ(track.indices.size(), 36u + ramp.indices.size());
    EXPECT_EQ(track.normals.size(), track.positions.size());
    // Moving and turning keep a closed piece's volume, so the parts add up: 1 for the box, and
    // half of 2 * 1 * 2 for the ramp.
    EXPECT_NEAR(signedVolume(track), 1 + 2, 1e-4f);
    Bounds b = computeBounds(track.positions);
    EXPECT_NEAR(b.max.z, 11, 1e-5f);
    // The ramp, turned to face +X, now climbs along +X: its slope normal leans towards -X.
    Vec3 slope = track.normals[24];
    EXPECT_LT(slope.x, -0.1f);
    EXPECT_NEAR(slope.z, 0, 1e-5f);
}

}  // namespace
}  // namespace zb
