#pragma once
// A follow camera: eases its object to a place behind and above its target, along the target's
// heading, and looks at the target. While the target is empty it holds its place but keeps
// turning to watch the last target as long as that is active, so a crash stays in view. It
// jumps into place when it is enabled or the target is far off (a teleport).
//
// Two touches that only the view feels, never the bike: near the target's top speed the field
// of view of the Camera beside it opens a little, and Shake() jiggles the camera's place for a
// moment (a crash), dying away in scaled time.

#include "platform/engine/object.hpp"

namespace zb {

class BikeCamera : public Component {
    ZB_COMPONENT(BikeCamera)
public:
    Ref<GameObject> target;
    float distance = 6;          // m behind the target
    float height = 2.5f;         // m above it
    float lookHeight = 1;        // looks at this far above the target's origin
    float followSmoothing = 5;   // per second: how fast the position catches up
    float headingSmoothing = 3;  // per second: how fast it swings round behind
    float snapDistance = 40;     // farther than this from where it wants to be, it jumps
    float speedWiden = 6;        // degrees the view opens at the target's top speed; 0: never
    float shakeDecay = 4;        // per second: how fast a shake dies away
    float shake = 0;             // read back: m the shake moves the camera by now

    static void reflect(TypeBuilder<BikeCamera>& t);

    void snap();  // straight to the wanted place
    void Shake(float strength);  // jiggles the view by up to `strength` metres, easing off

    void onEnable() override { snap(); }
    void onLateUpdate() override;

private:
    void follow(float dt);
    void widen(float dt);
    void jiggle(float dt);
    Vec3 wanted(float heading) const;
    void lookAt(const GameObject& watched);
    float targetHeading() const;

    float heading_ = 0;      // radians, 0 along +Z
    Ref<GameObject> last_;  // the target it followed last, watched once the target is cleared
    Vec3 shakeOffset_;      // what the shake added to the position last frame
    float shakeTime_ = 0;
    float widened_ = 0;     // 0 .. 1, eased towards how near top speed the target is
    float baseFov_ = -1;    // the Camera's own field of view; below 0 until read
    float setFov_ = -1;     // what this component last gave the Camera
};

}  // namespace zb
