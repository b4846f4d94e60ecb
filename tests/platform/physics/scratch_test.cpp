/*
 * Rides a bike round a track on autopilot and prints its state as it goes, then how often it met
 * each tagged thing; apart from the check that the autopilot switched on, the ride is only
 * reported, not judged.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "physics_fixture.hpp"
#include "platform/vehicle/track.hpp"
#include "platform/vehicle/bike_autopilot.hpp"
#include "platform/vehicle/riding.hpp"
#include "platform/physics/trigger_probe.hpp"

namespace zb {
TEST(Scratch, Tour) {
    test::PhysicsFixture f;
    // The TRACK environment variable picks another track description to ride.
    const char* name = getenv("TRACK") ? getenv("TRACK") : "tracks/tour.json";
    GameObject* lvl = f.make("Level");
    lvl->addComponent<Track>()->track = name;
    lvl->setActive(true);
    for (auto& l : f.fx.log.lines()) std::printf("log: %s\n", l.text.c_str());
    GameObject* bike = f.bike(lvl->findChild("SpawnPoint")->transform().position(), lvl->findChild("SpawnPoint")->transform().rotation());
    auto* probe = bike->addComponent<TriggerProbe>();
    probe->tags = {"EndPoint", "GameOver", "Checkpoint", "coin", "Star", "coca", "football"};
    auto* bc = bike->getComponent<BikeController>();
    f.fx.engine->frame(1.0f / 60);
    EXPECT_EQ(setAutopilot(*f.fx.engine, true), "");
    auto* ap = bike->getComponent<BikeAutopilot>();
    // At most 40 s of riding at 60 frames a second, with a line printed every 15 frames, four
    // times a second.
    for (int i = 0; i < 60 * 40; ++i) {
        f.fx.engine->frame(1.0f / 60);
        if (i % 15 == 0) {
            Vec3 p = bike->transform().position();
            Vec3 fw = bike->transform().forward();
            Vec3 r = bike->transform().right();
            // The y part of a unit vector is the sine of its angle to the ground, so asin gives
            // pitch from forward and roll from right.
            std::printf("t=%.2f p=(%.2f %.2f %.2f) v=%.2f pitch=%.1f roll=%.1f g=%d%d in=%.0f st=%.2f prog=%.1f tgt=%.1f last=%s\n", i / 60.0, p.x, p.y, p.z, bc->speed,
              std::asin(fw.y)*kRadToDeg, std::asin(r.y)*kRadToDeg, bc->frontGrounded, bc->rearGrounded, bc->accelerationInput, bc->steerInput, ap->progress, ap->targetSpeed, probe->lastEntered.c_str());
        }
        // `entered` runs parallel to `tags`, so index 0 is EndPoint. The ride ends once that was
        // entered, the autopilot has finished and the bike has all but stopped.
        if (probe->entered[0] > 0 && ap->finished && std::fabs(bc->speed) < 0.1f) { std::printf("done at %.2f\n", i/60.0); break; }
    }
    for (size_t i = 0; i < probe->tags.size(); ++i) std::printf("%s: %d / %d\n", probe->tags[i].c_str(), probe->entered[i], probe->touched[i]);
}
}
