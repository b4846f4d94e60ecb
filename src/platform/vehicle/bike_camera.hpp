#pragma once
// A follow camera: eases its object to a place behind and above its target, along the target's
// heading, and looks at the target. While the target is empty it holds its place but keeps
// turning to watch the last target as long as that is active, so a crash stays in view. It
// jumps into place when it is enabled or the target is far off (a teleport).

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

    static void reflect(TypeBuilder<BikeCamera>& t);

    void snap();  // straight to the wanted place

    void onEnable() override { snap(); }
    void onLateUpdate() override;

private:
    Vec3 wanted(float heading) const;
    void lookAt(const GameObject& watched);
    float targetHeading() const;

    float heading_ = 0;      // radians, 0 along +Z
    Ref<GameObject> last_;  // the target it followed last, watched once the target is cleared
};

}  // namespace zb
