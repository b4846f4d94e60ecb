#pragma once
// Shakes an element now and then to say "press me": a quick side-to-side wobble with a small
// swell, then a rest, over and over in unscaled time (it goes on while a race is paused). It
// moves the element's rectangle and scale only, so it works on any interface element.
//
//   { "type": "Shake", "amplitude": 8, "shakeSeconds": 0.6, "restSeconds": 1.2 }

#include <optional>

#include "platform/engine/object.hpp"

namespace zb {

class Shake : public Component {
    ZB_COMPONENT(Shake)
public:
    float amplitude = 8;      // reference pixels each side
    float shakeSeconds = 0.6f;
    float restSeconds = 1.2f;
    float wobbles = 3;        // side-to-side swings in one shake
    float swell = 0.08f;      // extra scale at the middle of a shake

    // The sideways offset and the scale factor at this many seconds after the shaking began.
    Vec2 offsetAt(double seconds) const;
    float scaleAt(double seconds) const;

    static void reflect(TypeBuilder<Shake>& t);

    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

private:
    void apply(double seconds);

    double began_ = 0;
    std::optional<Vec2> restPos_;
    Vec3 restScale_{1, 1, 1};
};

}  // namespace zb
