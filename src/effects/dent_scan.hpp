#pragma once
// The full-array part of a denting pass, written four vertices at a time for the vector unit.

#include <cstddef>
#include <cstdint>

#include "platform/render/mesh.hpp"

namespace zb {

struct DentScan {
    Bounds outside;     // of the vertices that stay where they are; empty (min > max) if none
    size_t inside = 0;  // how many lie inside the range
};

// For each vertex v: dsq[i] = |v * scale + offset|^2; the indices of those inside `range` go to
// `inside` (room for n), in order.
DentScan scanVertices(const Vec3* v, size_t n, Vec3 scale, Vec3 offset, float range, float* dsq,
                      uint32_t* inside);

}  // namespace zb
