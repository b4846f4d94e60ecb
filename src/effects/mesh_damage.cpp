#include "effects/mesh_damage.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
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
    if (auto* old = gameObject().getComponent<MeshCollider>()) old->destroy();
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
    gameObject().addComponent<MeshCollider>();
}

namespace {

// Spherical interpolation of directions, from a towards b by t, as a unit vector.
Vec3 slerpDirection(Vec3 a, Vec3 b, float t) {
    Vec3 ua = normalize(a), ub = normalize(b);
    if (ua == Vec3{} || ub == Vec3{}) return normalize(lerp(a, b, t));
    float cosTheta = std::clamp(dot(ua, ub), -1.0f, 1.0f);
    float theta = std::acos(cosTheta);
    if (theta < 1e-4f) return ua;
    Vec3 axis = cross(ua, ub);
    if (length(axis) < 1e-6f) {
        // Opposite directions: turn about any axis square to them.
        axis = cross(ua, std::fabs(ua.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
    }
    return normalize(Quat::axisAngle(axis, theta * t) * ua);
}

}  // namespace

void MeshDamage::deform(MeshRenderer& filter, Vec3 originPos, float force) {
    MeshInstance& mesh = filter.mesh();
    scratch_ = mesh.vertices();

    // Everything that stays the same during the pass, out of the vertex loop: the vertex's
    // world position is P + Q (V * S), taken here as the matrix M = Q diag(S) and the offset.
    const Vec3 s = transform().localScale();
    const Transform& ft = filter.transform();
    const Quat q = ft.rotation();
    const Vec3 mx = q * Vec3{s.x, 0, 0}, my = q * Vec3{0, s.y, 0}, mz = q * Vec3{0, 0, s.z};
    const Vec3 toOrigin = ft.position() - originPos;  // W - originPos = M V + toOrigin
    const Vec3 objectPos = transform().position();
    const Quat toLocal = transform().rotation().inverse();
    const float range = sqrDemRange;
    const float full = maxMoveDelta * force;
    const float k = impactDirManipulator;

    for (Vec3& vtx : scratch_) {
        const Vec3 d = mx * vtx.x + my * vtx.y + mz * vtx.z + toOrigin;
        const float dsq = dot(d, d);
        if (!(dsq < range)) continue;
        const float t = std::clamp(dsq / range, 0.0f, 1.0f);
        const Vec3 w = d + originPos;
        const Vec3 h{objectPos.x - w.x, 0, objectPos.z - w.z};
        const Vec3 dir = k == 0 ? normalize(d) : slerpDirection(d, h, k);
        vtx += toLocal * (dir * (full * (1 - t)));
    }
    // Write back without a second copy: the old array becomes next pass's scratch space.
    std::swap(mesh.mutableVertices(), scratch_);
    mesh.bounds();
}

}  // namespace zb
