#pragma once
// An engine with riding controls and physics, and the pieces most physics tests need: a floor,
// balls, boxes and a bike.

#include <filesystem>

#include "platform/input/controls.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "platform/vehicle/player_riding.hpp"
#include "support/engine_fixture.hpp"
#include "platform/engine/reflection.hpp"

namespace zb::test {

inline std::filesystem::path physicsAssets() {
    return std::filesystem::path(ZB_SOURCE_DIR) / "tests" / "platform" / "physics" / "assets";
}

struct PhysicsFixture {
    PhysicsSystem physics;  // outlives the engine, as in the program
    Controls controls;
    PlayerRiding riding{controls};
    EngineFixture fx{physicsAssets()};

    PhysicsFixture() {
        fx.engine->addSystem(controls);
        fx.engine->addSystem(riding);
        fx.engine->addSystem(physics);
    }

    // An object that stays inactive until its components are set up.
    GameObject* make(const std::string& name, Vec3 at = {}, GameObject* parent = nullptr) {
        GameObject* o = fx.make(name, parent);
        o->setActive(false);
        o->transform().setLocalPosition(at);
        return o;
    }

    // A static floor whose top is at y = 0: a box, or a mesh as the tracks are made of (rays
    // meet triangles exactly, a box within a small tolerance).
    GameObject* floor(float size = 400, bool mesh = false) {
        GameObject* o = make("Floor", {0, -0.5f, 0});
        if (mesh) {
            auto* look = o->addComponent<MeshRenderer>();
            look->primitive = PrimitiveShape::Box;
            look->size = {size, 1, size};
            o->addComponent<MeshCollider>();
        } else {
            o->addComponent<BoxCollider>()->size = {size, 1, size};
        }
        o->setActive(true);
        return o;
    }

    GameObject* ball(const std::string& name, Vec3 at, float radius = 0.5f, float mass = 1) {
        GameObject* o = make(name, at);
        o->addComponent<RigidBody>()->mass = mass;
        o->addComponent<SphereCollider>()->radius = radius;
        o->setActive(true);
        return o;
    }

    GameObject* bike(Vec3 at = {}, Quat rotation = {}) {
        GameObject* o = make("Bike", at);
        o->transform().setLocalRotation(rotation);
        auto* body = o->addComponent<RigidBody>();
        body->mass = 150;
        body->centerOfMass = {0, 0.55f, 0};
        body->bounciness = 1;  // what it hits bounces off as bouncy as it is
        auto* box = o->addComponent<BoxCollider>();
        // Down to 0.3 m off the road, so a football meets its front rather than its belly.
        box->size = {0.5f, 0.95f, 1.6f};
        box->center = {0, 0.775f, 0};
        o->addComponent<BikeController>();
        o->setActive(true);
        return o;
    }

    void seconds(float s) { fx.seconds(s); }
};

}  // namespace zb::test
