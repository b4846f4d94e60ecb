/*
 * Builds collider descriptions and mirrors collision events. Each factory sets the shape and its
 * dimensions and leaves placement, trigger flag and the rest at their defaults for the caller to
 * change.
 */
#include "platform/physics/physics_world.hpp"

#include <utility>

namespace zb {

ColliderDesc ColliderDesc::box(Vec3 size) {
    ColliderDesc d;
    d.shape = ShapeType::Box;
    d.size = size;
    return d;
}

ColliderDesc ColliderDesc::sphere(float radius) {
    ColliderDesc d;
    d.shape = ShapeType::Sphere;
    d.radius = radius;
    return d;
}

ColliderDesc ColliderDesc::capsule(float radius, float height) {
    ColliderDesc d;
    d.shape = ShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    return d;
}

ColliderDesc ColliderDesc::convexHull(std::vector<Vec3> points) {
    ColliderDesc d;
    d.shape = ShapeType::ConvexHull;
    d.points = std::move(points);
    return d;
}

ColliderDesc ColliderDesc::triangleMesh(const MeshData& mesh, Vec3 scale) {
    ColliderDesc d;
    d.shape = ShapeType::Mesh;
    // Only the address is kept, so the mesh must live until the description has been handed to the
    // world.
    d.mesh = &mesh;
    d.scale = scale;
    return d;
}

CollisionEvent CollisionEvent::flipped() const {
    CollisionEvent e;
    e.bodyA = bodyB;
    e.bodyB = bodyA;
    e.colliderA = colliderB;
    e.colliderB = colliderA;
    e.relativeVelocity = -relativeVelocity;
    e.contacts.reserve(contacts.size());
    for (const ContactPoint& c : contacts) {
        // Normals point from B towards A, so swapping sides turns (0, 1, 0) into (0, -1, 0);
        // position and separation stay.
        e.contacts.push_back({c.position, -c.normal, c.separation, c.colliderB, c.colliderA});
    }
    return e;
}

}  // namespace zb
