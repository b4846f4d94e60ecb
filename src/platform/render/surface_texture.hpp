#pragma once
// Small tileable pictures made in code for the ground and road looks, with their mip chains:
// the windowed renderer builds them once at start-up and samples them at world coordinates, so
// a big ground plane needs no UVs. Headless runs never build them.
//
// The colour channels are a multiplier of the surface's own colour, stored as half its value
// (128 leaves the colour as it is), so one picture serves every tint a scene gives; alpha is
// opaque. The clouds' picture is their cover instead, in every channel: 0 clear, 255 thick.

#include <cstdint>
#include <vector>

namespace zb {

enum class SurfaceTexture { Asphalt, Grass, Sand, Snow, Water, Clouds };

struct TextureImage {
    int size = 0;               // square, `size` pixels a side
    std::vector<uint8_t> rgba;  // rows from the top, four bytes a pixel
};

// Smooth noise in 0..1 that repeats every `period` units along both axes (period >= 1).
float periodicNoise(float x, float y, int period, uint32_t seed);

// The picture at `size` pixels a side (a power of two, 4 to 1024), then its mip chain down to
// one pixel. Empty for any other size.
std::vector<TextureImage> makeSurfaceTexture(SurfaceTexture kind, int size);

// Each level half the one before, every pixel the mean of the four it covers, down to 1x1.
// Empty unless `base` is a power of two with a full buffer.
std::vector<TextureImage> mipChain(TextureImage base);

}  // namespace zb
