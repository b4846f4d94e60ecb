/*
 * Builds triangle meshes from a few measurements and manages the per-object copies that are split
 * off only when something writes to them. The shape builders return a plain MeshData by value,
 * with indices counted from the vertex where the current piece starts. A MeshInstance reads its
 * own data first, then the shared source, then one static empty mesh. Its writes go through
 * mutableData(), which detaches the data and moves the version on. The cached bounds are tied to
 * that version, so positions changed by another route would leave an old box in use.
 */
#include "platform/render/mesh.hpp"

#include <algorithm>
#include <cmath>

namespace zb {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Gives data() something to return by reference when an instance has neither its own data nor a
// source, so callers need no null check.
const MeshData& emptyMesh() {
    static const MeshData empty;
    return empty;
}

// Adds a flat polygon (a triangle fan over `corners`, listed counter-clockwise seen from where
// `normal` points) with its own vertices.
void addFace(MeshData& m, std::initializer_list<Vec3> corners, std::initializer_list<Vec2> uvs,
             Vec3 normal) {
    // Taken before the corners go in, so the fan's indices point at this face even when the mesh
    // already holds others. Four corners on an empty mesh give (0, 1, 2) and (0, 2, 3). `uvs` must
    // have as many entries as `corners`, or the uvs of later faces would slip against their
    // positions.
    auto base = uint32_t(m.positions.size());
    for (Vec3 c : corners) {
        m.positions.push_back(c);
        m.normals.push_back(normal);
    }
    for (Vec2 uv : uvs) m.uvs.push_back(uv);
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
        m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
    }
}

}  // namespace

Bounds computeBounds(const std::vector<Vec3>& positions) {
    if (positions.empty()) return {};
    // Starts from the first point rather than from zero, so a mesh lying away from the origin does
    // not get a box stretched to reach it.
    Bounds b{positions[0], positions[0]};
    for (Vec3 p : positions) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

void recalculateNormals(MeshData& mesh) {
    std::vector<Vec3> normals(mesh.positions.size());
    const size_t n = mesh.positions.size();
    // Testing t + 2 leaves out an incomplete triple at the end and copes with an empty index list.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // A triangle naming a vertex that does not exist is skipped whole, before any of its
        // corners is read.
        if (a >= n || b >= n || c >= n) continue;
        // The unnormalised cross product weights each face by its area.
        Vec3 face =
            cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    // Sums are kept per vertex index, not per place: faces sharing a vertex are smoothed together,
    // while faces with their own copies of a corner keep a hard edge.
    for (Vec3& v : normals) v = normalize(v);
    mesh.normals = std::move(normals);
}

MeshInstance& MeshInstance::operator=(const MeshInstance& other) {
    if (this == &other) return *this;
    // One past the larger of the two versions, so the result differs from what either side had
    // before: 3 assigned from 7 becomes 8. Taking over the other's number could repeat one a
    // renderer has already seen here. The cached bounds are not copied; the new version makes them
    // stale, so bounds() works them out again.
    uint64_t next = std::max(version_, other.version_) + 1;
    source_ = other.source_;
    own_ = other.own_;
    version_ = next;
    return *this;
}

MeshInstance& MeshInstance::operator=(MeshInstance&& other) noexcept {
    if (this == &other) return *this;
    uint64_t next = std::max(version_, other.version_) + 1;
    // Leaves `other` without source or own data, so its data() falls back to the empty mesh.
    source_ = std::move(other.source_);
    own_ = std::move(other.own_);
    version_ = next;
    return *this;
}

const MeshData& MeshInstance::data() const {
    if (own_) return *own_;
    if (source_) return *source_;
    return emptyMesh();
}

MeshData& MeshInstance::mutableData() {
    // Copies when there is no own data yet, or when a copy of this instance still holds the same
    // block. With two instances on one block, the first to write gets a new one and the other, now
    // its sole holder, later writes in place. The argument is evaluated before own_ is replaced,
    // so the copy is made from the old data.
    if (!own_ || own_.use_count() > 1) own_ = std::make_shared<MeshData>(data());
    // Moves on before the caller has written anything. Finish the write before asking for
    // bounds(), which would otherwise store the old box under the new version.
    ++version_;
    return *own_;
}

void MeshInstance::setVertices(std::vector<Vec3> positions) {
    // Replaces the positions alone. Indices, normals, uvs and colours stay, so the new array
    // should keep the same vertex count and order.
    mutableData().positions = std::move(positions);
}

void MeshInstance::swapVertices(std::vector<Vec3>& positions, const Bounds& bounds) {
    // The caller gets the previous positions back in its vector and can reuse that storage for the
    // next change.
    mutableData().positions.swap(positions);
    bounds_ = bounds;
    // Must follow mutableData(), which moves version_ on: marking the bounds with the new number
    // is what stops bounds() from recomputing them. The given box is taken as it is, without a
    // check against the positions.
    boundsVersion_ = version_;
}

void MeshInstance::recalculateNormals() {
    // The zb:: is needed because the member's name hides the free function. This counts as a
    // change too, so the bounds are recomputed at the next request although no position moved.
    zb::recalculateNormals(mutableData());
}

Bounds MeshInstance::bounds() const {
    // boundsVersion_ starts at the largest 64-bit value, so the first call on a new instance
    // computes the box. The cache is written from a const method, so two threads must not make
    // this call on one instance at once.
    if (boundsVersion_ != version_) {
        bounds_ = computeBounds(data().positions);
        boundsVersion_ = version_;
    }
    return bounds_;
}

MeshData makeBox(Vec3 size) {
    MeshData m;
    // Sizes are expected to be non-negative, as makePrimitive passes them: one negative side would
    // mirror the corners and turn the winding against the stated normals. The box has 24 vertices
    // and 12 triangles, four vertices to a side.
    const Vec3 h = size * 0.5f;
    const std::initializer_list<Vec2> uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    addFace(m, {{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}}, uv,
            {1, 0, 0});
    addFace(m, {{-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}}, uv,
            {-1, 0, 0});
    addFace(m, {{-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}}, uv,
            {0, 1, 0});
    addFace(m, {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}}, uv,
            {0, -1, 0});
    addFace(m, {{h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}}, uv,
            {0, 0, 1});
    addFace(m, {{-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}}, uv,
            {0, 0, -1});
    return m;
}

