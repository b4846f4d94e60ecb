#include "platform/render/blob_shadow.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace zb {
namespace {

// A shadow that follows the ground, as a vehicle's.
struct Following : BlobShadow {
    explicit Following(Vec2 across_along = {1, 2}) {
        size = across_along;
        followGround = true;
        reach = 6;
        opacity = 0.35f;
    }
};

const Vec3 kOne{1, 1, 1};

TEST(BlobShadow, LiesOnTheGroundBelowTurnedWithItsCaster) {
    // A bike at rest on flat ground, heading along +X: its shadow on the ground under it, long
    // along +X, as dark as it gets.
    Following s({1, 2});
    Quat heading = Quat::euler({0, 90, 0});
    auto p = placeBlobShadow(s, {3, 0.02f, 4}, heading, kOne, GroundHit{{3, 0, 4}, {0, 1, 0}});
    ASSERT_TRUE(p);
    EXPECT_NEAR(distance(p->centre, Vec3{3, kBlobLift, 4}), 0, 1e-4f);
    EXPECT_NEAR(distance(p->along, Vec3{1, 0, 0}), 0, 5e-3f);  // half of 2 m, along +X
    EXPECT_NEAR(length(p->across), 0.5f, 1e-3f);
    EXPECT_NEAR(std::fabs(dot(p->across, p->along)), 0, 1e-4f);
    EXPECT_NEAR(p->opacity, 0.35f, 0.01f);
}

TEST(BlobShadow, TiltsWithASlopeAndStaysInItsPlane) {
    // On a ramp rising along +Z at about 17 degrees, with the bike pitched up with it.
    Following s;
    Vec3 n = normalize(Vec3{0, 1, -0.3f});
    Quat pitched = Quat::euler({-17, 0, 0});
    auto p = placeBlobShadow(s, {0, 3.1f, 10}, pitched, kOne, GroundHit{{0, 3, 10}, n});
    ASSERT_TRUE(p);
    EXPECT_NEAR(distance(p->centre, Vec3{0, 3, 10} + n * kBlobLift), 0, 1e-4f);
    EXPECT_NEAR(dot(p->along, n), 0, 1e-4f);
    EXPECT_NEAR(dot(p->across, n), 0, 1e-4f);
    EXPECT_GT(p->along.z, 0.9f);  // still along the bike
    // A normal handed over upside down is the same ground.
    auto flipped = placeBlobShadow(s, {0, 3.1f, 10}, pitched, kOne, GroundHit{{0, 3, 10}, n * -1.0f});
    ASSERT_TRUE(flipped);
    EXPECT_NEAR(distance(flipped->centre, p->centre), 0, 1e-4f);
}

TEST(BlobShadow, FadesAndSpreadsAsItsCasterRisesAndIsGoneOutOfReach) {
    Following s({1, 1});
    struct Case {
        float height;
        bool shown;
    };
    float lastOpacity = 1, lastSize = 0;
    for (Case c : {Case{0, true}, {1, true}, {3, true}, {4.5f, true}, {6.5f, false}, {40, false}}) {
        auto p = placeBlobShadow(s, {0, c.height, 0}, Quat{}, kOne, GroundHit{{0, 0, 0}, {0, 1, 0}});
        ASSERT_EQ(p.has_value(), c.shown) << c.height;
        if (!p) continue;
        EXPECT_LT(p->opacity, lastOpacity) << c.height;
        EXPECT_GE(length(p->across), lastSize) << c.height;
        EXPECT_NEAR(p->centre.y, kBlobLift, 1e-4f) << "always on the ground, " << c.height;
        lastOpacity = p->opacity;
        lastSize = length(p->across);
    }
    // Over nothing (a gap, off the edge), no shadow.
    EXPECT_FALSE(placeBlobShadow(s, {0, 1, 0}, Quat{}, kOne, std::nullopt));
}

TEST(BlobShadow, AStandingOneLiesAtItsObjectsFootScaledWithIt) {
    // A tree: no ray, the ground found below is ignored; its scale widens the shadow.
    BlobShadow s;
    s.size = {2, 2};
    auto p = placeBlobShadow(s, {5, 1.5f, -2}, Quat::euler({0, 30, 0}), {2, 3, 2}, GroundHit{{5, -10, -2}, {0, 1, 0}});
    ASSERT_TRUE(p);
    EXPECT_NEAR(distance(p->centre, Vec3{5, 1.5f + kBlobLift, -2}), 0, 1e-4f);
    EXPECT_NEAR(length(p->across), 2, 1e-3f);
    EXPECT_NEAR(length(p->along), 2, 1e-3f);
    EXPECT_NEAR(p->along.y, 0, 1e-4f);
    EXPECT_NEAR(p->opacity, s.opacity, 1e-4f);
    // Invisible or sizeless ones are not drawn.
    s.opacity = 0;
    EXPECT_FALSE(placeBlobShadow(s, {0, 0, 0}, Quat{}, kOne, std::nullopt));
    s.opacity = 0.35f;
    s.size = {0, 1};
    EXPECT_FALSE(placeBlobShadow(s, {0, 0, 0}, Quat{}, kOne, std::nullopt));
}

TEST(BlobShadow, ACasterPointingStraightDownStillGetsAShadowInTheGroundsPlane) {
    Following s({1, 2});
    auto p = placeBlobShadow(s, {0, 0, 0}, Quat::euler({90, 0, 0}), kOne, GroundHit{{0, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->along.y, 0, 1e-4f);
    EXPECT_NEAR(length(p->along), 1, 1e-3f);
    EXPECT_FALSE(std::isnan(p->across.x));
}

}  // namespace
}  // namespace zb
