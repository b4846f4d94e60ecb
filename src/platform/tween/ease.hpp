#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; outBack overshoots).

#include "platform/engine/reflection.hpp"

namespace zb {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

float ease(Ease curve, float t);

}  // namespace zb

ZB_ENUM(zb::Ease, {"linear", 0}, {"inQuad", 1}, {"outQuad", 2}, {"inOutQuad", 3}, {"inCubic", 4},
        {"outCubic", 5}, {"inOutCubic", 6}, {"inSine", 7}, {"outSine", 8}, {"inOutSine", 9},
        {"outBack", 10})
