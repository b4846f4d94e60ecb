#pragma once
// A band of light sweeping across its element, left to right, to draw the eye; switched on and
// off by the component's enabled flag. It runs in unscaled time, so it keeps shining on a
// paused screen.

#include "platform/engine/object.hpp"

namespace zb {

class Shine : public Component {
    ZB_COMPONENT(Shine)
public:
    float speed = 1;  // sweeps a second
    Color color{1, 1, 1, 0.6f};
    float width = 0.25f;  // share of the element the band covers

    // Where the band's centre is at this unscaled time: 0 at the left edge, 1 at the right.
    float phase(double unscaledTime) const;

    static void reflect(TypeBuilder<Shine>& t);
};

}  // namespace zb
