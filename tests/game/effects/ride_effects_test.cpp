/*
 * Rides a bike through small scenes and checks when dust, landing puffs, sparks, camera shake and
 * confetti appear. The fixture wires one effects object to four emitters and a camera; the tests
 * then drive it through physics and held controls, or through the race flags of a hand-set
 * GameManager. Results are read from the effects object's own counters and from what the emitters
 * gave out, so that an event and its visible effect are checked together.
 */
#include "effects/ride_effects.hpp"

#include <gtest/gtest.h>

#include "gameplay/game_manager.hpp"
#include "platform/physics/physics_fixture.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/vehicle/bike_camera.hpp"
#include "platform/vehicle/track.hpp"

namespace zb {
namespace {

using test::PhysicsFixture;

// The race's effects object with its four emitters and a follow camera, as the race scene has.
struct Effects : PhysicsFixture {
    RideEffects* fx = nullptr;
    ParticleEmitter *dust = nullptr, *puff = nullptr, *sparks = nullptr, *confetti = nullptr;
    BikeCamera* camera = nullptr;

    // The root is activated last, once the emitters and the camera are wired, so the effects never
    // start with half of their references empty.
    Effects() {
        GameObject* root = make("RideEffects");
        fx = root->addComponent<RideEffects>();
        // Fills the given field with the new object and returns its emitter, so one call sets up
        // both what the effects use and what the test reads.
        auto add = [&](const char* name, Ref<GameObject>& field) {
            GameObject* o = make(name, {}, root);
            o->setActive(true);
            field = refTo(o);
            return o->addComponent<ParticleEmitter>();
        };
        dust = add("Dust", fx->dust);
        puff = add("Puff", fx->puff);
        sparks = add("Sparks", fx->sparks);
        confetti = add("Confetti", fx->confetti);
        GameObject* cam = make("Camera");
        camera = cam->addComponent<BikeCamera>();
        cam->setActive(true);
        fx->camera = refTo(cam);
        root->setActive(true);
    }
    void hold(Control c, bool on) { controls.set(c, ControlSource::Script, on); }
};

TEST(RideEffects, APuffWhereTheBikeLandsAfterTimeInTheAirOnly) {
    struct Case {
        float dropFrom;  // m above the floor
        int landings;
    } cases[] = {{0.02f, 0}, {0.3f, 0}, {1.5f, 1}, {3, 1}};
    // A drop from 0.3 is still too short a time in the air to count. The drop from 3 must count
    // once, so bouncing after the landing may not add to it.
    for (const Case& c : cases) {
        Effects e;
        e.floor();
        e.bike({0, c.dropFrom, 0});
        e.seconds(3);
        EXPECT_EQ(e.fx->landings, c.landings) << c.dropFrom;
        EXPECT_EQ(e.puff->emitted > 0, c.landings > 0) << c.dropFrom;
    }
}

TEST(RideEffects, TheRearWheelThrowsDustOfTheTracksColourOnlyWhenGoing) {
    Effects e;
    GameObject* level = e.make("Level");
    auto* track = level->addComponent<Track>();
    track->track = "tracks/straight.json";
    track->dustColor = {0.96f, 0.97f, 1, 1};  // a snow level
    level->setActive(true);
    // The level was given nothing but a Track, so the spawn point exists only after activation has
    // built it.
    const Transform& spawn = level->findChild("SpawnPoint")->transform();
    GameObject* bike = e.bike(spawn.position(), spawn.rotation());
    e.seconds(1);
    EXPECT_EQ(e.dust->emitted, 0) << "standing still";

    e.hold(Control::Throttle, true);
    e.seconds(3);
    EXPECT_TRUE(e.dust->emitting);
    EXPECT_GT(e.dust->emitted, 20);
    ASSERT_FALSE(e.dust->colors.empty());
    EXPECT_EQ(e.dust->colors[0].r, track->dustColor.r);
    EXPECT_EQ(e.dust->colors[0].g, track->dustColor.g);
    EXPECT_EQ(e.dust->colors[0].b, track->dustColor.b);
    // Behind the bike, at its rear wheel.
    const Transform& at = bike->transform();
    // Measured along the bike's forward direction: below -0.5 means more than half a metre behind
    // the bike's position.
    EXPECT_LT(dot(e.dust->transform().position() - at.position(), at.forward()), -0.5f);

    e.hold(Control::Throttle, false);
    // Letting go of the throttle would leave the bike rolling, so it is braked too, and the dust
    // must stop as it does.
    bike->getComponent<BikeController>()->brake = true;
    e.seconds(4);
    EXPECT_FALSE(e.dust->emitting);
}

TEST(RideEffects, SparksWhenTheBikeRunsIntoARailAndNotIntoAnythingElse) {
    struct Case {
        const char* wall;
        // A lower limit for the rails, but an exact count where it is 0.
        int scrapes;
    } cases[] = {{"Rail3", 1}, {"RailGuard0", 1}, {"Crate", 0}};
    for (const Case& c : cases) {
        Effects e;
        e.floor();
        GameObject* wall = e.make(c.wall, {0, 0.5f, 8});
        wall->addComponent<BoxCollider>()->size = {6, 1, 0.3f};
        wall->setActive(true);
        GameObject* bike = e.bike();
        e.hold(Control::Throttle, true);
        e.seconds(3);
        EXPECT_LT(bike->transform().position().z, 8) << c.wall;  // it did meet the wall
        // A rail touched again as the bike bounces back at it is another scrape.
        if (c.scrapes == 0) {
            EXPECT_EQ(e.fx->scrapes, 0) << c.wall;
        } else {
            EXPECT_GE(e.fx->scrapes, c.scrapes) << c.wall;
        }
        EXPECT_EQ(e.sparks->emitted > 0, c.scrapes > 0) << c.wall;
        EXPECT_NE(bike->getComponent<ScrapeSparks>(), nullptr);
    }
}

TEST(RideEffects, ACrashShakesTheCameraAndTheFinishThrowsConfettiOnceEach) {
    Effects e;
    e.floor();
    e.bike();
    GameObject* race = e.make("Race");
    auto* gm = race->addComponent<GameManager>();
    // Set by hand, as the effects read the race through this static pointer.
    GameManager::instance = gm;
    gm->isGameStarted = true;
    e.seconds(0.5f);
    EXPECT_EQ(e.fx->crashes, 0);
    EXPECT_EQ(e.camera->shake, 0);

    gm->isDestroyed = true;
    // Called directly so that the shake is read at its starting value, before further frames run.
    e.fx->onUpdate();
    EXPECT_EQ(e.fx->crashes, 1);
    EXPECT_NEAR(e.camera->shake, e.fx->crashShake, 1e-6f);
    e.seconds(1);
    // isDestroyed stayed true for the whole second, so the crash is counted when the flag turns on
    // and not for each frame it is on.
    EXPECT_EQ(e.fx->crashes, 1) << "one crash, one shake";
    gm->isDestroyed = false;
    e.seconds(0.1f);

    EXPECT_EQ(e.confetti->emitted, 0);
    gm->isLevelCompleted = true;
    e.seconds(0.1f);
    EXPECT_EQ(e.fx->finishes, 1);
    // The finish throws one burst that uses the emitter's full capacity.
    EXPECT_EQ(e.confetti->emitted, e.confetti->capacity);
    e.seconds(1);
    EXPECT_EQ(e.fx->finishes, 1);
    // The static pointer outlives this scene and would otherwise point at a destroyed manager in
    // the next test.
    GameManager::instance = nullptr;
}

}  // namespace
}  // namespace zb
