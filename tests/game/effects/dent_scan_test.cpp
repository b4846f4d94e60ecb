/*
 * Checks scanVertices against a scalar loop over the same points. For each size the scan copies
 * the vertices, lists the indices that fall inside the range with their squared distances, and
 * bounds the rest. The loop then works out the same answers one vertex at a time for comparison.
 * The points come from fixed sine waves, so a failure repeats under its traced size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "effects/dent_scan.hpp"

namespace zb {
namespace {

// The scan against the plain reading of it, vertex by vertex, on sizes that leave every kind of
// remainder after its blocks of thirty-two, with the range cutting through some blocks.
TEST(DentScan, ListsTheVerticesInsideAndBoundsTheOthersAsAPlainLoopWould) {
    for (size_t n : {0u, 1u, 5u, 16u, 17u, 32u, 33u, 100u, 1003u}) {
        SCOPED_TRACE(n);
        std::vector<Vec3> v(n);
        for (size_t i = 0; i < n; ++i) {
            float t = float(i);
            v[i] = {std::sin(t * 0.37f) * 2, std::cos(t * 0.11f) * 1.5f, std::sin(t * 0.053f + 1)};
        }
        // Each vertex is scaled by s and shifted by u before it is measured. The range is compared
        // with the squared distance, so 0.8 means a radius of about 0.89.
        const Vec3 s{1.5f, 0.5f, 2}, u{-0.4f, 0.2f, -0.7f};
        const float range = 0.8f;
        std::vector<Vec3> copy(n);
        std::vector<float> dsq(n, -1);
        std::vector<uint32_t> inside(n);
        DentScan scan = scanVertices(v.data(), copy.data(), n, s, u, range, dsq.data(), inside.data());

        std::vector<uint32_t> want;
        Bounds out{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
        for (size_t i = 0; i < n; ++i) {
            Vec3 d{v[i].x * s.x + u.x, v[i].y * s.y + u.y, v[i].z * s.z + u.z};
            float q = dot(d, d);
            if (q < range) {
                want.push_back(uint32_t(i));
                EXPECT_FLOAT_EQ(dsq[i], q);
                continue;
            }
            // The box is built from the vertex as stored, not from the scaled and shifted d.
            out.min = {std::min(out.min.x, v[i].x), std::min(out.min.y, v[i].y), std::min(out.min.z, v[i].z)};
            out.max = {std::max(out.max.x, v[i].x), std::max(out.max.y, v[i].y), std::max(out.max.z, v[i].z)};
        }
        EXPECT_EQ(copy, v);
        ASSERT_EQ(scan.inside, want.size());
        EXPECT_EQ(std::vector<uint32_t>(inside.begin(), inside.begin() + long(want.size())), want);
        // With no vertex outside, as for n = 0, there is no box to compare.
        if (want.size() < n) {
            EXPECT_EQ(scan.outside.min, out.min);
            EXPECT_EQ(scan.outside.max, out.max);
        }
        if (n == 1003) {
            EXPECT_GT(want.size(), 20u) << "the range reaches some vertices";
            EXPECT_LT(want.size(), 900u);
        }
    }
}

}  // namespace
}  // namespace zb
