/*
 * Looks the active bike up afresh on each call and keeps no state, so callers must be ready for
 * there being none. Moving it and riding it both report failure as text.
 */
#include "platform/vehicle/active_bike.hpp"

#include <cmath>

#include "platform/input/controls.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/vehicle/bike_autopilot.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

BikeController* activeBike(Engine& engine) {
    return engine.findFirst<BikeController>();
}

std::optional<Vec3> activeBikePosition(Engine& engine) {
    if (BikeController* bike = activeBike(engine)) return bike->transform().position();
    return std::nullopt;
}

std::string teleportActiveBike(Engine& engine, GameObject& target) {
    BikeController* bike = activeBike(engine);
    if (!bike) return "no active bike to teleport";
    const Vec3 at = target.transform().position();
    const Vec3 ahead = target.transform().forward();
    // Only the horizontal part of forward counts. A target pointing straight up or down has no
    // heading and gets yaw 0, facing +z; one facing +x gives 90 degrees.
    const float yaw =
        ahead.x * ahead.x + ahead.z * ahead.z > 1e-6f ? std::atan2(ahead.x, ahead.z) : 0;
    const Quat upright = Quat::axisAngle({0, 1, 0}, yaw);
    if (auto* body = bike->gameObject().getComponent<RigidBody>()) {
        body->setPose(at, upright);
        body->setVelocity({});
        body->setAngularVelocity({});
    } else {
        bike->transform().setPositionAndRotation(at, upright);
    }
    return {};
}

std::string setAutopilot(Engine& engine, bool on) {
    BikeController* bike = activeBike(engine);
    auto* pilot = bike ? bike->gameObject().getComponent<BikeAutopilot>() : nullptr;
    // Switching off succeeds even without a bike, and still releases whatever script input is
    // held.
    if (!on) {
        if (pilot) pilot->setEnabled(false);
        if (auto* controls = engine.system<Controls>()) controls->releaseAll(ControlSource::Script);
        return {};
    }
    if (!bike) return "no active bike to ride";
    if (!pilot) pilot = bike->gameObject().addComponent<BikeAutopilot>();
    pilot->setEnabled(true);
    // The pilot is enabled before its track is asked for, and disabled again if it has none.
    if (!pilot->track()) {
        pilot->setEnabled(false);
        return "no active Track for the autopilot to ride along";
    }
    return {};
}

}  // namespace zb
