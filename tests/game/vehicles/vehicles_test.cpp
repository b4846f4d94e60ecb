// The six classic vehicles as shipped: each loads as a riding bike, their tunings ride measurably
// differently (top speed, 0 to 15 m/s, the fastest round a 20 m bend), and each one, holding
// only the go arrow with the assists on, gets round live tracks without a crash. All in simulated
// time, 1/60 s a frame.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/runtime.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/trigger_probe.hpp"
#include "platform/vehicle/bike_autopilot.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "platform/vehicle/track.hpp"
#include "support/game_world.hpp"

namespace zb {
namespace {

constexpr int kVehicles = 6;
constexpr float kBend = 20;      // m: the radius of the bend the cornering speed is for
constexpr float kCircling = 12;  // m/s: the speed it rides its circle at

struct VehicleWorld : test::GameWorld {
    Scene* scene;
    VehicleWorld() : GameWorld((registerPlatformTypes(), std::filesystem::path(ZB_SOURCE_DIR) / "assets")) {
        scene = &engine->createScene("Vehicles");
    }
    GameObject* vehicle(int n, Vec3 at = {}, Quat facing = {}) {
        GameObject* t = engine->resources().loadTemplate("Prefab/Vehicles/Vehicle" + std::to_string(n));
        return t ? engine->instantiate(*t, at, facing) : nullptr;
    }
    // Flat ground with its top at y = 0 and its middle at `middle`: a mesh, as roads are, which
    // wheel rays meet exactly.
    void floor(Vec3 size, Vec3 middle = {}) {
        GameObject* f = scene->createObject("Floor");
        f->setActive(false);
        f->transform().setLocalPosition(middle + Vec3{0, -0.5f, 0});
        auto* look = f->addComponent<MeshRenderer>();
        look->primitive = PrimitiveShape::Box;
        look->size = size;
        f->addComponent<MeshCollider>();
        f->setActive(true);
    }
    void hold(Control c, bool on) { controls.set(c, ControlSource::Script, on); }
};

struct Figures {
    float topSpeed = 0;    // m/s after 40 s of throttle on the flat
    float toFifteen = 0;   // s from standstill to 15 m/s
    float cornering = 0;   // m/s: the fastest it holds a bend of kBend m
};

Figures measure(int n) {
    Figures out;
    {
        VehicleWorld w;
        w.floor({40, 1, 2000}, {0, 0, 980});
        BikeController* bike = w.vehicle(n)->getComponent<BikeController>();
        w.frames(30);  // settled on its springs
        w.hold(Control::Throttle, true);
        for (int frame = 1; frame <= 60 * 40; ++frame) {
            w.frames(1);
            if (out.toFifteen == 0 && bike->speed >= 15) out.toFifteen = frame / 60.0f;
        }
        out.topSpeed = bike->speed;
    }
    {
        // At full lean round and round at a steady 12 m/s, where every one of them turns as
        // tightly as its tyres let it: the sideways pull it holds gives the fastest it takes a
        // bend of kBend m, sqrt(pull * kBend).
        VehicleWorld w;
        w.floor({400, 1, 400});
        GameObject* o = w.vehicle(n);
        BikeController* bike = o->getComponent<BikeController>();
        auto* body = o->getComponent<RigidBody>();
        w.frames(30);
        w.hold(Control::Right, true);
        double pull = 0;
        int samples = 0;
        for (int frame = 0; frame < 60 * 10; ++frame) {
            w.hold(Control::Throttle, bike->speed < kCircling);
            w.frames(1);
            if (frame < 60 * 6) continue;
            pull += bike->speed * std::fabs(body->currentAngularVelocity().y);
            ++samples;
        }
        out.cornering = float(std::sqrt(pull / samples * kBend));
    }
    return out;
}

TEST(ClassicVehicles, EachLoadsAsARidingBikeWithItsSoundsAndAnAutopilotThatCollects) {
    VehicleWorld w;
    for (int n = 1; n <= kVehicles; ++n) {
        GameObject* v = w.vehicle(n, {float(n) * 5, 0, 0});
        ASSERT_NE(v, nullptr) << n;
        EXPECT_EQ(v->name(), "Vehicle" + std::to_string(n));
        EXPECT_NE(v->getComponent<RigidBody>(), nullptr);
        EXPECT_NE(v->getComponent<BoxCollider>(), nullptr);
        auto* bike = v->getComponent<BikeController>();
        ASSERT_NE(bike, nullptr);
        ASSERT_TRUE(bike->sounds);
        EXPECT_EQ(bike->sounds.get(), v->findChild("Sounds"));
        auto* pilot = v->getComponent<BikeAutopilot>();
        ASSERT_NE(pilot, nullptr);
        EXPECT_FALSE(pilot->enabled());
        EXPECT_EQ(pilot->collect.size(), 9u);
    }
    for (const auto& line : w.log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST(ClassicVehicles, TheirTuningsRideMeasurablyDifferently) {
    std::array<Figures, kVehicles + 1> f;
    for (int n = 1; n <= kVehicles; ++n) {
        f[n] = measure(n);
        std::printf("Vehicle%d: top speed %.2f m/s, 0-15 m/s in %.2f s, fastest round a %.0f m bend %.2f m/s\n",
                    n, f[n].topSpeed, f[n].toFifteen, kBend, f[n].cornering);
        ASSERT_GT(f[n].toFifteen, 0) << n;
        ASSERT_GT(f[n].cornering, 0) << n;
    }
    // Each faster than the one before (PIP, BRUNO, ZIGGY, DUKE, FLASH, NOVA), by 5 % or more.
    for (int n = 2; n <= kVehicles; ++n) EXPECT_GT(f[n].topSpeed, f[n - 1].topSpeed * 1.05f) << n;
    // Quickest to speed first: NOVA, FLASH, ZIGGY, BRUNO, DUKE, PIP; 10 % apart or more.
    const int quickest[] = {6, 5, 3, 2, 4, 1};
    for (int i = 1; i < kVehicles; ++i)
        EXPECT_LT(f[quickest[i - 1]].toFifteen * 1.1f, f[quickest[i]].toFifteen) << quickest[i];
    // Best in a bend first: NOVA, BRUNO, FLASH, ZIGGY, PIP, DUKE; 4 % apart or more.
    const int cornering[] = {6, 2, 5, 3, 1, 4};
    for (int i = 1; i < kVehicles; ++i)
        EXPECT_GT(f[cornering[i - 1]].cornering, f[cornering[i]].cornering * 1.04f) << cornering[i];
    // The chopper: fast on the straight but slow to get going and the loosest in a bend.
    EXPECT_GT(f[4].topSpeed, f[3].topSpeed);
    EXPECT_GT(f[4].toFifteen, f[3].toFifteen);
}

// Holding only the go arrow with the assists on, as a young child rides: every vehicle reaches
// the finish of these live tracks within the live level's time, without a crash.
struct LiveTrack {
    const char* file;
    float levelTime;  // s the race allows
};

TEST(ClassicVehicles, EachFinishesLiveTracksHoldingOnlyTheGoArrow) {
    const LiveTrack tracks[] = {{"tracks/career01.json", 48}, {"tracks/ramp03.json", 57},
                                {"tracks/career06.json", 72}};
    for (const LiveTrack& track : tracks) {
        for (int n = 1; n <= kVehicles; ++n) {
            VehicleWorld w;
            GameObject* level = w.scene->createObject("Level");
            level->setActive(false);
            level->addComponent<Track>()->track = track.file;
            level->setActive(true);
            const Transform& spawn = level->findChild("SpawnPoint")->transform();
            GameObject* v = w.vehicle(n, spawn.position(), spawn.rotation());
            auto* probe = v->addComponent<TriggerProbe>();
            probe->tags = {"EndPoint", "GameOver"};
            probe->Clear();
            BikeController* bike = v->getComponent<BikeController>();
            ASSERT_TRUE(bike->assist);
            w.hold(Control::Throttle, true);
            int frames = 0;
            while (probe->entered[0] == 0 && probe->entered[1] == 0 && frames < 60 * 90) {
                w.frames(1);
                ++frames;
            }
            const float took = frames / 60.0f;
            std::printf("Vehicle%d on %s: %s in %.2f s (the race allows %.0f s), %d put-backs\n", n,
                        track.file, probe->entered[0] ? "finished" : "did not finish", took,
                        track.levelTime, bike->putBacks);
            EXPECT_EQ(probe->entered[0], 1) << n << " " << track.file;
            EXPECT_EQ(probe->entered[1], 0) << n << " " << track.file;
            EXPECT_LT(took, track.levelTime) << n << " " << track.file;
        }
    }
}

}  // namespace
}  // namespace zb
