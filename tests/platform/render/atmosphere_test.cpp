/*
 * Checks how skyLookFor chooses between a camera's own sky and fog and those of an Atmosphere in
 * the scene. The fixture builds an engine with one camera, and a test adds an Atmosphere only when
 * it needs one. Camera and level are given different values in each field, so every expected value
 * shows which of the two it was taken from.
 */
#include "platform/render/atmosphere.hpp"

#include <gtest/gtest.h>

#include "platform/render/camera.hpp"
#include "support/engine_fixture.hpp"

namespace zb {
namespace {

const Color kCameraHorizon{0.1f, 0.2f, 0.3f, 1};
const Color kLevelHorizon{0.9f, 0.8f, 0.7f, 1};

struct AtmosphereTest : ::testing::Test {
    test::EngineFixture f;
    Camera* camera = nullptr;
    AtmosphereTest() {
        camera = f.make("Camera")->addComponent<Camera>();
        camera->clearColor = kCameraHorizon;
        camera->skyColor = {0, 0, 1, 1};
        camera->fogStart = 10;
        camera->fogEnd = 20;
    }
    Atmosphere* level(const char* name, Color horizon) {
        GameObject* o = f.make(name);
        auto* a = o->addComponent<Atmosphere>();
        a->horizonColor = horizon;
        a->skyColor = {0, 1, 0, 1};
        a->fogColor = {1, 0, 0, 1};
        a->fogStart = 100;
        a->fogEnd = 300;
        return a;
    }
};

TEST_F(AtmosphereTest, TheCameraKeepsItsOwnSkyWithoutOne) {
    SkyLook look = skyLookFor(*f.engine, *camera);
    EXPECT_EQ(look.horizon, kCameraHorizon);
    EXPECT_EQ(look.zenith, camera->skyColor);
    // No fog colour is set on the camera, so the look has to reuse clearColor, the same value
    // expected for the horizon.
    EXPECT_EQ(look.fog, kCameraHorizon) << "the camera's fog fades into its horizon";
    EXPECT_EQ(look.fogStart, 10);
    EXPECT_EQ(look.fogEnd, 20);
}

TEST_F(AtmosphereTest, AnActiveOneReplacesTheCamerasSkyAndFog) {
    level("Level", kLevelHorizon);
    SkyLook look = skyLookFor(*f.engine, *camera);
    EXPECT_EQ(look.horizon, kLevelHorizon);
    EXPECT_EQ(look.zenith, (Color{0, 1, 0, 1}));
    EXPECT_EQ(look.fog, (Color{1, 0, 0, 1}));
    EXPECT_EQ(look.fogStart, 100);
    EXPECT_EQ(look.fogEnd, 300);
}

// Every level of the race scene carries one and only the chosen level is switched on.
TEST_F(AtmosphereTest, OnlyAnActiveEnabledOneCountsAndTheFirstInOrderWins) {
    struct Case {
        const char* what;
        // firstActive switches the whole game object and firstEnabled only its component; either
        // one being false must rule the first Atmosphere out. second adds another, created later.
        bool firstActive, firstEnabled, second;
        Color expected;
    } cases[] = {
        {"first level on", true, true, false, kLevelHorizon},
        {"its level switched off", false, true, false, kCameraHorizon},
        {"the component disabled", true, false, false, kCameraHorizon},
        {"two on: the first", true, true, true, kLevelHorizon},
        {"the first off: the second", false, true, true, Color{0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, since a Level1 left from an earlier case would come first in
        // order and could win.
        test::EngineFixture fresh;
        auto* cam = fresh.make("Camera")->addComponent<Camera>();
        cam->clearColor = kCameraHorizon;
        GameObject* first = fresh.make("Level1");
        first->addComponent<Atmosphere>()->horizonColor = kLevelHorizon;
        first->getComponent<Atmosphere>()->setEnabled(c.firstEnabled);
        first->setActive(c.firstActive);
        if (c.second)
            fresh.make("Level2")->addComponent<Atmosphere>()->horizonColor = {0.5f, 0.5f, 0.5f, 1};
        // The horizon alone identifies the winner, as camera, first and second each have their
        // own: with the first off and a second present, 0.5 grey is expected.
        EXPECT_EQ(skyLookFor(*fresh.engine, *cam).horizon, c.expected);
    }
}

}  // namespace
}  // namespace zb
