#include "platform/render/mesh_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace zb {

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
            return makeCapsule(s.x * 0.5f, std::max(s.x, s.y), around);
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
    built_ = from.built_;
    fromCode_ = from.fromCode_;
    closedSolid = from.closedSolid;
}

}  // namespace zb
