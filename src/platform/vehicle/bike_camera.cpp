#include "platform/vehicle/bike_camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/time.hpp"

namespace zb {

namespace {

constexpr float kPi = 3.14159265358979323846f;

float wrapAngle(float a) {
    a = std::fmod(a + kPi, 2 * kPi);
    return (a < 0 ? a + 2 * kPi : a) - kPi;
}

// The share of a gap that easing at `rate` per second closes in dt, the same at any frame rate.
float easing(float rate, float dt) {
    return rate > 0 ? 1 - std::exp(-rate * dt) : 1;
}

}  // namespace

void BikeCamera::reflect(TypeBuilder<BikeCamera>& t) {
    t.field("target", &BikeCamera::target);
    t.field("distance", &BikeCamera::distance);
    t.field("height", &BikeCamera::height);
    t.field("lookHeight", &BikeCamera::lookHeight);
    t.field("followSmoothing", &BikeCamera::followSmoothing);
    t.field("headingSmoothing", &BikeCamera::headingSmoothing);
    t.field("snapDistance", &BikeCamera::snapDistance);
    t.op("snap", &BikeCamera::snap);
}

float BikeCamera::targetHeading() const {
    Vec3 f = target->transform().forward();
    // Pointing straight up or down in a flip: keep the heading we had.
    if (f.x * f.x + f.z * f.z < 0.04f) return heading_;
    return std::atan2(f.x, f.z);
}

Vec3 BikeCamera::wanted(float heading) const {
    Vec3 at = target->transform().position();
    return at - Vec3{std::sin(heading), 0, std::cos(heading)} * distance + Vec3{0, height, 0};
}

void BikeCamera::lookAt(const GameObject& watched) {
    Vec3 look = watched.transform().position() + Vec3{0, lookHeight, 0};
    Vec3 f = normalize(look - transform().position());
    // Straight above or below the camera the heading is undefined: keep the view it has.
    if (f.x * f.x + f.z * f.z < 1e-6f) return;
    float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
    float yaw = std::atan2(f.x, f.z);
    transform().setRotation(Quat::euler({pitch * kRadToDeg, yaw * kRadToDeg, 0}));
}

void BikeCamera::snap() {
    if (!target) return;
    last_ = target;
    heading_ = targetHeading();
    transform().setPosition(wanted(heading_));
    lookAt(*target);
}

void BikeCamera::onLateUpdate() {
    if (!target) {
        if (GameObject* watched = last_.get(); watched && watched->activeInHierarchy()) lookAt(*watched);
        return;
    }
    last_ = target;
    const float dt = engine().time().deltaTime;
    heading_ =
        wrapAngle(heading_ + wrapAngle(targetHeading() - heading_) * easing(headingSmoothing, dt));
    Vec3 want = wanted(heading_);
    Vec3 at = transform().position();
    if (snapDistance > 0 && zb::distance(at, want) > snapDistance) {
        snap();
        return;
    }
    transform().setPosition(lerp(at, want, easing(followSmoothing, dt)));
    lookAt(*target);
}

}  // namespace zb
