/*
 * Moves a follow camera one step per call, working only from the two transforms; the place reached
 * in one call is where the next starts easing.
 */
#include "classic/follow_step.hpp"

#include <algorithm>
#include <cmath>

#include "classic/classic_support.hpp"
#include "platform/engine/object.hpp"

namespace zb::classic {

// The limit 0.04 is 0.2 squared, so a forward vector within about 11.5 degrees of vertical counts
// as having no heading.
float heading(const Transform& t, float keep) {
    Vec3 f = t.forward();
    // In a flip the bike points up or down and its heading swings half a turn in a frame.
    if (f.x * f.x + f.z * f.z < 0.04f) return keep;
    float deg = std::atan2(f.x, f.z) * kRadToDeg;
    return deg < 0 ? deg + 360 : deg;
}

// From 350 to 10 the difference of -340 becomes 20, so half way is 360, not 180. The result may
// leave the range 0 to 360.
float lerpAngle(float current, float wanted, float t) {
    float diff = std::fmod(wanted - current, 360.0f);
    if (diff < 0) diff += 360;
    if (diff > 180) diff -= 360;
    return current + diff * std::clamp(t, 0.0f, 1.0f);
}

void followStep(Transform& camera, const Transform& target, const FollowSettings& s, float dt) {
    float cameraHeading = heading(camera, 0);
    // The camera's heading is the fallback, so the camera does not swing while the target flips.
    float wantedAngle = heading(target, cameraHeading);
    Vec3 at = target.position();
    float wantedHeight = at.y + s.height;

    float angle = lerpAngle(cameraHeading, wantedAngle, s.rotationDamping * dt);
    float currentHeight = camera.position().y;
    currentHeight += (wantedHeight - currentHeight) * std::clamp(s.heightDamping * dt, 0.0f, 1.0f);

    float rad = angle * kDegToRad;
    Vec3 place = at - Vec3{std::sin(rad), 0, std::cos(rad)} * s.distance;
    place.y = currentHeight;
    camera.setPosition(place);
    camera.setRotation(lookRotation(place, at, camera.rotation()));
}

}  // namespace zb::classic
