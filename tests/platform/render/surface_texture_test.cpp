#include "platform/render/surface_texture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace zb {
namespace {

struct Kind {
    SurfaceTexture kind;
    const char* name;
};
const Kind kKinds[] = {{SurfaceTexture::Asphalt, "asphalt"}, {SurfaceTexture::Grass, "grass"},
                       {SurfaceTexture::Sand, "sand"},       {SurfaceTexture::Snow, "snow"},
                       {SurfaceTexture::Water, "water"},     {SurfaceTexture::Clouds, "clouds"}};

int at(const TextureImage& t, int x, int y, int c) {
    return t.rgba[(size_t(y) * size_t(t.size) + size_t(x)) * 4 + size_t(c)];
}

TEST(PeriodicNoise, RepeatsExactlyAfterItsPeriodAndStaysInRange) {
    for (int period : {1, 3, 12, 37}) {
        for (float x = -5.3f; x < 6; x += 0.71f)
            for (float y = -4.1f; y < 5; y += 0.93f) {
                float v = periodicNoise(x, y, period, 7);
                ASSERT_GE(v, 0.0f);
                ASSERT_LE(v, 1.0f);
                EXPECT_NEAR(periodicNoise(x + float(period), y, period, 7), v, 2e-6f) << period << " at " << x;
                EXPECT_NEAR(periodicNoise(x, y - float(period), period, 7), v, 2e-6f) << period << " at " << y;
            }
    }
    // Different seeds are different patterns.
    int same = 0;
    for (int i = 0; i < 20; ++i) same += periodicNoise(float(i) + 0.5f, 0.5f, 20, 1) == periodicNoise(float(i) + 0.5f, 0.5f, 20, 2);
    EXPECT_LT(same, 3);
}

// Each picture repeats without a seam: across its wrap (last column to the first, last row to
// the first) neighbours differ no more than neighbours inside do. A picture that did not repeat
// would jump there.
TEST(SurfaceTexture, EveryPictureRepeatsWithoutASeam) {
    for (const Kind& k : kKinds) {
        auto levels = makeSurfaceTexture(k.kind, 128);
        ASSERT_FALSE(levels.empty()) << k.name;
        const TextureImage& t = levels.front();
        const int n = t.size;
        double inside = 0, acrossWrap = 0;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < n; ++i) {
                acrossWrap += std::abs(at(t, n - 1, i, c) - at(t, 0, i, c)) + std::abs(at(t, i, n - 1, c) - at(t, i, 0, c));
                inside += std::abs(at(t, n / 2 - 1, i, c) - at(t, n / 2, i, c)) + std::abs(at(t, i, n / 2 - 1, c) - at(t, i, n / 2, c));
            }
        EXPECT_GT(inside, 0) << k.name << " has no pattern at all";
        EXPECT_LE(acrossWrap, inside * 1.6 + 4 * n) << k.name;
    }
}

TEST(SurfaceTexture, MipChainHalvesDownToOnePixelEachTheMeanOfTheLevelAbove) {
    auto levels = makeSurfaceTexture(SurfaceTexture::Grass, 64);
    ASSERT_EQ(levels.size(), 7u);  // 64, 32, 16, 8, 4, 2, 1
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].size, 64 >> i);
        EXPECT_EQ(levels[i].rgba.size(), size_t(levels[i].size) * size_t(levels[i].size) * 4);
    }
    for (size_t i = 1; i < levels.size(); ++i) {
        const TextureImage &up = levels[i - 1], &down = levels[i];
        for (int y = 0; y < down.size; ++y)
            for (int x = 0; x < down.size; ++x)
                for (int c = 0; c < 4; ++c) {
                    int sum = at(up, 2 * x, 2 * y, c) + at(up, 2 * x + 1, 2 * y, c) + at(up, 2 * x, 2 * y + 1, c) +
                              at(up, 2 * x + 1, 2 * y + 1, c);
                    ASSERT_LE(std::abs(at(down, x, y, c) * 4 - sum), 2) << "level " << i << " " << x << "," << y;
                }
    }
}

// Seen from far off, where only the smallest levels are sampled, the ground and the road keep
// the colour the scene gives them: their pictures' mean multiplier is close to one.
TEST(SurfaceTexture, FarSurfacesKeepTheirOwnColour) {
    for (const Kind& k : kKinds) {
        if (k.kind == SurfaceTexture::Clouds) continue;  // cover, not a multiplier
        auto levels = makeSurfaceTexture(k.kind, 256);
        ASSERT_FALSE(levels.empty()) << k.name;
        const TextureImage& mean = levels.back();
        ASSERT_EQ(mean.size, 1);
        double lum = (0.3 * mean.rgba[0] + 0.59 * mean.rgba[1] + 0.11 * mean.rgba[2]) / 128.0;
        EXPECT_NEAR(lum, 1.0, 0.06) << k.name;
    }
    // The clouds leave most of the sky clear, yet are there.
    auto clouds = makeSurfaceTexture(SurfaceTexture::Clouds, 128);
    ASSERT_FALSE(clouds.empty());
    const TextureImage& cover = clouds.front();
    int cloudy = 0;
    for (int y = 0; y < cover.size; ++y)
        for (int x = 0; x < cover.size; ++x) cloudy += at(cover, x, y, 0) > 128;
    EXPECT_GT(cloudy, cover.size * cover.size / 20);
    EXPECT_LT(cloudy, cover.size * cover.size / 2);
}

TEST(SurfaceTexture, RefusesSizesThatCannotMakeAFullMipChain) {
    for (int size : {0, 2, 3, 100, 2048, -64})
        EXPECT_TRUE(makeSurfaceTexture(SurfaceTexture::Sand, size).empty()) << size;
    EXPECT_TRUE(mipChain(TextureImage{6, std::vector<uint8_t>(6 * 6 * 4)}).empty());
    EXPECT_TRUE(mipChain(TextureImage{8, std::vector<uint8_t>(10)}).empty());
}

}  // namespace
}  // namespace zb