MeshData makeQuad(Vec2 size) {
    MeshData m;
    const Vec2 h = size * 0.5f;
    // Wound to face -Z, with u growing along +X and v along +Y, so a picture is upright and not
    // mirrored for a camera looking along +Z.
    addFace(m, {{-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}},
            {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 0, -1});
    return m;
}

MeshData makeDividedBox(Vec3 size, int divisions) {
    MeshData m;
    // At the upper limit of 128 the box has 6 * 129 * 129 = 99846 vertices, more than 16-bit
    // indices can address. Neighbouring faces hold separate vertices along their common edge, so a
    // dent there must move both copies alike or a gap opens.
    const int n = std::clamp(divisions, 1, 128);
    const Vec3 h = size * 0.5f;
    // Each face: its corner, the two edges spanning it (their cross product points outwards).
    struct Face {
        Vec3 origin, u, v;
    };
    const Face faces[] = {
        {{h.x, -h.y, -h.z}, {0, size.y, 0}, {0, 0, size.z}},
        {{-h.x, -h.y, h.z}, {0, size.y, 0}, {0, 0, -size.z}},
        {{-h.x, h.y, -h.z}, {0, 0, size.z}, {size.x, 0, 0}},
        {{-h.x, -h.y, -h.z}, {size.x, 0, 0}, {0, 0, size.z}},
        {{h.x, -h.y, h.z}, {0, size.y, 0}, {-size.x, 0, 0}},
        {{-h.x, -h.y, -h.z}, {0, size.y, 0}, {size.x, 0, 0}},
    };
    for (const Face& f : faces) {
        const auto base = uint32_t(m.positions.size());
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                float a = float(i) / float(n), b = float(j) / float(n);
                m.positions.push_back(f.origin + f.u * a + f.v * b);
                m.uvs.push_back({a, b});
            }
        const auto row = uint32_t(n + 1);
        for (uint32_t j = 0; j < uint32_t(n); ++j)
            for (uint32_t i = 0; i < uint32_t(n); ++i) {
                // Squares are cut along the diagonal from p, going along u first to keep the
                // winding outward. With n = 2 a row has 3 vertices, so the last square of the
                // first face has p = 4 and gives (4, 5, 8) and (4, 8, 7).
                uint32_t p = base + j * row + i;
                m.indices.insert(m.indices.end(), {p, p + 1, p + row + 1, p, p + row + 1, p + row});
            }
    }
    return m;
}

