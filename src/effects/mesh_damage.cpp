#include "effects/mesh_damage.hpp"

#include "effects/dent_scan.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace zb {

void MeshDamage::reflect(TypeBuilder<MeshDamage>& t) {
    t.field("maxMoveDelta", &MeshDamage::maxMoveDelta);
    t.field("maxCollisionStrength", &MeshDamage::maxCollisionStrength);
    t.field("YforceDamp", &MeshDamage::YforceDamp);
    t.field("demolutionRange", &MeshDamage::demolutionRange);
    t.field("impactDirManipulator", &MeshDamage::impactDirManipulator);
    t.field("optionalMeshList", &MeshDamage::optionalMeshList);
    t.field("meshfilters", &MeshDamage::meshfilters);
    t.field("sqrDemRange", &MeshDamage::sqrDemRange);
    t.op("OnMeshForce", static_cast<void (MeshDamage::*)(Vec3, float)>(&MeshDamage::OnMeshForce));
    t.op("OnMeshForce", static_cast<void (MeshDamage::*)(Vec4)>(&MeshDamage::OnMeshForce));
}

void MeshDamage::onStart() {
    if (!optionalMeshList.empty()) {
        meshfilters = optionalMeshList;
    } else {
        meshfilters.clear();
        for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>())
            meshfilters.push_back(refTo(r));
    }
    sqrDemRange = demolutionRange * demolutionRange;
}

void MeshDamage::onCollisionBegin(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->compareTag("Concrete")) return;
    if (auto* old = gameObject().getComponent<MeshCollider>()) {
        convexCollider_ = old->convex;  // a hull on a moving body stays a hull
        old->destroy();
    }
    engine().log().info("Collision Entered");

    Vec3 v = collision.relativeVelocity;
    v.y *= YforceDamp;
    Vec3 position = transform().position();
    Vec3 c = position, n{};
    if (!collision.contacts.empty()) {
        c = collision.contacts[0].point;
        n = collision.contacts[0].normal;
    }
    Vec3 d = normalize(position - c);
    float strength = length(v) * dot(n, d);
    float force = std::clamp(strength / maxCollisionStrength, 0.0f, 1.0f);
    if (std::isnan(force)) force = 0;
    OnMeshForce(c, force);
}

void MeshDamage::OnMeshForce(Vec4 originPosAndForce) {
    OnMeshForce(Vec3{originPosAndForce.x, originPosAndForce.y, originPosAndForce.z},
                originPosAndForce.w);
}

void MeshDamage::OnMeshForce(Vec3 originPos, float force) {
    force = std::clamp(force, 0.0f, 1.0f);
    if (std::isnan(force)) force = 0;
    for (const Ref<MeshRenderer>& f : meshfilters)
        if (f) deform(*f, originPos, force);
    gameObject().addComponent<MeshCollider>()->convex = convexCollider_;
}

namespace {

// Spherical interpolation of directions, from a towards b by t, as a unit vector.
Vec3 slerpDirection(Vec3 a, Vec3 b, float t) {
    Vec3 ua = normalize(a), ub = normalize(b);
    if (ua == Vec3{} || ub == Vec3{}) return normalize(lerp(a, b, t));
    float cosTheta = std::clamp(dot(ua, ub), -1.0f, 1.0f);
    float theta = std::acos(cosTheta);
    if (theta < 1e-4f) return ua;
    // Turning ua towards ub by tθ: cos(tθ) ua plus sin(tθ) times the unit part of ub square to ua.
    Vec3 perp = ub - ua * cosTheta;
    float sinTheta = length(perp);
    if (sinTheta < 1e-6f) {
        // Opposite directions: turn about any axis square to them.
        Vec3 axis = cross(ua, std::fabs(ua.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
        return normalize(Quat::axisAngle(axis, theta * t) * ua);
    }
    float angle = theta * t;
    return normalize(ua * std::cos(angle) + perp * (std::sin(angle) / sinTheta));
}

// A rotation (and scale) as three columns, so a vertex costs nine multiply-adds.
struct Linear {
    Vec3 cx, cy, cz;
    static Linear of(Quat q, Vec3 s) {
        return {q * Vec3{s.x, 0, 0}, q * Vec3{0, s.y, 0}, q * Vec3{0, 0, s.z}};
    }
    Vec3 operator*(Vec3 v) const { return cx * v.x + cy * v.y + cz * v.z; }
    Linear after(const Linear& m) const { return {*this * m.cx, *this * m.cy, *this * m.cz}; }
};

}  // namespace

void MeshDamage::deform(MeshRenderer& filter, Vec3 originPos, float force) {
    MeshInstance& mesh = filter.mesh();
    const std::vector<Vec3>& vertices = mesh.vertices();
    const size_t n = vertices.size();
    scratch_.resize(n);  // the copy is made on the way through the scan
    distances_.resize(n);
    insideIndices_.resize(n);

    // Everything that stays the same during the pass stays out of the vertex loop. The vertex's
    // world position is W = P + Q (V * S); a rotation keeps lengths, so its squared distance
    // from the impact point is |V * S + u| squared with u = Q^-1 (P - originPos).
    const Vec3 s = transform().localScale();
    const Transform& ft = filter.transform();
    const Vec3 position = ft.position();
    const Quat q = ft.rotation();
    const Vec3 u = q.inverse() * (position - originPos);
    const float range = sqrDemRange;
    const DentScan scan =
        scanVertices(vertices.data(), scratch_.data(), n, s, u, range, distances_.data(),
                     insideIndices_.data());
    Bounds bounds = scan.outside;

    // Only the vertices inside the range move; they are few, so they take the slow road.
    const Vec3 objectPos = transform().position();
    const Quat toLocal = transform().rotation().inverse();
    const float full = maxMoveDelta * force;
    const float k = impactDirManipulator;
    const Linear toWorld = Linear::of(q, s);
    const Linear back = Linear::of(toLocal, {1, 1, 1});
    // With no turn, the move is along the world offset from the impact point, taken back into
    // the object's frame: local d = A v + b, and |d| is the distance the scan already found.
    const Linear a = back.after(toWorld);
    const Vec3 b = back * (position - originPos);
    const float perRange = 1 / range;
    Vec3 lo = bounds.min, hi = bounds.max;  // empty (max below min) when no vertex is outside
    for (size_t j = 0; j < scan.inside; ++j) {
        const uint32_t i = insideIndices_[j];
        Vec3& vtx = scratch_[i];
        const float dsq = distances_[i];
        const float t = std::clamp(dsq * perRange, 0.0f, 1.0f);
        const float move = full * (1 - t);
        if (k == 0) {
            const float len = std::sqrt(dsq);
            if (len > 0) vtx += (a * vtx + b) * (move / len);
        } else {
            const Vec3 w = position + toWorld * vtx;
            const Vec3 h{objectPos.x - w.x, 0, objectPos.z - w.z};
            vtx += back * (slerpDirection(w - originPos, h, k) * move);
        }
        lo = {std::min(lo.x, vtx.x), std::min(lo.y, vtx.y), std::min(lo.z, vtx.z)};
        hi = {std::max(hi.x, vtx.x), std::max(hi.y, vtx.y), std::max(hi.z, vtx.z)};
    }
    bounds = {lo, hi};
    if (n == 0) bounds = {};
    // Write back without a second copy: the old array becomes next pass's scratch space.
    mesh.swapVertices(scratch_, bounds);
}

}  // namespace zb
