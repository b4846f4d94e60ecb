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

// Copies the n vertices v to `copy` on the way. The indices of those with |v * scale + offset|
// squared below `range` go to `inside` (room for n), in order, with that squared distance in
// dsq[index]; dsq is left as it was for the others.
DentScan scanVertices(const Vec3* v, Vec3* copy, size_t n, Vec3 scale, Vec3 offset, float range,
                      float* dsq, uint32_t* inside);

}  // namespace zb