MeshData makeWedge(Vec3 size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    const std::initializer_list<Vec2> quad = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // At right angles to the climb (0, size.y, size.z), pointing up and back towards -Z. A height
    // of 3 and a depth of 4 give (0, 0.8, -0.6).
    const Vec3 slope = normalize({0, size.z, -size.y});
    addFace(m, {{-h.x, -h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, -h.y, -h.z}}, quad,
            slope);
    addFace(m, {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}}, quad,
            {0, -1, 0});
    addFace(m, {{h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}}, quad,
            {0, 0, 1});
    addFace(m, {{h.x, -h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}}, {{0, 0}, {1, 1}, {1, 0}},
            {1, 0, 0});
    addFace(m, {{-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}}, {{1, 0}, {0, 0}, {0, 1}},
            {-1, 0, 0});
    return m;
}

MeshData makeCylinder(float radius, float height, int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    const float hy = height * 0.5f;
    // The side repeats its first column so the texture seam gets its own uvs.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        Vec3 dir{std::sin(a), 0, std::cos(a)};
        float u = float(i) / float(segments);
        m.positions.push_back({dir.x * radius, -hy, dir.z * radius});
        m.positions.push_back({dir.x * radius, hy, dir.z * radius});
        m.normals.insert(m.normals.end(), {dir, dir});
        m.uvs.insert(m.uvs.end(), {{u, 0}, {u, 1}});
    }
    for (uint32_t i = 0; i < uint32_t(segments); ++i) {
        uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        m.indices.insert(m.indices.end(), {b0, b1, t1, b0, t1, t0});
    }
    // The caps get their own rim vertices, since their normals point along Y while the side's
    // point outwards. Four segments make 10 side vertices and 5 per cap, 20 in all.
    for (float side : {1.0f, -1.0f}) {
        auto center = uint32_t(m.positions.size());
        m.positions.push_back({0, hy * side, 0});
        m.normals.push_back({0, side, 0});
        m.uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i < segments; ++i) {
            float a = 2 * kPi * float(i) / float(segments);
            m.positions.push_back({std::sin(a) * radius, hy * side, std::cos(a) * radius});
            m.normals.push_back({0, side, 0});
            m.uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (uint32_t i = 0; i < uint32_t(segments); ++i) {
            // The modulo joins the last slice to the first rim vertex: with 4 segments, i = 3
            // pairs center + 4 with center + 1. The lower cap swaps a and b below so that it faces
            // down.
            uint32_t a = center + 1 + i, b = center + 1 + (i + 1) % uint32_t(segments);
            if (side > 0) {
                m.indices.insert(m.indices.end(), {center, a, b});
            } else {
                m.indices.insert(m.indices.end(), {center, b, a});
            }
        }
    }
    return m;
}

MeshData makeSphere(float radius, int rings, int segments) {
    MeshData m;
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    for (int r = 0; r <= rings; ++r) {
        float polar = kPi * float(r) / float(rings);  // 0 at the top
        // The first column is repeated at the end for the texture seam, and the poles are full
        // rows too, so the row stride is segments + 1 throughout.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * float(s) / float(segments);
            Vec3 n{std::sin(polar) * std::sin(a), std::cos(polar), std::sin(polar) * std::cos(a)};
            m.positions.push_back(n * radius);
            m.normals.push_back(n);
            m.uvs.push_back({float(s) / float(segments), 1.0f - float(r) / float(rings)});
        }
    }
    const auto cols = uint32_t(segments + 1);
    for (uint32_t r = 0; r < uint32_t(rings); ++r) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            // a and b lie on the upper row, c and d beneath them. With 2 rings and 4 segments
            // there are 15 vertices, and leaving out the pole halves gives 8 triangles.
            uint32_t a = r * cols + s, b = a + 1, c = a + cols, d = c + 1;
            // The pole rows would give zero-area triangles; leave them out.
            if (r != 0) m.indices.insert(m.indices.end(), {a, c, b});
            if (r + 1 != uint32_t(rings)) m.indices.insert(m.indices.end(), {b, c, d});
        }
    }
    return m;
}

