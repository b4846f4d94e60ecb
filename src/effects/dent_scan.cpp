#include "effects/dent_scan.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace zb {

namespace {

// Four lanes with the compiler's vector extensions: SSE on x86, NEON on ARM.
typedef float F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));

#if defined(__clang__)
#define ZB_SHUFFLE(a, b, i, j, k, l) __builtin_shufflevector(a, b, i, j, k, l)
#else
#define ZB_SHUFFLE(a, b, i, j, k, l) __builtin_shuffle(a, b, I4{i, j, k, l})
#endif

F4 splat(float x) { return F4{x, x, x, x}; }
F4 lanesMin(F4 a, F4 b) { return a < b ? a : b; }
F4 lanesMax(F4 a, F4 b) { return a > b ? a : b; }

}  // namespace

DentScan scanVertices(const Vec3* vertices, Vec3* copy, size_t n, Vec3 s, Vec3 u, float range,
                      float* dsq, uint32_t* inside) {
    // The arrays as plain floats; an empty mesh may pass null, so no member access here.
    const float* v = reinterpret_cast<const float*>(vertices);
    float* w = reinterpret_cast<float*>(copy);
    Bounds out{{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    size_t count = 0;
    // The slow road for a vertex: its distance, and where it counts (without a branch, since
    // near the range it is a coin toss).
    auto one = [&](size_t i) {
        const Vec3 p = vertices[i];
        copy[i] = p;
        const Vec3 d{p.x * s.x + u.x, p.y * s.y + u.y, p.z * s.z + u.z};
        const float q = d.x * d.x + d.y * d.y + d.z * d.z;
        const bool in = q < range;
        dsq[i] = in ? q : dsq[i];
        inside[count] = uint32_t(i);
        count += in;
        out.min = {std::min(out.min.x, in ? FLT_MAX : p.x), std::min(out.min.y, in ? FLT_MAX : p.y),
                   std::min(out.min.z, in ? FLT_MAX : p.z)};
        out.max = {std::max(out.max.x, in ? -FLT_MAX : p.x), std::max(out.max.y, in ? -FLT_MAX : p.y),
                   std::max(out.max.z, in ? -FLT_MAX : p.z)};
    };
    // Blocks of thirty-two vertices, four at a time, left interleaved: twelve floats in three
    // registers whose lanes hold x y z x | y z x y | z x y z, so copy and bounds need no
    // shuffling. Most blocks lie wholly outside the range and only widen the bounds. A block
    // whose box meets the box around the range sphere (in the mesh's own units, a little wider
    // to cover rounding) may reach into it; if a closer look finds a vertex inside, the block
    // is taken again one vertex at a time.
    const float reach = std::sqrt(range) * 1.001f;
    float boxLo[3], boxHi[3];
    for (int c = 0; c < 3; ++c) {
        const float sc = (&s.x)[c], uc = (&u.x)[c], r = reach + std::fabs(uc) * 1e-5f;
        if (sc == 0) {
            const bool near = std::fabs(uc) < r;
            boxLo[c] = near ? -INFINITY : INFINITY;
            boxHi[c] = near ? INFINITY : -INFINITY;
        } else {
            const float e0 = (-r - uc) / sc, e1 = (r - uc) / sc;
            const float widen = std::max(std::fabs(e0), std::fabs(e1)) * 1e-5f + 1e-6f;
            boxLo[c] = std::min(e0, e1) - widen;
            boxHi[c] = std::max(e0, e1) + widen;
        }
    }
    const auto lanes = [](const float* c, int i, int j, int k, int l) {
        return F4{c[i], c[j], c[k], c[l]};
    };
    const F4 lo3[3] = {lanes(boxLo, 0, 1, 2, 0), lanes(boxLo, 1, 2, 0, 1), lanes(boxLo, 2, 0, 1, 2)};
    const F4 hi3[3] = {lanes(boxHi, 0, 1, 2, 0), lanes(boxHi, 1, 2, 0, 1), lanes(boxHi, 2, 0, 1, 2)};
    // Which of x (1), y (2) and z (4) each lane stands for.
    const I4 bit[3] = {I4{1, 2, 4, 1}, I4{2, 4, 1, 2}, I4{4, 1, 2, 4}};
    F4 lo[3] = {splat(FLT_MAX), splat(FLT_MAX), splat(FLT_MAX)};
    F4 hi[3] = {splat(-FLT_MAX), splat(-FLT_MAX), splat(-FLT_MAX)};
    constexpr size_t kBlock = 32;
    // Whether a block near the range has a vertex inside it, four vertices at a time.
    const F4 rr = splat(range);
    const F4 sx = splat(s.x), sy = splat(s.y), sz = splat(s.z);
    const F4 ux = splat(u.x), uy = splat(u.y), uz = splat(u.z);
    const auto reaches = [&](size_t i) {
        I4 any = {0, 0, 0, 0};
        for (size_t j = i; j < i + kBlock; j += 4) {
            F4 a, b, c;
            std::memcpy(&a, v + 3 * j, sizeof a);
            std::memcpy(&b, v + 3 * j + 4, sizeof b);
            std::memcpy(&c, v + 3 * j + 8, sizeof c);
            const F4 x = ZB_SHUFFLE(ZB_SHUFFLE(a, b, 0, 3, 6, 7), c, 0, 1, 2, 5);
            const F4 y = ZB_SHUFFLE(ZB_SHUFFLE(a, b, 1, 4, 7, 0), c, 0, 1, 2, 6);
            const F4 z = ZB_SHUFFLE(ZB_SHUFFLE(a, b, 2, 5, 0, 0), c, 0, 1, 4, 7);
            const F4 dx = x * sx + ux, dy = y * sy + uy, dz = z * sz + uz;
            any |= dx * dx + dy * dy + dz * dz < rr * 1.0001f;  // the vertex loop may round apart
        }
        return (any[0] | any[1] | any[2] | any[3]) != 0;
    };
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const auto load = [&](size_t j, F4& a, F4& b, F4& c) {
            std::memcpy(&a, v + 3 * j, sizeof a);
            std::memcpy(&b, v + 3 * j + 4, sizeof b);
            std::memcpy(&c, v + 3 * j + 8, sizeof c);
            std::memcpy(w + 3 * j, &a, sizeof a);
            std::memcpy(w + 3 * j + 4, &b, sizeof b);
            std::memcpy(w + 3 * j + 8, &c, sizeof c);
        };
        F4 blo[3], bhi[3];
        load(i, blo[0], blo[1], blo[2]);
        bhi[0] = blo[0], bhi[1] = blo[1], bhi[2] = blo[2];
        for (size_t j = i + 4; j < i + kBlock; j += 4) {
            F4 a, b, c;
            load(j, a, b, c);
            blo[0] = lanesMin(blo[0], a), blo[1] = lanesMin(blo[1], b), blo[2] = lanesMin(blo[2], c);
            bhi[0] = lanesMax(bhi[0], a), bhi[1] = lanesMax(bhi[1], b), bhi[2] = lanesMax(bhi[2], c);
        }
        // The block's box meets the range box on an axis when its low end lies below the
        // range box's high end (bits 1, 2, 4 for x, y, z) and its high end above the low end
        // (bits 8, 16, 32).
        I4 ends = {0, 0, 0, 0};
        for (int k = 0; k < 3; ++k)
            ends |= ((blo[k] < hi3[k]) & bit[k]) | ((bhi[k] > lo3[k]) & (bit[k] << 3));
        ends |= ZB_SHUFFLE(ends, ends, 2, 3, 0, 1);
        ends |= ZB_SHUFFLE(ends, ends, 1, 0, 3, 2);
        const int meets = ends[0] & (ends[0] >> 3);
        if (meets == 7 && reaches(i)) {
            for (size_t j = i; j < i + kBlock; ++j) one(j);  // copies again: the same values
        } else {
            for (int k = 0; k < 3; ++k) lo[k] = lanesMin(lo[k], blo[k]), hi[k] = lanesMax(hi[k], bhi[k]);
        }
    }
    for (; i < n; ++i) one(i);
    // Lane by lane back to x, y and z.
    const float loX = std::min(std::min(lo[0][0], lo[0][3]), std::min(lo[1][2], lo[2][1]));
    const float loY = std::min(std::min(lo[0][1], lo[1][0]), std::min(lo[1][3], lo[2][2]));
    const float loZ = std::min(std::min(lo[0][2], lo[1][1]), std::min(lo[2][0], lo[2][3]));
    const float hiX = std::max(std::max(hi[0][0], hi[0][3]), std::max(hi[1][2], hi[2][1]));
    const float hiY = std::max(std::max(hi[0][1], hi[1][0]), std::max(hi[1][3], hi[2][2]));
    const float hiZ = std::max(std::max(hi[0][2], hi[1][1]), std::max(hi[2][0], hi[2][3]));
    out.min = {std::min(out.min.x, loX), std::min(out.min.y, loY), std::min(out.min.z, loZ)};
    out.max = {std::max(out.max.x, hiX), std::max(out.max.y, hiY), std::max(out.max.z, hiZ)};
    DentScan scan;
    scan.outside = out;
    scan.inside = count;
    return scan;
}

}  // namespace zb
