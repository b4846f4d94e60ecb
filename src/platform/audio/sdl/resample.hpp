#pragma once
// Clips in the mixer's format: the game's clips are 16-bit mono at 44.1 kHz; the mixer plays
// 16-bit interleaved stereo at the same rate. Pitch is a change of speed, by linear
// interpolation, quantised to steps so a voice whose pitch wanders reuses its chunks.

#include <cstdint>
#include <vector>

namespace zb::audio {

inline constexpr int kStepsPerOctave = 48;  // a quarter semitone: finer than the ear follows
inline constexpr float kMinPitch = 0.1f, kMaxPitch = 4.0f;

int pitchStep(float pitch);  // clamped to kMinPitch..kMaxPitch first
float stepPitch(int step);

// `mono` played `pitch` times as fast, as stereo frames. A loop is resampled around its end
// (its length rounded to whole frames), so it still repeats without a seam; a one-shot plays
// to its last sample.
std::vector<int16_t> resampleStereo(const std::vector<int16_t>& mono, float pitch, bool loop);

}  // namespace zb::audio
