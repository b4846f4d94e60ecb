// The shapes of the primitive and mesh colliders; placement and world membership are the
// physics system's.

#include <algorithm>
#include <cmath>

#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

namespace {

Vec3 absolute(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float largest(Vec3 v) {
    Vec3 a = absolute(v);
    return std::max({a.x, a.y, a.z});
}

}  // namespace

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>();
    t.field("size", &BoxCollider::size);
}

std::optional<ColliderDesc> BoxCollider::shape(Vec3 s) const {
    // A mirrored scale still gives a positive box: size (1, 2, 1) at scale (-2, 1, 1) becomes (2,
    // 2, 1).
    return ColliderDesc::box(absolute(zb::scale(size, s)));
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>();
    t.field("radius", &SphereCollider::radius);
}

std::optional<ColliderDesc> SphereCollider::shape(Vec3 s) const {
    // The sphere stays round under an uneven scale, and the largest axis decides: radius 0.5 at
    // scale (1, -3, 2) gives 1.5.
    return ColliderDesc::sphere(std::fabs(radius) * largest(s));
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>();
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

std::optional<ColliderDesc> CapsuleCollider::shape(Vec3 s) const {
    Vec3 a = absolute(s);
    float along = direction == CapsuleAxis::X ? a.x : direction == CapsuleAxis::Y ? a.y : a.z;
    // The cross-section stays round as well, so the larger of the two scales across the axis sets
    // the radius.
    float across = direction == CapsuleAxis::X   ? std::max(a.y, a.z)
                   : direction == CapsuleAxis::Y ? std::max(a.x, a.z)
                                                 : std::max(a.x, a.y);
    float r = std::fabs(radius) * across;
    // The height never falls below the two caps. Along Y, radius 0.5 and height 2 at scale (3, 1,
    // 1) give r = 1.5 and a height of 3 instead of 2.
    ColliderDesc d = ColliderDesc::capsule(r, std::max(2 * r, std::fabs(height) * along));
    // The world's capsules stand along Y.
    if (direction == CapsuleAxis::X) d.rotation = Quat::axisAngle({0, 0, 1}, 90 * kDegToRad);
    // A quarter turn about X takes Y onto Z. bindCollider() combines this with the object's
    // rotation, so it must stay the shape's own turn.
    if (direction == CapsuleAxis::Z) d.rotation = Quat::axisAngle({1, 0, 0}, 90 * kDegToRad);
    return d;
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    t.base<Collider>();
    t.field("convex", &MeshCollider::convex);
    // The meshVersion of the MeshRenderer the collider's shape was last built from.
    t.readOnly("builtFromVersion", +[](const MeshCollider& c) { return int(c.builtVersion_); });
    t.op("rebuild", &MeshCollider::rebuild);
}

MeshRenderer* MeshCollider::renderer() const {
    return gameObject().getComponent<MeshRenderer>();
}

std::optional<ColliderDesc> MeshCollider::shape(Vec3 s) const {
    const MeshRenderer* r = renderer();
    // Without a renderer bindCollider() leaves the collider out of the world; refreshShape() or
    // settle() may try again later.
    if (!r) return std::nullopt;
    // The world copies the triangles when the shape is added, straight after this.
    const MeshData& mesh = r->mesh().data();
    if (convex) {
        ColliderDesc d = ColliderDesc::convexHull(mesh.positions);
        d.scale = s;
        return d;
    }
    return ColliderDesc::triangleMesh(mesh, s);
}

bool MeshCollider::shapeChanged() const {
    const MeshRenderer* r = renderer();
    // Past this test the renderer is the one built from, so comparing versions is meaningful; two
    // different meshes could share a version number.
    if (r != builtFrom_ || convex != builtConvex_) return true;
    return r && r->mesh().version() != builtVersion_;
}

void MeshCollider::shapeBuilt() {
    const MeshRenderer* r = renderer();
    // Kept as an address to compare with; the renderer itself is looked up afresh by renderer()
    // each time.
    builtFrom_ = r;
    builtVersion_ = r ? r->mesh().version() : 0;
    builtConvex_ = convex;
}

bool MeshCollider::updateShapeInPlace(PhysicsWorld& world, ColliderId id) {
    const MeshRenderer* r = renderer();
    // New triangles can be swapped in only if the shape was a triangle mesh, remains one and comes
    // from the same renderer. Otherwise refreshShape() takes the collider out and binds it again.
    if (convex || builtConvex_ || !r || r != builtFrom_) return false;
    world.rebuildMesh(id, r->mesh().data());
    return true;
}

void MeshCollider::rebuild() {
    // The mark makes refreshShape() skip the in-place update, so the shape is built anew with the
    // object's current scale. If the collider is not in a world and not enabled, nothing is built
    // until it is bound.
    markShapeDirty();
    if (PhysicsSystem* s = engine().system<PhysicsSystem>()) s->refreshShape(*this);
}

}  // namespace zb
