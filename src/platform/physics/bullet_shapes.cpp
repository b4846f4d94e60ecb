#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_backend.hpp"
#include "platform/render/mesh.hpp"

namespace zb {

namespace {

btVector3 absolute(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

std::unique_ptr<btCollisionShape> hullFromPoints(const btScalar* xyz, size_t count) {
    if (count == 0) return std::make_unique<btEmptyShape>();
    // Bullet grows a hull by its margin, so the hull is first shrunk by the same amount to keep
    // its surface where the points are. Only the hull's corners are kept: every support query
    // walks all of them.
    btConvexHullComputer computer;
    const auto stride = int(3 * sizeof(btScalar));
    btScalar margin = computer.compute(xyz, stride, int(count), CONVEX_DISTANCE_MARGIN, 0.25f);
    if (margin <= 0 || computer.vertices.size() < 4) {
        // Flat or tiny: keep the points as they are, with a thin skin.
        computer.compute(xyz, stride, int(count), 0, 0);
        margin = 0.01f;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
    hull->setMargin(margin);
    hull->recalcLocalAabb();
    return hull;
}

}  // namespace

void buildShape(ColliderSlot& slot, const ColliderDesc& desc, int index, RetiredMesh* reuse) {
    slot.mesh.reset();
    slot.hull.reset();
    switch (desc.shape) {
        case ShapeType::Box:
            slot.shape = std::make_unique<btBoxShape>(absolute(desc.size) * 0.5f);
            break;
        case ShapeType::Sphere:
            slot.shape = std::make_unique<btSphereShape>(std::fabs(desc.radius));
            break;
        case ShapeType::Capsule: {
            // Bullet's capsule height counts the cylinder part only.
            float r = std::fabs(desc.radius);
            slot.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, desc.height - 2 * r));
            break;
        }
        case ShapeType::ConvexHull: {
            std::vector<btScalar> xyz;
            xyz.reserve(desc.points.size() * 3);
            for (Vec3 p : desc.points) {
                Vec3 s = scale(p, desc.scale);
                xyz.insert(xyz.end(), {s.x, s.y, s.z});
            }
            slot.shape = hullFromPoints(xyz.data(), desc.points.size());
            break;
        }
        case ShapeType::Mesh:
            setMeshShape(slot, desc.mesh ? *desc.mesh : MeshData{}, index, reuse);
            return;
    }
    slot.shape->setUserIndex(index);
}

namespace {

// A triangle tree that takes moved vertices by refitting its boxes; the local bounds are set
// from the vertices rather than searched for again triangle by triangle.
class RefittableMeshShape : public btBvhTriangleMeshShape {
public:
    using btBvhTriangleMeshShape::btBvhTriangleMeshShape;
    void refitTo(const btVector3& lo, const btVector3& hi) {
        getOptimizedBvh()->refit(getMeshInterface(), lo, hi);
        m_localAabbMin = lo;
        m_localAabbMax = hi;
    }
};

void vertexBounds(const std::vector<btScalar>& xyz, btVector3& lo, btVector3& hi) {
    btScalar l[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
    btScalar h[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) {
            l[k] = std::min(l[k], xyz[i + k]);
            h[k] = std::max(h[k], xyz[i + k]);
        }
    lo.setValue(l[0], l[1], l[2]);
    hi.setValue(h[0], h[1], h[2]);
}

}  // namespace

void retireMesh(ColliderSlot& slot, RetiredMesh& into) {
    if (slot.type != ShapeType::Mesh || !slot.mesh ||
        !dynamic_cast<RefittableMeshShape*>(slot.shape.get()))
        return;
    into.shape = std::move(slot.shape);  // the tree before the triangles it reads
    into.mesh = std::move(slot.mesh);
}

void setMeshShape(ColliderSlot& slot, const MeshData& mesh, int index, RetiredMesh* reuse) {
    auto data = std::make_unique<MeshShapeData>();
    data->vertices.reserve(mesh.positions.size() * 3);
    for (Vec3 p : mesh.positions) {
        Vec3 s = scale(p, slot.scale);
        data->vertices.insert(data->vertices.end(), {s.x, s.y, s.z});
    }
    // A triangle that names a missing vertex would make Bullet read past the array.
    const size_t n = mesh.positions.size();
    data->indices.reserve(mesh.indices.size());
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        data->indices.insert(data->indices.end(), {int(a), int(b), int(c)});
    }
    slot.hull.reset();
    if (data->indices.empty()) {
        slot.shape = std::make_unique<btEmptyShape>();
        slot.shape->setUserIndex(index);
        slot.mesh = std::move(data);
        return;
    }
    if (reuse && reuse->mesh && reuse->mesh->indices == data->indices &&
        reuse->mesh->vertices.size() == data->vertices.size()) {
        // The tree reads the retired arrays where they are: copy the vertices into them.
        std::copy(data->vertices.begin(), data->vertices.end(), reuse->mesh->vertices.begin());
        slot.mesh = std::move(reuse->mesh);
        slot.shape = std::move(reuse->shape);
        btVector3 lo, hi;
        vertexBounds(slot.mesh->vertices, lo, hi);
        static_cast<RefittableMeshShape*>(slot.shape.get())->refitTo(lo, hi);
        slot.shape->setUserIndex(index);
        return;
    }
    btIndexedMesh part;
    part.m_numTriangles = int(data->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(n);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    data->array.addIndexedMesh(part, PHY_INTEGER);
    // Quantised boxes, so that moved vertices can be taken by refitting (see RetiredMesh).
    slot.shape = std::make_unique<RefittableMeshShape>(&data->array, true, true);
    slot.shape->setUserIndex(index);
    slot.mesh = std::move(data);
}

btCollisionShape* hullOf(ColliderSlot& slot) {
    if (!slot.hull) {
        if (slot.mesh) {
            slot.hull = hullFromPoints(slot.mesh->vertices.data(), slot.mesh->vertices.size() / 3);
        } else {
            slot.hull = std::make_unique<btEmptyShape>();
        }
        slot.hull->setUserIndex(slot.shape->getUserIndex());
    }
    return slot.hull.get();
}

btVector3 compoundInertia(const btCompoundShape& shape, btScalar mass) {
    const int n = shape.getNumChildShapes();
    if (n == 0 || mass <= 0) return {0, 0, 0};
    // Mass is shared out by each child's box volume; each child's own inertia is moved to the
    // body's centre of mass with the parallel axis rule. Bullet keeps only the diagonal.
    std::vector<btScalar> volume(static_cast<size_t>(n));
    btScalar total = 0;
    for (int i = 0; i < n; ++i) {
        btVector3 lo, hi;
        shape.getChildShape(i)->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = hi - lo;
        volume[size_t(i)] = std::max(btScalar(0), e.x() * e.y() * e.z());
        total += volume[size_t(i)];
    }
    btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < n; ++i) {
        btScalar m = total > 0 ? mass * volume[size_t(i)] / total : mass / btScalar(n);
        btVector3 local(0, 0, 0);
        shape.getChildShape(i)->calculateLocalInertia(m, local);
        const btTransform& t = shape.getChildTransform(i);
        btMatrix3x3 r = t.getBasis();
        btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
        btMatrix3x3 rotated = r * diag * r.transpose();
        btVector3 d = t.getOrigin();
        btScalar dd = d.dot(d);
        btMatrix3x3 shift(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                          dd - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                          dd - d.z() * d.z());
        for (int row = 0; row < 3; ++row) {
            sum[row] += rotated[row] + shift[row] * m;
        }
    }
    return {sum[0][0], sum[1][1], sum[2][2]};
}

}  // namespace zb
