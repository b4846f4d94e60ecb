/*
 * Turns unscaled time into the position of the sweep: speed 0.5 at 3 seconds gives 1.5, which
 * wraps to 0.5.
 */
#include "platform/ui/shine.hpp"
#include "platform/engine/reflection.hpp"

#include <cmath>

namespace zb {

float Shine::phase(double unscaledTime) const {
    if (!(speed > 0) || !std::isfinite(speed)) return 0;
    double p = std::fmod(unscaledTime * double(speed), 1.0);
    // fmod keeps the sign, so -0.25 becomes 0.75.
    return float(p < 0 ? p + 1 : p);
}

void Shine::reflect(TypeBuilder<Shine>& t) {
    t.field("speed", &Shine::speed);
    t.field("color", &Shine::color);
    t.field("width", &Shine::width);
}

}  // namespace zb
