#pragma once
// The follow rule of the classic cameras: behind the target along the camera's own heading,
// which eases towards the target's, at a height that eases towards the target's height plus an
// offset, looking at the target. The easing factors are rate × dt clamped to 1, so a long frame
// snaps the camera into place.

namespace zb {

class Transform;

namespace classic {

struct FollowSettings {
    float distance = 6;
    float height = 1.5f;
    float heightDamping = 2;
    float rotationDamping = 3;
};

// Degrees about the vertical axis, 0 along +z. An object pointing nearly straight up or down
// has no heading of its own; `keep` is returned then.
float heading(const Transform& t, float keep);
// From `current` towards `wanted` the short way round, by `t` clamped to [0, 1].
float lerpAngle(float current, float wanted, float t);

void followStep(Transform& camera, const Transform& target, const FollowSettings& s, float dt);

}  // namespace classic
}  // namespace zb
