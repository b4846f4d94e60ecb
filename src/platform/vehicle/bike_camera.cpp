#include "platform/vehicle/bike_camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/time.hpp"
#include "platform/render/camera.hpp"
#include "platform/vehicle/bike_controller.hpp"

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
    t.field("speedWiden", &BikeCamera::speedWiden);
    t.field("shakeDecay", &BikeCamera::shakeDecay);
    t.field("shake", &BikeCamera::shake);
    t.op("snap", &BikeCamera::snap);
    t.op("Shake", &BikeCamera::Shake);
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
    shakeOffset_ = {};
    if (!target) return;
    last_ = target;
    heading_ = targetHeading();
    transform().setPosition(wanted(heading_));
    lookAt(*target);
}

void BikeCamera::Shake(float strength) {
    shake = std::max(shake, strength);
    shakeTime_ = 0;
}

void BikeCamera::onLateUpdate() {
    const float dt = engine().time().deltaTime;
    // Last frame's shake comes off first, so the follow eases from the camera's steady place.
    transform().setPosition(transform().position() - shakeOffset_);
    shakeOffset_ = {};
    follow(dt);
    widen(dt);
    jiggle(dt);
}

void BikeCamera::follow(float dt) {
    if (!target) {
        if (GameObject* watched = last_.get(); watched && watched->activeInHierarchy()) lookAt(*watched);
        return;
    }
    last_ = target;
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

void BikeCamera::widen(float dt) {
    auto* camera = gameObject().getComponent<Camera>();
    if (!camera) return;
    // Someone else set the view (a cut scene, a finish camera): that is the new resting view.
    if (baseFov_ < 0 || camera->fov != setFov_) baseFov_ = camera->fov;
    float want = 0;
    if (GameObject* t = target.get())
        if (auto* bike = t->getComponent<BikeController>(); bike && bike->topSpeed > 0)
            want = std::clamp((std::fabs(bike->speed) / bike->topSpeed - 0.6f) / 0.4f, 0.0f, 1.0f);
    widened_ += (want - widened_) * easing(2, dt);
    camera->fov = baseFov_ + std::max(0.0f, speedWiden) * widened_;
    setFov_ = camera->fov;
}

void BikeCamera::jiggle(float dt) {
    // Eased first, so a paused frame (dt 0) puts the camera exactly where the last one did.
    shake *= std::exp(-std::max(0.0f, shakeDecay) * dt);
    if (shake <= 0.001f) {
        shake = 0;
        return;
    }
    shakeTime_ += dt;
    // Three unrelated wobbles, so the camera never swings along one line.
    const float t = shakeTime_;
    Vec3 offset{std::sin(t * 37.0f), std::sin(t * 29.0f + 1.3f) * 0.7f, std::sin(t * 23.0f + 2.1f)};
    shakeOffset_ = offset * shake;
    transform().setPosition(transform().position() + shakeOffset_);
}

}  // namespace zb
