/*
 * Paints tiling surface pictures from hashed noise, without reading any image. makeSurfaceTexture
 * asks texel() for each pixel, packs the result into RGBA bytes and passes the picture to
 * mipChain, which halves it down to one pixel. The patterns are layers of periodicNoise, whose
 * lattice wraps at its period, and that makes opposite edges meet. Nothing is kept between calls.
 */
#include "platform/render/surface_texture.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace zb {

namespace {

constexpr float kTau = 6.2831853f;

// Relies on unsigned multiplication wrapping round. A different seed gives a different field over
// the same lattice, which is how layers avoid repeating one another.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float lattice(int x, int y, int period, uint32_t seed) {
    // The remainder of a negative number is negative in C++, so the period is added and the
    // remainder taken again: with period 4, -1 becomes 3 and 4 becomes 0.
    auto wrap = [&](int v) { return uint32_t(((v % period) + period) % period); };
    // The top 24 bits fit a float exactly; dividing by the largest 24-bit value spreads them over
    // 0 to 1.
    return float(hash(wrap(x), wrap(y), seed) >> 8) * (1.0f / 16777215.0f);
}

// The slope is zero at both ends, so neighbouring noise cells join without a crease.
float smooth(float t) { return t * t * (3 - 2 * t); }

using Rgb = std::array<float, 3>;

