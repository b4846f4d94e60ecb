/*
 * Converts a pitch to a whole logarithmic step and back, and reads mono samples at fractional
 * positions, writing each blended value to both stereo channels.
 */
#include "platform/audio/sdl/resample.hpp"

#include <algorithm>
#include <cmath>

namespace zb::audio {

int pitchStep(float pitch) {
    // The negated test also catches NaN, which clamp would let through.
    if (!(pitch > 0)) pitch = 1;
    pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    return int(std::lround(std::log2(pitch) * kStepsPerOctave));
}

float stepPitch(int step) { return std::exp2(float(step) / kStepsPerOctave); }

std::vector<int16_t> resampleStereo(const std::vector<int16_t>& mono, float pitch, bool loop) {
    size_t n = mono.size();
    if (n == 0) return {};
    pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    size_t frames;
    double step;
    if (loop) {
        frames = std::max<size_t>(1, size_t(std::llround(double(n) / pitch)));
        // The step is recomputed from the rounded length, so the frames span exactly n samples:
        // 100 samples at pitch 3 give 33 frames, each advancing 100/33.
        step = double(n) / double(frames);
    } else {
        frames = std::max<size_t>(1, size_t(std::ceil(double(n - 1) / pitch)) + 1);
        step = pitch;
    }
    std::vector<int16_t> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        double at = double(i) * step;
        auto i0 = size_t(at);
        double f = at - double(i0);
        double a, b;
        if (loop) {
            a = mono[i0 % n];
            b = mono[(i0 + 1) % n];
        } else {
            a = mono[std::min(i0, n - 1)];
            b = mono[std::min(i0 + 1, n - 1)];
        }
        auto s = int16_t(std::lround(a + (b - a) * f));
        out[i * 2] = s;
        out[i * 2 + 1] = s;
    }
    return out;
}

}  // namespace zb::audio
