#pragma once
// An engine with riding controls and physics, and the pieces most physics tests need: a floor,
// balls, boxes and a bike.

#include <filesystem>

#include "platform/input/controls.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "support/engine_fixture.hpp"

namespace zb::test {

inline std::filesystem::path physicsAssets() {
    return std::filesystem::path(ZB_SOURCE_DIR) / "tests" / "platform" / "physics" / "assets";
}

struct PhysicsFixture {
    PhysicsSystem physics;  // outlives the engine, as in the program
    Controls controls;
    EngineFixture fx{physicsAssets()};

    PhysicsFixture() {
        fx.engine->addSystem(controls);
        fx.engine->addSystem(physics);
    }

    // An object that stays inactive until its components are set up.
    GameObject* make(const std::string& name, Vec3 at = {}, GameObject* parent = nullptr) {
        GameObject* o = fx.make(name, parent);
        o->setActive(false);
        o->transform().setLocalPosition(at);
        return o;
    }

    // A static floor whose top is at y = 0.
    GameObject* floor(float size = 400) {
        GameObject* o = make("Floor", {0, -0.5f, 0});
        o->addComponent<BoxCollider>()->size = {size, 1, size};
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
        auto* box = o->addComponent<BoxCollider>();
        box->size = {0.5f, 0.8f, 1.6f};
        box->center = {0, 0.85f, 0};
        o->addComponent<BikeController>();
        o->setActive(true);
        return o;
    }

    void seconds(float s) { fx.seconds(s); }
};

}  // namespace zb::test
