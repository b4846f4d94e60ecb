#pragma once
// Dents the visible meshes of its object wherever the object is struck, and rebuilds the
// object's mesh collider from the dented shape. Dents add up for the life of the object.

#include <vector>

#include "platform/engine/object.hpp"

namespace zb {

class MeshRenderer;

class MeshDamage : public Component {
    ZB_COMPONENT(MeshDamage)
public:
    float maxMoveDelta = 1;
    float maxCollisionStrength = 50;
    float YforceDamp = 0.1f;
    float demolutionRange = 0.5f;
    float impactDirManipulator = 0;
    std::vector<Ref<MeshRenderer>> optionalMeshList;
    std::vector<Ref<MeshRenderer>> meshfilters;  // the working list, set at start
    float sqrDemRange = 0;

    static void reflect(TypeBuilder<MeshDamage>& t);

    void onStart() override;
    void onCollisionBegin(const Collision& collision) override;

    // originPos is the world impact point; force is clamped to [0, 1].
    void OnMeshForce(Vec3 originPos, float force);
    void OnMeshForce(Vec4 originPosAndForce);

private:
    void deform(MeshRenderer& filter, Vec3 originPos, float force);

    std::vector<Vec3> scratch_;  // the vertex copy of a pass, kept so passes do not allocate
};

}  // namespace zb
