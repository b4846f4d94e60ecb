#include "effects/dent_scan.hpp"

#include <algorithm>
#include <cfloat>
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
float lowest(F4 a) { return std::min(std::min(a[0], a[1]), std::min(a[2], a[3])); }
float highest(F4 a) { return std::max(std::max(a[0], a[1]), std::max(a[2], a[3])); }

}  // namespace

DentScan scanVertices(const Vec3* vertices, Vec3* copy, size_t n, Vec3 s, Vec3 u, float range,
                      float* dsq, uint32_t* inside) {
    // The arrays as plain floats; an empty mesh may pass null, so no member access here.
    const float* v = reinterpret_cast<const float*>(vertices);
    float* w = reinterpret_cast<float*>(copy);
    const F4 r = splat(range);
    const F4 sx = splat(s.x), sy = splat(s.y), sz = splat(s.z);
    const F4 ux = splat(u.x), uy = splat(u.y), uz = splat(u.z);
    F4 lox = splat(FLT_MAX), loy = lox, loz = lox;
    F4 hix = splat(-FLT_MAX), hiy = hix, hiz = hix;
    Bounds out{{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    size_t count = 0;
    // The slow road for a vertex: its distance, and where it counts.
    auto one = [&](size_t i) {
        const Vec3 p = vertices[i];
        copy[i] = p;
        const Vec3 d{p.x * s.x + u.x, p.y * s.y + u.y, p.z * s.z + u.z};
        dsq[i] = d.x * d.x + d.y * d.y + d.z * d.z;
        if (dsq[i] < range) {
            inside[count++] = uint32_t(i);
            return;
        }
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y), std::min(out.min.z, p.z)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y), std::max(out.max.z, p.z)};
    };
    // Blocks of sixteen vertices, four at a time. Most blocks lie wholly outside the range and
    // only widen the bounds; the few that reach into it are taken again one vertex at a time.
    constexpr size_t kBlock = 16;
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        F4 blo[3] = {lox, loy, loz}, bhi[3] = {hix, hiy, hiz};
        I4 any = {0, 0, 0, 0};
        for (size_t j = i; j < i + kBlock; j += 4) {
            // Twelve floats, four vertices, taken apart into x, y and z lanes.
            F4 a, b, c;
            std::memcpy(&a, v + 3 * j, sizeof a);
            std::memcpy(&b, v + 3 * j + 4, sizeof b);
            std::memcpy(&c, v + 3 * j + 8, sizeof c);
            std::memcpy(w + 3 * j, &a, sizeof a);
            std::memcpy(w + 3 * j + 4, &b, sizeof b);
            std::memcpy(w + 3 * j + 8, &c, sizeof c);
            const F4 x = ZB_SHUFFLE(ZB_SHUFFLE(a, b, 0, 3, 6, 7), c, 0, 1, 2, 5);
            const F4 y = ZB_SHUFFLE(ZB_SHUFFLE(a, b, 1, 4, 7, 0), c, 0, 1, 2, 6);
            const F4 z = ZB_SHUFFLE(ZB_SHUFFLE(a, b, 2, 5, 0, 0), c, 0, 1, 4, 7);
            const F4 dx = x * sx + ux, dy = y * sy + uy, dz = z * sz + uz;
            const F4 d = dx * dx + dy * dy + dz * dz;
            any |= d < r;
            blo[0] = lanesMin(blo[0], x), blo[1] = lanesMin(blo[1], y), blo[2] = lanesMin(blo[2], z);
            bhi[0] = lanesMax(bhi[0], x), bhi[1] = lanesMax(bhi[1], y), bhi[2] = lanesMax(bhi[2], z);
        }
        if (any[0] | any[1] | any[2] | any[3]) {
            for (size_t j = i; j < i + kBlock; ++j) one(j);  // copies again: the same values
        } else {
            lox = blo[0], loy = blo[1], loz = blo[2];
            hix = bhi[0], hiy = bhi[1], hiz = bhi[2];
        }
    }
    for (; i < n; ++i) one(i);
    out.min = {std::min(out.min.x, lowest(lox)), std::min(out.min.y, lowest(loy)),
               std::min(out.min.z, lowest(loz))};
    out.max = {std::max(out.max.x, highest(hix)), std::max(out.max.y, highest(hiy)),
               std::max(out.max.z, highest(hiz))};
    DentScan scan;
    scan.outside = out;
    scan.inside = count;
    return scan;
}

}  // namespace zb
