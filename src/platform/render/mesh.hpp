#pragma once
// Mesh data shared by rendering and physics. Meters, +Y up, +Z forward, +X right.
// Triangles are index triples (a, b, c) whose outward normal is normalize(cross(b - a, c - a)).
// A source mesh is shared read-only; each object holds a MeshInstance that copies the source on
// its first change, so denting one object never dents another that uses the same source.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math.hpp"

namespace zb {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;      // one per position, or empty
    std::vector<Vec2> uvs;          // one per position, or empty
    std::vector<uint32_t> indices;  // triangle list
    std::vector<Color> colors;      // optional per-vertex colours, one per position, or empty

    size_t triangleCount() const { return indices.size() / 3; }
};

struct Bounds {
    Vec3 min, max;  // both zero for a mesh without vertices

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

Bounds computeBounds(const std::vector<Vec3>& positions);
// Area-weighted vertex normals; a vertex used by no triangle gets a zero normal.
void recalculateNormals(MeshData& mesh);

class MeshInstance {
public:
    MeshInstance() = default;
    explicit MeshInstance(std::shared_ptr<const MeshData> source) : source_(std::move(source)) {}
    MeshInstance(const MeshInstance&) = default;
    MeshInstance(MeshInstance&&) noexcept = default;
    // Assigning is a change: the version moves on so a renderer keyed on it re-uploads.
    MeshInstance& operator=(const MeshInstance& other);
    MeshInstance& operator=(MeshInstance&& other) noexcept;

    const MeshData& data() const;  // own copy if changed, else the source
    const std::vector<Vec3>& vertices() const { return data().positions; }
    const std::shared_ptr<const MeshData>& source() const { return source_; }
    bool sharesSource() const { return !own_; }  // false once this instance has changed

    // Write access copies the source first if it is still shared, and counts as one change:
    // call it again for each later change rather than keeping the reference.
    std::vector<Vec3>& mutableVertices() { return mutableData().positions; }
    MeshData& mutableData();
    void setVertices(std::vector<Vec3> positions);
    // Exchanges the vertex array with `positions` (one change, no copy) and takes `bounds`, which
    // the caller worked out on the way, as the new bounds.
    void swapVertices(std::vector<Vec3>& positions, const Bounds& bounds);
    void recalculateNormals();

    uint64_t version() const { return version_; }  // moves on with every change
    Bounds bounds() const;                         // AABB, recomputed after a change

private:
    std::shared_ptr<const MeshData> source_;
    std::shared_ptr<MeshData> own_;  // shared between copies of one instance until either writes
    uint64_t version_ = 0;
    mutable uint64_t boundsVersion_ = ~uint64_t(0);
    mutable Bounds bounds_;
};

// Primitives, centred on the origin. Hard-edged shapes get one vertex per face corner so flat
// shading needs no extra work; colours are left empty.
MeshData makeBox(Vec3 size);
// A rectangle in the XY plane facing -Z, towards a camera that looks along +Z.
MeshData makeQuad(Vec2 size);
// A box whose faces are grids of `divisions` x `divisions` squares, vertices shared within a
// face, so it can be dented anywhere. It carries no normals: they follow the shape when drawn.
MeshData makeDividedBox(Vec3 size, int divisions);
// A ramp filling the box of `size`: the slope climbs from the bottom at -Z to the top at +Z,
// with a vertical back face at +Z.
MeshData makeWedge(Vec3 size);
MeshData makeCylinder(float radius, float height, int segments);  // axis Y, capped
MeshData makeSphere(float radius, int rings, int segments);
// Axis Y, the point at the top, capped below; each side facet has its own flat normal, the
// low-poly look (4 segments make a pyramid roof).
MeshData makeCone(float radius, float height, int segments);
// A surface between two edge polylines of equal length (for example a track's left and right
// borders, walked forward); it faces up when `left` lies to the left of `right`.
MeshData makeRibbon(const std::vector<Vec3>& left, const std::vector<Vec3>& right);
// Appends `piece`, rotated and then moved, to `into`. Channels missing on one side are filled
// with defaults so the result stays consistent.
void appendMesh(MeshData& into, const MeshData& piece, Vec3 position = {}, Quat rotation = {});

}  // namespace zb
