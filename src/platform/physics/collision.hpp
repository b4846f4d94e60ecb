#pragma once
// What a collision handler receives: Component::onCollisionBegin(const Collision&).
// Each side of a contact gets its own view: the other object, the other collider and body, the
// relative velocity and the contact points, with normals pointing towards the receiving side.

#include <vector>

#include "platform/engine/math.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class GameObject;
class Transform;
class Collider;
class RigidBody;

struct CollisionContact {
    Vec3 point;        // world, between the two surfaces
    Vec3 normal;       // world, unit, from the other object towards this one
    float separation;  // negative while the shapes overlap
};

struct Collision {
    GameObject* gameObject = nullptr;  // the other collider's object
    Collider* collider = nullptr;      // the other collider
    RigidBody* rigidBody = nullptr;    // the other collider's body; null for static geometry
    Collider* thisCollider = nullptr;  // ours, at the first contact
    // This side's velocity minus the other's at the first contact, before the impact was
    // resolved.
    Vec3 relativeVelocity;
    std::vector<CollisionContact> contacts;  // the deepest first

    Transform& transform() const;  // the other object's
};

}  // namespace zb
