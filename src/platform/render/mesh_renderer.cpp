#include "platform/render/mesh_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace zb {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("primitive", &MeshRenderer::primitive);
    t.field("size", &MeshRenderer::size);
    t.field("segments", &MeshRenderer::segments);
    t.field("divisions", &MeshRenderer::divisions);
    t.field("color", &MeshRenderer::color);
    t.field("vertexColors", &MeshRenderer::vertexColors);
    t.field("material", &MeshRenderer::material);
    t.field("visible", &MeshRenderer::visible);
    // Moves on with every change of the mesh, so scripts can tell that it changed.
    t.readOnly("meshVersion", +[](const MeshRenderer& r) { return int(r.mesh().version()); });
}

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) { t.base<MeshRenderer>(); }

MeshData makeCapsule(float radius, float height, int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    // Rings of a sphere split at its equator and pulled apart: each cap gets a quarter turn of
    // rings, the straight part is the band between the two equator rings.
    const int capRings = std::max(1, segments / 4);
    const float half = std::max(0.0f, height * 0.5f - radius);
    for (int r = 0; r <= 2 * capRings + 1; ++r) {
        const bool top = r <= capRings;
        const float polar = kPi * 0.5f * float(top ? r : r - 1) / float(capRings);  // 0 at the top
        const float y = std::cos(polar) * radius + (top ? half : -half);
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * float(s) / float(segments);
            Vec3 n{std::sin(polar) * std::sin(a), std::cos(polar), std::sin(polar) * std::cos(a)};
            m.positions.push_back({n.x * radius, y, n.z * radius});
            m.normals.push_back(n);
            m.uvs.push_back({float(s) / float(segments), 1.0f - float(r) / float(2 * capRings + 1)});
        }
    }
    const auto cols = uint32_t(segments + 1);
    const auto rows = uint32_t(2 * capRings + 1);
    for (uint32_t r = 0; r < rows; ++r) {
        // With no straight part the band between the two equators has no height.
        if (r == uint32_t(capRings) && half <= 0) continue;
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            uint32_t a = r * cols + s, b = a + 1, c = a + cols, d = c + 1;
            // The pole rows would give zero-area triangles; leave them out.
            if (r != 0) m.indices.insert(m.indices.end(), {a, c, b});
            if (r + 1 != rows) m.indices.insert(m.indices.end(), {b, c, d});
        }
    }
    return m;
}

MeshData makePrimitive(PrimitiveShape shape, Vec3 size, int segments, int divisions) {
    Vec3 s{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    int around = std::clamp(segments, 3, 256);
    switch (shape) {
        case PrimitiveShape::None:
            return {};
        case PrimitiveShape::Box:
            return divisions > 1 ? makeDividedBox(s, divisions) : makeBox(s);
        case PrimitiveShape::Wedge:
            return makeWedge(s);
        case PrimitiveShape::Cylinder:
            return makeCylinder(s.x * 0.5f, s.y, around);
        case PrimitiveShape::Sphere:
            return makeSphere(s.x * 0.5f, std::max(2, around / 2), around);
        case PrimitiveShape::Quad:
            return makeQuad({s.x, s.y});
        case PrimitiveShape::Cone:
            return makeCone(s.x * 0.5f, s.y, around);
        case PrimitiveShape::Capsule:
            return makeCapsule(s.x * 0.5f, s.y, around);
    }
    return {};
}

std::shared_ptr<const MeshData> sharedPrimitive(PrimitiveShape shape, Vec3 size, int segments,
                                                int divisions) {
    // Identical primitives share one read-only mesh (and so one upload); an instance copies it
    // on its first write. Held weakly, so a mesh nobody uses any more is freed. Scene loads build
    // objects off the main thread, hence the lock.
    using Key = std::tuple<int, float, float, float, int, int>;
    static std::mutex lock;
    static std::map<Key, std::weak_ptr<const MeshData>> made;
    static size_t sweepAt = 64;
    // A size that is not a number would not order as a key: such a mesh is its renderer's own.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z))
        return std::make_shared<const MeshData>(makePrimitive(shape, size, segments, divisions));
    if (shape != PrimitiveShape::Sphere && shape != PrimitiveShape::Cylinder &&
        shape != PrimitiveShape::Cone && shape != PrimitiveShape::Capsule)
        segments = 0;
    if (shape != PrimitiveShape::Box) divisions = 1;
    Key key{int(shape), size.x, size.y, size.z, segments, divisions};
    std::lock_guard hold(lock);
    auto& slot = made[key];
    if (auto mesh = slot.lock()) return mesh;
    auto mesh = std::make_shared<const MeshData>(makePrimitive(shape, size, segments, divisions));
    slot = mesh;
    if (made.size() >= sweepAt) {
        std::erase_if(made, [](const auto& kv) { return kv.second.expired(); });
        sweepAt = std::max<size_t>(64, made.size() * 2);
    }
    return mesh;
}

void MeshRenderer::buildPrimitive() const {
    if (fromCode_) return;
    Built want{primitive, size, segments, divisions};
    // A written instance (dented, recoloured) is the object's own now; fields no longer rebuild it.
    if (want == built_ || !instance_.sharesSource()) return;
    built_ = want;
    instance_ = MeshInstance(sharedPrimitive(primitive, size, segments, divisions));
}

const MeshInstance& MeshRenderer::mesh() const {
    buildPrimitive();
    return instance_;
}

MeshInstance& MeshRenderer::mesh() {
    buildPrimitive();
    return instance_;
}

bool MeshRenderer::showsPrimitive() const {
    buildPrimitive();
    return !fromCode_ && primitive != PrimitiveShape::None && instance_.sharesSource() &&
           built_ == Built{primitive, size, segments, divisions};
}

void MeshRenderer::setMesh(std::shared_ptr<const MeshData> source) {
    fromCode_ = true;
    instance_ = MeshInstance(std::move(source));
}

void MeshRenderer::setMesh(MeshData data) {
    setMesh(std::make_shared<const MeshData>(std::move(data)));
}

void MeshRenderer::cloneFrom(const Component& source) {
    const auto& from = static_cast<const MeshRenderer&>(source);
    instance_ = from.instance_;
    // Without this the copy's next mesh() would see a difference and build a new source instead of
    // sharing this one.
    built_ = from.built_;
    fromCode_ = from.fromCode_;
    closedSolid = from.closedSolid;
}

}  // namespace zb