Rgb mix(Rgb a, Rgb b, float t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// What one pixel of a picture holds: the colour multiplier, or for the clouds their cover.
struct Texel {
    Rgb multiplier{1, 1, 1};
    float alpha = 1;
};

// `u`, `v` run 0..1 across the tile; every pattern's period divides the tile, so it repeats.
Texel texel(SurfaceTexture kind, float u, float v) {
    // Scaling by the period puts a whole number of noise cells across the tile, as the wrap needs.
    auto n = [&](int period, uint32_t seed) { return periodicNoise(u * float(period), v * float(period), period, seed); };
    Texel t;
    switch (kind) {
        case SurfaceTexture::Asphalt: {
            // Soft speckles in two sizes over a fine grit.
            float grain = n(12, 1) * 0.6f + n(37, 2) * 0.4f;
            float grit = n(128, 3) - 0.5f;
            // Ranges from 0.84 to 1.10, centred a little under the neutral 1.
            float m = 0.87f + 0.2f * grain + 0.06f * grit;
            t.multiplier = {m, m, m * 1.01f};
            break;
        }
        case SurfaceTexture::Grass: {
            // Darker patches and blades, towards the deeper of the two meadow greens.
            float patches = n(6, 11);
            float blades = n(64, 12) * 0.6f + n(128, 13) * 0.4f;
            float dark = std::clamp(patches * 0.55f + blades * 0.45f, 0.0f, 1.0f);
            t.multiplier = mix({1.1f, 1.1f, 1.1f}, {0.77f, 0.88f, 0.69f}, smooth(dark) * 0.85f + 0.075f);
            break;
        }
        case SurfaceTexture::Sand: {
            // Wind ripples across the tile, gently bent, over a fine grain.
            float bend = n(4, 21) * 0.35f;
            // The phase gains ten full turns across u and one across v, and `bend` itself tiles,
            // so the ripples meet at the edges. A fractional factor would leave a seam.
            float ripple = 0.5f + 0.5f * std::sin(kTau * (10 * u + v + bend));
            float grain = n(96, 22);
            float shade = std::clamp(ripple * 0.6f + grain * 0.4f, 0.0f, 1.0f);
            t.multiplier = mix({1.06f, 1.06f, 1.07f}, {0.93f, 0.88f, 0.8f}, shade);
            break;
        }
        case SurfaceTexture::Snow: {
            // Soft drifts shaded blue-grey, with the odd glint.
            float drift = n(5, 31) * 0.65f + n(20, 32) * 0.35f;
            t.multiplier = mix({1.04f, 1.03f, 1.01f}, {0.83f, 0.86f, 0.93f}, smooth(drift));
            if (n(160, 33) > 0.93f) t.multiplier = {1.1f, 1.1f, 1.1f};
            break;
        }
        case SurfaceTexture::Water: {
            float waves = n(10, 41) * 0.6f + n(30, 42) * 0.4f;
            // Only waves above 0.62 make a crest, which reaches full strength near 0.79.
            float crest = std::clamp((waves - 0.62f) * 6, 0.0f, 1.0f);
            t.multiplier = mix(mix({0.9f, 0.92f, 0.95f}, {1.06f, 1.06f, 1.04f}, waves), {1.3f, 1.3f, 1.25f}, crest * 0.6f);
            break;
        }
        case SurfaceTexture::Clouds: {
            // Fluffy cover: a few octaves, cut so most of the sky stays clear.
            float f = n(4, 51) * 0.5f + n(8, 52) * 0.25f + n(16, 53) * 0.15f + n(32, 54) * 0.1f;
            // Noise of 0.5 or less is clear sky and 0.72 or more is full cover; 0.61 lies halfway.
            float cover = std::clamp((f - 0.5f) / 0.22f, 0.0f, 1.0f);
            cover = smooth(cover);
            // Cover goes into the colour as well as the alpha, which amounts to white already
            // multiplied by its opacity.
            t.multiplier = {cover, cover, cover};
            t.alpha = cover;
            break;
        }
    }
    return t;
}

uint8_t byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

float periodicNoise(float x, float y, int period, uint32_t seed) {
    // lattice takes remainders by the period, so zero must not reach it.
    period = std::max(period, 1);
    // Floor, not truncation, keeps negative coordinates in the right cell: -0.25 lies in cell -1
    // at fraction 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = smooth(x - fx), ty = smooth(y - fy);
    float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
    float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

std::vector<TextureImage> makeSurfaceTexture(SurfaceTexture kind, int size) {
    // Sizes other than a power of two from 4 to 1024 give an empty list.
    if (!powerOfTwo(size) || size < 4 || size > 1024) return {};
    TextureImage base{size, std::vector<uint8_t>(size_t(size) * size_t(size) * 4)};
    const bool cover = kind == SurfaceTexture::Clouds;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Texel t = texel(kind, float(x) / float(size), float(y) / float(size));
            uint8_t* p = &base.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // Colours are halved so that multipliers above 1 fit in a byte: 1.0 is stored as 128
            // and 1.3 as 166. A reader has to double them, except for clouds, which are stored as
            // they are.
            for (int c = 0; c < 3; ++c) p[c] = byte(cover ? t.multiplier[size_t(c)] : t.multiplier[size_t(c)] * 0.5f);
            p[3] = byte(t.alpha);
        }
    return mipChain(std::move(base));
}

std::vector<TextureImage> mipChain(TextureImage base) {
    // The size must be a power of two so that each halving is exact, and the buffer must match it
    // because the reads below are unchecked.
    if (!powerOfTwo(base.size) || base.rgba.size() != size_t(base.size) * size_t(base.size) * 4) return {};
    std::vector<TextureImage> levels;
    levels.push_back(std::move(base));
    while (levels.back().size > 1) {
        // This reference, also used by `at`, points into `levels`; the push_back at the end of the
        // pass may move the elements, so neither may be used after it.
        const TextureImage& from = levels.back();
        const int s = from.size / 2;
        TextureImage next{s, std::vector<uint8_t>(size_t(s) * size_t(s) * 4)};
        auto at = [&](int x, int y, int c) { return int(from.rgba[(size_t(y) * size_t(from.size) + size_t(x)) * 4 + size_t(c)]); };
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                for (int c = 0; c < 4; ++c) {
                    int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                              at(2 * x + 1, 2 * y + 1, c);
                    // Adding 2 rounds to nearest: 10, 10, 11 and 11 sum to 42 and give 11. Four
                    // times 255 still gives 255, so the byte cannot overflow.
                    next.rgba[(size_t(y) * size_t(s) + size_t(x)) * 4 + size_t(c)] = uint8_t((sum + 2) / 4);
                }
        levels.push_back(std::move(next));
    }
    return levels;
}

}  // namespace zb
