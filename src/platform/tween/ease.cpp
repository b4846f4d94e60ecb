/*
 * Maps linear progress to eased progress with one closed formula per curve, keeping no state
 * between calls.
 */
#include "platform/tween/ease.hpp"

#include <cmath>

namespace zb {

float ease(Ease curve, float t) {
    constexpr float kPi = 3.14159265358979323846f;
    // Both ends return before a formula runs, so sine and cosine rounding cannot leave a finished
    // curve slightly off 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The second half mirrors the first, and both give 0.5 in the middle.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            float u = 1 - t;
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        }
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return 0.5f * (1 - std::cos(t * kPi));
        case Ease::OutBack: {
            // Overshoots by about a tenth before settling.
            constexpr float s = 1.70158f;
            float u = t - 1;
            // Halfway, u is -0.5 and the result is already about 1.088.
            return 1 + u * u * ((s + 1) * u + s);
        }
    }
    return t;
}

}  // namespace zb