MeshData makeCone(float radius, float height, int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    const float hy = height * 0.5f;
    const float slant = std::sqrt(radius * radius + height * height);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * float(i) / float(segments);
        const float a1 = 2 * kPi * float(i + 1) / float(segments);
        const float mid = (a0 + a1) * 0.5f;
        // Out through the middle of the facet, tilted up by the slope.
        Vec3 n{std::sin(mid) * height / slant, radius / slant, std::cos(mid) * height / slant};
        auto base = uint32_t(m.positions.size());
        m.positions.insert(m.positions.end(), {{std::sin(a0) * radius, -hy, std::cos(a0) * radius},
                                               {std::sin(a1) * radius, -hy, std::cos(a1) * radius},
                                               {0, hy, 0}});
        m.normals.insert(m.normals.end(), {n, n, n});
        m.uvs.insert(m.uvs.end(), {{float(i) / float(segments), 0},
                                   {float(i + 1) / float(segments), 0},
                                   {(float(i) + 0.5f) / float(segments), 1}});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    auto center = uint32_t(m.positions.size());
    m.positions.push_back({0, -hy, 0});
    m.normals.push_back({0, -1, 0});
    m.uvs.push_back({0.5f, 0.5f});
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        m.positions.push_back({std::sin(a) * radius, -hy, std::cos(a) * radius});
        m.normals.push_back({0, -1, 0});
        m.uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (uint32_t i = 0; i < uint32_t(segments); ++i) {
        uint32_t a = center + 1 + i, b = center + 1 + (i + 1) % uint32_t(segments);
        m.indices.insert(m.indices.end(), {center, b, a});
    }
    return m;
}

MeshData makeRibbon(const std::vector<Vec3>& left, const std::vector<Vec3>& right) {
    MeshData m;
    // Surplus points on the longer side are ignored, and fewer than two pairs give an empty mesh.
    // The ends are not joined, so a closed track has to repeat its first pair at the end.
    const size_t n = std::min(left.size(), right.size());
    if (n < 2) return m;
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            along += distance((left[i] + right[i]) * 0.5f, (left[i - 1] + right[i - 1]) * 0.5f);
        m.positions.push_back(left[i]);
        m.positions.push_back(right[i]);
        // v runs in meters so a texture tiles evenly along the track.
        m.uvs.insert(m.uvs.end(), {{0, along}, {1, along}});
    }
    for (uint32_t i = 0; i + 1 < uint32_t(n); ++i) {
        uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        m.indices.insert(m.indices.end(), {l0, l1, r0, r0, l1, r1});
    }
    // Needs the finished indices. Neighbouring strips share their vertices, so the shading runs
    // smoothly along the ribbon.
    recalculateNormals(m);
    return m;
}

void appendMesh(MeshData& into, const MeshData& piece, Vec3 position, Quat rotation) {
    // Both counts are taken before anything is appended, because `before` is also the offset for
    // the new indices. `piece` must not be the same object as `into`: the loops read one while
    // growing the other.
    const size_t before = into.positions.size();
    const size_t added = piece.positions.size();
    // Brings one channel to the joined vertex count, or leaves it absent if neither side has it.
    // If `into` has 4 vertices without colours and `piece` has 3 with them, the result is 4
    // default colours followed by the piece's 3.
    auto fill = [&](auto& dst, const auto& src, auto def) {
        if (dst.empty() && src.empty()) return;
        dst.resize(before, def);
        if (src.size() == added) {
            dst.insert(dst.end(), src.begin(), src.end());
        } else {
            dst.resize(before + added, def);
        }
    };
    for (Vec3 p : piece.positions) into.positions.push_back(rotation * p + position);
    fill(into.normals, piece.normals, Vec3{0, 1, 0});
    // Only normals the piece brought are turned; filled-in defaults stay pointing up. They are
    // directions, so `position` is not added.
    if (piece.normals.size() == added) {
        for (size_t i = before; i < before + added; ++i)
            into.normals[i] = rotation * into.normals[i];
    }
    fill(into.uvs, piece.uvs, Vec2{});
    fill(into.colors, piece.colors, Color{});
    // Shifts the piece's indices past the vertices already there: with 4 present, index 2 becomes
    // 6.
    for (uint32_t i : piece.indices) into.indices.push_back(i + uint32_t(before));
}

}  // namespace zb
