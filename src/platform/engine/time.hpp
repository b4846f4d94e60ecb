#pragma once

#include <cstdint>

namespace zb {

struct Time {
    static constexpr float kFixedDelta = 1.0f / 60.0f;

    float deltaTime = 0;          // scaled frame delta, seconds
    float unscaledDeltaTime = 0;
    double time = 0;              // scaled time since start
    double unscaledTime = 0;
    float timeScale = 1;          // 0 freezes scaled time, physics, delayed calls, scaled waits
    uint64_t frameCount = 0;
};

}  // namespace zb
