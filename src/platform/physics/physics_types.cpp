/*
 * Hands the rigid body, the collider types and the trigger probe to registerTypes in one call; a
 * component left off that list is not registered here.
 */
#include "platform/physics/physics_types.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/physics/trigger_probe.hpp"

namespace zb {

void registerPhysicsTypes() {
    registerTypes<RigidBody, Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider,
                  TriggerProbe>();
}

}  // namespace zb
