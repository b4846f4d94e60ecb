/*
 * Checks that a Shake component swings and enlarges a UI element, rests, and starts again. Tests
 * run single frames and compare the element with its resting place, x = 100 at scale 1.
 */
#include "platform/ui/shake.hpp"

#include <algorithm>
#include <cmath>

#include "ui_fixture.hpp"

namespace zb::test {
namespace {

struct ShakeTest : UiFixture {
    GameObject* canvasObj = canvas();
    GameObject* gift = element("Gift", canvasObj, rectAt({100, 50}, {80, 80}));
    Shake* shake = nullptr;

    void start() {
        shake = gift->addComponent<Shake>();
        shake->amplitude = 10;
        shake->shakeSeconds = 0.5f;
        shake->restSeconds = 1.0f;
        frame();
    }
    // The widest swing and the largest scale seen over these frames.
    std::pair<float, float> watch(int frames) {
        float swing = 0, scale = 0;
        for (int i = 0; i < frames; ++i) {
            frame();
            swing = std::max(swing, std::abs(gift->rect()->pos.x - 100));
            scale = std::max(scale, gift->transform().localScale().x);
            EXPECT_EQ(gift->rect()->pos.y, 50) << "a shake is side to side only";
        }
        return {swing, scale};
    }
};

TEST_F(ShakeTest, WobblesWithinItsAmplitudeThenRests) {
    start();
    auto [swing, scale] = watch(30);  // the first half second: shaking
    EXPECT_GT(swing, 5);
    EXPECT_LE(swing, 10.001f);
    EXPECT_GT(scale, 1.02f);
    // Shaking takes 30 frames and resting 60. By now 31 have run; ten more let it settle. The next
    // watch ends at frame 81, inside the rest, and the last runs on to 121, past the new start at
    // 90.
    f.frames(10);
    auto [still, rested] = watch(40);  // inside the rest
    EXPECT_LT(still, 0.5f);
    EXPECT_NEAR(rested, 1, 0.01f);
    auto [again, _] = watch(40);  // the next shake comes
    EXPECT_GT(again, 5);
}

TEST_F(ShakeTest, ComesBackToRestWhenDisabled) {
    start();
    f.frames(7);
    ASSERT_NE(gift->rect()->pos.x, 100);
    // No frame runs after this, so disabling must itself put position and scale back.
    shake->setEnabled(false);
    EXPECT_EQ(gift->rect()->pos.x, 100);
    EXPECT_EQ(gift->transform().localScale().x, 1);
}

TEST_F(ShakeTest, GoesOnWhileTimeIsFrozen) {
    // Set before the shake starts, so it has to run entirely on unscaled time.
    f.engine->setTimeScale(0);
    start();
    auto [swing, _] = watch(30);
    EXPECT_GT(swing, 5) << "a paused race still shows what to press";
}

}  // namespace
}  // namespace zb::test
