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

DentScan scanVertices(const Vec3* vertices, size_t n, Vec3 s, Vec3 u, float range, float* dsq,
                      uint32_t* inside) {
    const float* v = &vertices->x;
    const F4 big = splat(FLT_MAX), small = splat(-FLT_MAX), r = splat(range);
    const F4 sx = splat(s.x), sy = splat(s.y), sz = splat(s.z);
    const F4 ux = splat(u.x), uy = splat(u.y), uz = splat(u.z);
    F4 lox = big, loy = big, loz = big, hix = small, hiy = small, hiz = small;
    size_t count = 0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        // Twelve floats, four vertices, taken apart into x, y and z lanes.
        F4 a, b, c;
        std::memcpy(&a, v + 3 * i, sizeof a);
        std::memcpy(&b, v + 3 * i + 4, sizeof b);
        std::memcpy(&c, v + 3 * i + 8, sizeof c);
        const F4 x = ZB_SHUFFLE(ZB_SHUFFLE(a, b, 0, 3, 6, 7), c, 0, 1, 2, 5);
        const F4 y = ZB_SHUFFLE(ZB_SHUFFLE(a, b, 1, 4, 7, 0), c, 0, 1, 2, 6);
        const F4 z = ZB_SHUFFLE(ZB_SHUFFLE(a, b, 2, 5, 0, 0), c, 0, 1, 4, 7);
        const F4 dx = x * sx + ux, dy = y * sy + uy, dz = z * sz + uz;
        const F4 d = dx * dx + dy * dy + dz * dz;
        std::memcpy(dsq + i, &d, sizeof d);
        const I4 in = d < r;  // all ones where inside
        if (in[0] | in[1] | in[2] | in[3])
            for (uint32_t k = 0; k < 4; ++k)
                if (in[k]) inside[count++] = uint32_t(i) + k;
        // A vertex that moves counts later, where it ends up.
        lox = lanesMin(lox, in ? big : x);
        loy = lanesMin(loy, in ? big : y);
        loz = lanesMin(loz, in ? big : z);
        hix = lanesMax(hix, in ? small : x);
        hiy = lanesMax(hiy, in ? small : y);
        hiz = lanesMax(hiz, in ? small : z);
    }
    Bounds out{{lowest(lox), lowest(loy), lowest(loz)}, {highest(hix), highest(hiy), highest(hiz)}};
    for (; i < n; ++i) {
        const Vec3 p = vertices[i];
        const Vec3 d{p.x * s.x + u.x, p.y * s.y + u.y, p.z * s.z + u.z};
        dsq[i] = d.x * d.x + d.y * d.y + d.z * d.z;
        if (dsq[i] < range) {
            inside[count++] = uint32_t(i);
            continue;
        }
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y), std::min(out.min.z, p.z)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y), std::max(out.max.z, p.z)};
    }
    DentScan scan;
    scan.outside = out;
    scan.inside = count;
    return scan;
}

}  // namespace zb
