// The shipped race ridden as a young child rides it, with the riding assists on as they are by
// default: keys mashed at random, mostly the go arrow. The assists must carry such a rider home
// most of the time, and a bike they put back keeps its lives.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "app/game_types.hpp"
#include "app/runtime.hpp"
#include "foundation/progress_keys.hpp"
#include "gameplay/game_manager.hpp"
#include "menus/bike_selection_script.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/text.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "platform/vehicle/track.hpp"
#include "support/game_world.hpp"

namespace zb {
namespace {

// A race on the starter bike, past its countdown.
struct RaceRide : test::GameWorld {
    RaceRide(int mode, int level, bool assist = true)
        : GameWorld((registerTypes(), std::filesystem::path(ZB_SOURCE_DIR) / "assets")) {
        EXPECT_TRUE(indexLoaded);
        prefs.setInt(keys::kGameMode, mode);
        prefs.setInt(keys::kLevel, level);
        if (!assist) prefs.setInt(keys::kAssist, 0);
        BikeSelectionScript::vehicleIndex = 0;
        EXPECT_TRUE(engine->loadScene("GamePlay"));
        frames(1);
        race().ObjectiveOKButton();
        race().SkipCutScene();
        while (!race().isGameStarted && engine->time().unscaledTime < 10) frames(1);
        EXPECT_TRUE(race().isGameStarted);
    }
    static void registerTypes() {
        registerPlatformTypes();
        registerGameTypes();
    }
    GameManager& race() { return *GameManager::instance; }
    BikeController& bike() { return *race().activeBike->getComponent<BikeController>(); }
    void hold(Control c, bool on) { controls.set(c, ControlSource::Script, on); }
    bool outOfLives() { return race().isDestroyed && race().life <= 0; }
    bool over() { return race().isLevelCompleted || race().isLevelFailed || outOfLives(); }
};

// Mostly the go arrow, with leans and brakes thrown in at random, changing every 0.1 to 0.6 s.
struct Masher {
    std::mt19937 random;
    int framesLeft = 0;
    explicit Masher(unsigned seed) : random(seed) {}
    bool chance(float p) { return std::uniform_real_distribution<float>(0, 1)(random) < p; }
    void step(RaceRide& r) {
        if (--framesLeft > 0) return;
        framesLeft = std::uniform_int_distribution<int>(6, 36)(random);
        const bool brake = chance(0.12f);
        r.hold(Control::Brake, brake);
        r.hold(Control::Throttle, !brake && chance(0.85f));
        const bool lean = chance(0.35f), right = chance(0.5f);
        r.hold(Control::Left, lean && !right);
        r.hold(Control::Right, lean && right);
    }
};

TEST(RaceRiding, MashedKeysFinishMostRaces) {
    struct Run {
        int mode, level;
    };
    const Run runs[] = {{0, 1}, {0, 3}, {0, 5}, {0, 7}, {0, 9},
                        {1, 2}, {1, 4}, {1, 6}, {1, 8}, {1, 10}};
    int finished = 0;
    for (unsigned i = 0; i < std::size(runs); ++i) {
        RaceRide r(runs[i].mode, runs[i].level);
        Masher masher(1000 + i);
        while (!r.over() && r.engine->time().unscaledTime < 200) {
            masher.step(r);
            r.frames(1);
        }
        // Out of lives counts as not finished, even if the bike rolls on over the line.
        const bool home = r.race().isLevelCompleted && !r.outOfLives();
        finished += home;
        std::printf("%s %d: %s, %.1f s left, %d lives, %d times put back\n",
                    runs[i].mode ? "ramp" : "career", runs[i].level,
                    home ? "finished" : "not finished", double(r.race().levelTime),
                    r.race().life, r.bike().putBacks);
    }
    EXPECT_GE(finished, 8);
}

TEST(RaceRiding, AnUpturnedBikeIsPutBackOnTheLineWithItsLives) {
    RaceRide r(0, 2);
    r.hold(Control::Throttle, true);
    r.seconds(3);
    const int lives = r.race().life;
    const float reached = r.bike().progress;
    ASSERT_GT(reached, 20);
    // Turned over where it rides, as a bad landing leaves it.
    auto* body = r.race().activeBike->getComponent<RigidBody>();
    const Pose p = body->pose();
    body->setPose(p.position + Vec3{0, 0.6f, 0}, p.rotation * Quat::axisAngle({0, 0, 1}, 180 * kDegToRad));
    body->setVelocity({});
    float waited = 0;
    while (r.bike().putBacks == 0 && waited < 2) {
        r.frames(1);
        waited += Time::kFixedDelta;
    }
    ASSERT_EQ(r.bike().putBacks, 1);
    EXPECT_LT(waited, 2);
    r.frames(1);
    const Transform& t = r.race().activeBike->transform();
    EXPECT_GT(t.up().y, 0.95f);
    EXPECT_NEAR(r.bike().progress, reached, 3);
    EXPECT_EQ(r.race().life, lives);
    EXPECT_FALSE(r.race().isDestroyed);
    // The pop-up text says what happened.
    bool told = false;
    for (Component* c : r.engine->findAll(typeInfoOf<Text>()))
        told = told || static_cast<Text*>(c)->text == "Back on track!";
    EXPECT_TRUE(told);
    // And it rides on.
    r.seconds(2);
    EXPECT_GT(r.bike().progress, reached + 10);
}

TEST(RaceRiding, WithTheAssistOffAnUpturnedBikeStaysDown) {
    RaceRide r(0, 2, false);
    EXPECT_FALSE(r.bike().assist);
    r.hold(Control::Throttle, true);
    r.seconds(3);
    auto* body = r.race().activeBike->getComponent<RigidBody>();
    const Pose p = body->pose();
    body->setPose(p.position + Vec3{0, 0.6f, 0}, p.rotation * Quat::axisAngle({0, 0, 1}, 180 * kDegToRad));
    body->setVelocity({});
    r.seconds(3);
    EXPECT_EQ(r.bike().putBacks, 0);
    EXPECT_LT(r.race().activeBike->transform().up().y, 0);
}

// With the assists off, a bike ridden into a crate or a rail stays jammed there; the rider's
// Reset must put it on the riding line facing along the road, so a child who holds the go arrow
// and presses Reset whenever the bike is stuck gets to the finish.
TEST(RaceRiding, WithTheAssistOffResetPutsAJammedBikeOnTheLineFacingAlongTheRoad) {
    struct Jam {
        const char* into;
        const char* from;  // an object to start at, else `along` metres down the road...
        float along;
        float turn;  // ...turned this many degrees off it
    };
    const Jam jams[] = {{"the crate", "/Levels/Career01/Crate/RunUp", 0, 0},
                        {"the rail", nullptr, 25, 65}};
    for (const Jam& jam : jams) {
        SCOPED_TRACE(jam.into);
        RaceRide r(0, 1, false);
        auto* body = r.race().activeBike->getComponent<RigidBody>();
        const Track* track = nearestTrack(*r.engine, body->pose().position);
        ASSERT_TRUE(track);
        auto along = [&] { return track->distanceOf(body->pose().position); };
        if (jam.from) {
            const GameObject* start = r.engine->findPath(jam.from);
            ASSERT_TRUE(start);
            body->setPose(start->transform().position() + Vec3{0, 0.3f, 0}, start->transform().rotation());
        } else {
            const TrackWaypoint w = track->pointAt(jam.along);
            const float heading = std::atan2(w.forward.x, w.forward.z) + jam.turn * kDegToRad;
            body->setPose(w.position + Vec3{0, 0.3f, 0}, Quat::axisAngle({0, 1, 0}, heading));
        }
        body->setVelocity({});
        r.hold(Control::Throttle, true);
        r.seconds(3);
        const float jammedAt = along();
        r.seconds(2);
        ASSERT_LT(along(), jammedAt + 1) << "the bike is not jammed";
        ASSERT_GT(distance(body->pose().position, track->pointAt(jammedAt).position), 2.5f);

        r.controls.set(Control::Reset, ControlSource::Script, true);
        r.frames(1);
        r.controls.set(Control::Reset, ControlSource::Script, false);
        const Pose p = body->pose();
        const float at = along();
        const TrackWaypoint line = track->pointAt(at);
        Vec3 off = p.position - line.position;
        off.y = 0;
        EXPECT_LT(length(off), 0.1f) << "off the riding line";
        EXPECT_NEAR(at, jammedAt, 3);
        EXPECT_GT(dot(p.rotation * Vec3{0, 0, 1}, line.forward), 0.99f) << "not facing along the road";
        EXPECT_GT((p.rotation * Vec3{0, 1, 0}).y, 0.99f);
        EXPECT_LT(length(body->velocity), 0.5f);  // one step of the go arrow
        EXPECT_FALSE(r.race().isDestroyed);

        // On to the finish, the go arrow held and Reset pressed after each second and a half
        // without a metre of progress, as a child does.
        int resets = 0;
        float mark = along(), still = 0;
        while (!r.over() && r.engine->time().unscaledTime < 200) {
            r.frames(1);
            still += Time::kFixedDelta;
            if (along() > mark + 1) {
                mark = along();
                still = 0;
            } else if (still > 1.5f) {
                r.controls.set(Control::Reset, ControlSource::Script, true);
                r.frames(1);
                r.controls.set(Control::Reset, ControlSource::Script, false);
                ++resets;
                still = 0;
            }
        }
        std::printf("%s: %s, %.1f s left, %d more resets\n", jam.into,
                    r.race().isLevelCompleted ? "finished" : "not finished", double(r.race().levelTime),
                    resets);
        EXPECT_TRUE(r.race().isLevelCompleted);
        EXPECT_EQ(r.race().life, 3);
    }
}

}  // namespace
}  // namespace zb
