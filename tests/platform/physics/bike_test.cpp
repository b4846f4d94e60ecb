#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/audio/engine_pitch.hpp"
#include "platform/physics/trigger_probe.hpp"
#include "platform/render/camera.hpp"
#include "platform/vehicle/bike_autopilot.hpp"
#include "platform/vehicle/bike_camera.hpp"
#include "platform/vehicle/active_bike.hpp"
#include "platform/vehicle/track.hpp"

namespace zb {

// Turns a touched football into a ball the bike can knock away, as the game's handler does.
class BallKicker : public Component {
    ZB_COMPONENT(BallKicker)
public:
    void onTriggerEnter(GameObject& other) override {
        if (!other.compareTag("football")) return;
        other.getComponent<SphereCollider>()->setTrigger(false);
        other.getComponent<RigidBody>()->setKinematic(false);
    }
};

// Takes score items as the classic levels' scoring does: once each, re-tagged as it goes.
class ItemTaker : public Component {
    ZB_COMPONENT(ItemTaker)
public:
    std::vector<std::string> taken;
    void onTriggerEnter(GameObject& other) override {
        if (other.compareTag("Untagged") || other.compareTag("GameOver") ||
            other.compareTag("EndPoint") || other.compareTag("Checkpoint"))
            return;
        other.setTag("Untagged");
        taken.push_back(other.name());
    }
    bool took(const std::string& name) const {
        return std::find(taken.begin(), taken.end(), name) != taken.end();
    }
};

namespace {

using test::PhysicsFixture;

float degrees(float radians) {
    return radians * kRadToDeg;
}
float rollOf(const Transform& t) {
    return degrees(std::asin(std::clamp(t.right().y, -1.0f, 1.0f)));
}
float pitchOf(const Transform& t) {
    return degrees(std::asin(std::clamp(t.forward().y, -1.0f, 1.0f)));
}

// A level built from a description under tests/platform/physics/assets, and a bike on its
// spawn point with a probe that counts the tags it runs into.
struct Ride : PhysicsFixture {
    GameObject* level = nullptr;
    Track* track = nullptr;
    GameObject* rider = nullptr;
    BikeController* controller = nullptr;
    TriggerProbe* probe = nullptr;

    explicit Ride(const std::string& file) {
        level = make("Level");
        track = level->addComponent<Track>();
        track->track = file;
        level->setActive(true);
        const Transform& spawn = level->findChild("SpawnPoint")->transform();
        rider = bike(spawn.position(), spawn.rotation());
        controller = rider->getComponent<BikeController>();
        probe = rider->addComponent<TriggerProbe>();
        probe->tags = {"EndPoint", "GameOver", "Checkpoint"};
        probe->Clear();
    }
    void hold(Control c, bool on) { controls.set(c, ControlSource::Script, on); }
    int finishes() const { return probe->entered[0]; }
    int crashes() const { return probe->entered[1]; }
};

TEST(Bike, StaysUprightAndOnItsLineRidingAStraight) {
    Ride r("tracks/straight.json");
    r.hold(Control::Throttle, true);
    float worstRoll = 0, worstPitch = 0, worstDrift = 0, worstSettled = 0;
    for (int frame = 0; frame < 60 * 9; ++frame) {
        // A knock sideways at full speed, as a bump or a rail would give it.
        if (frame == 60 * 4)
            r.rider->getComponent<RigidBody>()->setAngularVelocity(r.rider->transform().forward() *
                                                                   1.5f);
        r.fx.engine->frame(1.0f / 60);
        const Transform& t = r.rider->transform();
        worstRoll = std::max(worstRoll, std::fabs(rollOf(t)));
        worstPitch = std::max(worstPitch, std::fabs(pitchOf(t)));
        worstDrift = std::max(worstDrift, std::fabs(t.position().x));
        if (frame > 60 * 5) worstSettled = std::max(worstSettled, std::fabs(rollOf(t)));
    }
    EXPECT_LT(worstRoll, 15);
    EXPECT_LT(worstSettled, 1);
    EXPECT_LT(worstPitch, 2);
    EXPECT_LT(worstDrift, 0.5f);
    EXPECT_GT(r.controller->speed, 20);
    EXPECT_LT(r.controller->speed, r.controller->topSpeed);
    EXPECT_TRUE(r.controller->frontGrounded && r.controller->rearGrounded);
}

TEST(Bike, LeansIntoATurnAndStandsUpAfterIt) {
    PhysicsFixture f;
    f.floor();
    GameObject* bike = f.bike();
    f.controls.set(Control::Throttle, ControlSource::Script, true);
    f.seconds(3);
    f.controls.set(Control::Right, ControlSource::Script, true);
    f.seconds(1.5f);
    // Leaning right: the right side is down, and the bike has turned right.
    EXPECT_LT(rollOf(bike->transform()), -10);
    EXPECT_GT(bike->transform().forward().x, 0.2f);
    f.controls.set(Control::Right, ControlSource::Script, false);
    f.seconds(1.5f);
    EXPECT_LT(std::fabs(rollOf(bike->transform())), 2);
}

TEST(Bike, LandsARampJumpWhenTheRiderLetsGoInTheAir) {
    Ride r("tracks/jump.json");
    r.hold(Control::Throttle, true);
    bool flew = false;
    for (int frame = 0; frame < 60 * 12 && !r.finishes(); ++frame) {
        r.fx.engine->frame(1.0f / 60);
        // A careful rider: full throttle to the lip, nothing in the air, throttle again once down.
        const bool air = !r.controller->grounded;
        flew = flew || air;
        r.hold(Control::Throttle, !air);
    }
    EXPECT_TRUE(flew);
    EXPECT_EQ(r.crashes(), 0);
    EXPECT_EQ(r.finishes(), 1);
    EXPECT_LT(std::fabs(rollOf(r.rider->transform())), 3);
    EXPECT_NEAR(r.rider->transform().position().y, 2, 0.1f);  // on the landing road
}

TEST(Bike, AutopilotRidesEveryKindOfSegmentToTheFinish) {
    Ride r("tracks/tour.json");
    r.fx.frames(1);
    ASSERT_EQ(setAutopilot(*r.fx.engine, true), "");
    auto* pilot = r.rider->getComponent<BikeAutopilot>();
    ASSERT_NE(pilot, nullptr);
    int frames = 0;
    while (!(pilot->finished && std::fabs(r.controller->speed) < 0.1f) && frames < 60 * 60) {
        r.fx.engine->frame(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(r.finishes(), 1);
    EXPECT_EQ(r.crashes(), 0);
    EXPECT_EQ(r.probe->entered[2], r.track->checkpoints);
    EXPECT_LT(frames, 60 * 35);
    // It stops in the run-out, upright.
    EXPECT_GT(pilot->progress, r.track->finishDistance);
    EXPECT_LT(pilot->progress, r.track->length);
    EXPECT_GT(r.rider->transform().up().y, 0.99f);
    ASSERT_EQ(setAutopilot(*r.fx.engine, false), "");
    EXPECT_FALSE(r.controls.held(Control::Brake));
}

// Score items off the line: a pick-up `offset` m right of the centre line `along` m down the road.
struct ItemRide : Ride {
    ItemTaker* taker;
    explicit ItemRide(const std::string& file) : Ride(file) {
        taker = rider->addComponent<ItemTaker>();
    }
    // As a classic vehicle's template does: the autopilot it keeps lists the score items.
    void collectEverything() {
        auto* pilot = rider->addComponent<BikeAutopilot>();
        pilot->setEnabled(false);
        pilot->collect = {"plus", "football", "bottle", "bottlePref", "plan",
                          "coca", "box",      "block",  "egg"};
    }
    void item(const std::string& name, const std::string& tag, float along, float offset) {
        const TrackWaypoint w = track->pointAt(along);
        const Vec3 across = normalize(cross(Vec3{0, 1, 0}, Vec3{w.forward.x, 0, w.forward.z}));
        GameObject* o = make(name, w.position + across * offset + Vec3{0, 0.8f, 0}, level);
        o->setTag(tag);
        auto* ball = o->addComponent<SphereCollider>();
        ball->radius = 0.4f;
        ball->isTrigger = true;
        o->setActive(true);
    }
    // On the autopilot to a stop past the finish; false if it never got there.
    bool ride() {
        fx.frames(1);
        if (!setAutopilot(*fx.engine, true).empty()) return false;
        auto* pilot = rider->getComponent<BikeAutopilot>();
        for (int frame = 0; frame < 60 * 60; ++frame) {
            fx.engine->frame(1.0f / 60);
            if (pilot->finished && std::fabs(controller->speed) < 0.1f) return true;
        }
        return false;
    }
};

TEST(BikeAutopilotItems, RidesThroughItemsWithinReachOfTheLineAndLeavesTheRest) {
    for (bool collecting : {true, false}) {
        ItemRide r("tracks/straight.json");  // 8 m wide: the rail guide starts 2.4 m out
        if (collecting) r.collectEverything();
        r.item("Right", "plus", 60, 1.8f);
        r.item("Left", "egg", 95, -2);
        r.item("Middle", "box", 130, 0);
        r.item("NearTheRail", "coca", 165, 2.4f);   // ridden for 2 m out, still touched
        r.item("PastTheRail", "plus", 200, 3.4f);   // out of reach
        r.item("Untagged", "Untagged", 235, -1.5f); // not a score item
        ASSERT_TRUE(r.ride()) << collecting;
        EXPECT_EQ(r.finishes(), 1);
        EXPECT_EQ(r.crashes(), 0);
        EXPECT_TRUE(r.taker->took("Middle"));
        EXPECT_EQ(r.taker->took("Right"), collecting);
        EXPECT_EQ(r.taker->took("Left"), collecting);
        EXPECT_EQ(r.taker->took("NearTheRail"), collecting);
        EXPECT_FALSE(r.taker->took("PastTheRail"));
        EXPECT_FALSE(r.taker->took("Untagged"));
    }
}

// Items behind a crash volume, on the run-up to a jump or over a gap are not worth a crash or a
// missed jump; the ones in a bend and after the landing are.
TEST(BikeAutopilotItems, LeavesItemsThatWouldCostACrashOrAJump) {
    ItemRide r("tracks/tour.json");
    r.collectEverything();
    GameObject* hazard = r.level->findChild("Hazard0");
    ASSERT_NE(hazard, nullptr);
    const float hazardAt = r.track->distanceOf(hazard->transform().position());
    float lip = 0;  // where the ramp ends and the gap begins
    for (float s = 0; s < r.track->length; s += 1)
        if (!r.track->localAt(s).road) {
            lip = s;
            break;
        }
    ASSERT_GT(lip, 0);
    r.item("InTheBend", "plus", 55, 1.5f);
    r.item("BehindTheHazard", "plus", hazardAt + 4, -2);
    r.item("OnTheRunUp", "plus", lip - 25, 2);
    r.item("AfterTheLanding", "plus", lip + 50, -1.8f);
    ASSERT_TRUE(r.ride());
    EXPECT_EQ(r.finishes(), 1);
    EXPECT_EQ(r.crashes(), 0);
    EXPECT_TRUE(r.taker->took("InTheBend"));
    EXPECT_TRUE(r.taker->took("AfterTheLanding"));
    EXPECT_FALSE(r.taker->took("BehindTheHazard"));
    EXPECT_FALSE(r.taker->took("OnTheRunUp"));
    EXPECT_EQ(r.probe->entered[2], r.track->checkpoints);
}

// The assists off, the rider flips the bike in the air as far as they like.
TEST(Bike, ThrottlePitchesTheNoseUpInTheAirAndBrakeDown) {
    for (Control c : {Control::Throttle, Control::Brake}) {
        PhysicsFixture f;
        GameObject* bike = f.bike({0, 200, 0});
        bike->getComponent<BikeController>()->assist = false;
        f.controls.set(c, ControlSource::Script, true);
        f.seconds(0.5f);
        const float pitch = pitchOf(bike->transform());
        if (c == Control::Throttle)
            EXPECT_GT(pitch, 30) << "throttle";
        else
            EXPECT_LT(pitch, -30) << "brake";
        EXPECT_LT(std::fabs(rollOf(bike->transform())), 1);
    }
}

TEST(Bike, HeldBrakeInTheAirFlipsItRightOver) {
    PhysicsFixture f;
    GameObject* bike = f.bike({0, 200, 0});
    bike->getComponent<BikeController>()->assist = false;
    f.controls.set(Control::Brake, ControlSource::Script, true);
    // Nose down, then upside down, then back round to level: a whole front flip.
    float turned = 0, last = 0;
    for (int i = 0; i < 60 * 3; ++i) {
        f.fx.frames(1);
        const Vec3 fw = bike->transform().forward();
        const float angle = std::atan2(-fw.y, fw.z);
        float step = angle - last;
        if (step > 3.14159f) step -= 6.28318f;
        if (step < -3.14159f) step += 6.28318f;
        turned += step;
        last = angle;
    }
    EXPECT_GT(degrees(turned), 360);
}

// Metres right of the centre line where the bike has got to, and its heading off the road's.
struct OnTheRoad {
    float offset, heading;
};
OnTheRoad placeOn(const Ride& r) {
    const Transform& t = r.rider->transform();
    const TrackWaypoint w = r.track->pointAt(r.track->distanceOf(t.position(), r.controller->progress, 20));
    const Vec3 along = normalize(Vec3{w.forward.x, 0, w.forward.z});
    const Vec3 across = cross(Vec3{0, 1, 0}, along);
    const Vec3 fwd = normalize(Vec3{t.forward().x, 0, t.forward().z});
    return {dot(t.position() - w.position, across),
            degrees(std::atan2(cross(along, fwd).y, dot(along, fwd)))};
}

// Holding only the go arrow on the fastest kind of bike, as a young child rides: set off across
// the road at speed (as a landing or a knock leaves it), it comes back to the middle without
// shooting over to the other edge, and it rides a tour's bends, jump and hills near the middle.
TEST(Bike, HoldingOnlyThrottleAFastBikeKeepsToTheMiddleWithoutWeaving) {
    auto fast = [](Ride& r) {
        r.controller->topSpeed = 33;
        r.controller->acceleration = 13;
        r.controller->grip = 1.6f;
        r.controller->handling = 1.35f;
        r.hold(Control::Throttle, true);
    };
    {
        Ride r("tracks/straight.json");
        fast(r);
        const Quat across = Quat::axisAngle({0, 1, 0}, -12 * kDegToRad);
        auto* body = r.rider->getComponent<RigidBody>();
        body->setPose(r.track->pointAt(40).position + Vec3{2.5f, 0.05f, 0}, across);
        body->setVelocity(across * Vec3{0, 0, 28});
        float furthestOver = 0;  // on the far side of the middle
        for (int frame = 0; frame < 60 * 6; ++frame) {
            r.fx.engine->frame(1.0f / 60);
            furthestOver = std::min(furthestOver, placeOn(r).offset);
        }
        EXPECT_GT(furthestOver, -1.2f);
        EXPECT_LT(std::fabs(placeOn(r).offset), 0.3f);
        EXPECT_LT(std::fabs(placeOn(r).heading), 2);
        EXPECT_EQ(r.crashes(), 0);
    }
    {
        Ride r("tracks/tour.json");
        fast(r);
        float worstOnTheGround = 0;
        for (int frame = 0; frame < 60 * 40 && r.finishes() == 0; ++frame) {
            r.fx.engine->frame(1.0f / 60);
            if (r.controller->grounded)
                worstOnTheGround = std::max(worstOnTheGround, std::fabs(placeOn(r).offset));
        }
        EXPECT_EQ(r.finishes(), 1);
        EXPECT_EQ(r.crashes(), 0);
        EXPECT_EQ(r.controller->putBacks, 0);
        EXPECT_LT(worstOnTheGround, 1.5f);
    }
}

// Nose into the right-hand rail at a steep angle, throttle held, as a child jams it.
TEST(Bike, PressedAgainstARailItSlidesFreeWithTheAssist) {
    for (bool assist : {true, false}) {
        Ride r("tracks/straight.json");
        r.controller->assist = assist;
        const float half = r.track->width / 2;
        const Vec3 start = r.track->pointAt(40).position + Vec3{half - 0.9f, 0.1f, 0};
        r.rider->getComponent<RigidBody>()->setPose(start, Quat::axisAngle({0, 1, 0}, 60 * kDegToRad));
        r.hold(Control::Throttle, true);
        r.fx.seconds(0.5f);
        ASSERT_LT(distance(r.rider->transform().position(), start), 1.5f) << assist;  // against it
        r.fx.seconds(1.5f);
        const Transform& t = r.rider->transform();
        if (assist) {
            // Turned along the road and riding on, back towards the middle.
            EXPECT_GT(t.position().z, start.z + 4);
            EXPECT_LT(t.forward().x, 0.5f);
            EXPECT_GT(r.controller->speed, 3);
        } else {
            EXPECT_LT(t.position().z, start.z + 2);
        }
        EXPECT_EQ(r.crashes(), 0) << assist;
    }
}

// Upside down on the road, nothing held: within 2 s it stands on the centre line facing along
// the road, where it had got to.
TEST(Bike, UpsideDownItIsPutBackOnTheLine) {
    Ride r("tracks/straight.json");
    int heard = 0;
    auto* listener = r.rider->addComponent<TriggerProbe>();  // any component can own a callback
    r.controller->onPutBack.addCallback(*listener, "count", [&heard] { ++heard; });
    const Vec3 lying = r.track->pointAt(60).position + Vec3{2, 0.5f, 0};
    r.rider->getComponent<RigidBody>()->setPose(
        lying, Quat::axisAngle({0, 1, 0}, 30 * kDegToRad) * Quat::axisAngle({0, 0, 1}, 180 * kDegToRad));
    r.fx.seconds(1.2f);
    EXPECT_EQ(r.controller->putBacks, 0);
    r.fx.seconds(0.8f);
    ASSERT_EQ(r.controller->putBacks, 1);
    EXPECT_EQ(heard, 1);
    r.fx.seconds(1);
    const Transform& t = r.rider->transform();
    EXPECT_GT(t.up().y, 0.99f);
    EXPECT_NEAR(t.position().x, r.track->pointAt(60).position.x, 0.2f);
    EXPECT_NEAR(t.position().z, lying.z, 1.5f);
    EXPECT_GT(t.forward().z, 0.99f);
}

// Throttle held against something that does not give: after 2 s it is put back on the line.
TEST(Bike, StuckWithThrottleHeldItIsPutBack) {
    Ride r("tracks/straight.json");
    GameObject* wall = r.make("Wall", r.track->pointAt(30).position + Vec3{0, 1, 0});
    wall->addComponent<BoxCollider>()->size = {20, 2, 1};
    wall->setActive(true);
    r.hold(Control::Throttle, true);
    r.fx.seconds(3.5f);
    EXPECT_EQ(r.controller->putBacks, 0);  // it got going before it met the wall
    r.fx.seconds(2.5f);
    EXPECT_EQ(r.controller->putBacks, 1);
    EXPECT_GT(r.rider->transform().up().y, 0.99f);
}

struct PutBack {
    const char* name;
    Quat lying;  // how the bike was when it was put back
    bool controllerOn;
};

// Printed as its case name, so the test's name is the same in every build.
void PrintTo(const PutBack& c, std::ostream* os) {
    *os << c.name;
}

class BikePutBack : public testing::TestWithParam<PutBack> {};

TEST_P(BikePutBack, AtAPoseWithZeroVelocitiesItHoldsThere) {
    PhysicsFixture f;
    f.floor(400, true);
    GameObject* bike = f.bike({0, 0, 0}, GetParam().lying);
    auto* body = bike->getComponent<RigidBody>();
    auto* controller = bike->getComponent<BikeController>();
    f.controls.set(Control::Throttle, ControlSource::Script, true);
    f.seconds(2);
    f.controls.set(Control::Throttle, ControlSource::Script, false);
    controller->setEnabled(GetParam().controllerOn);

    // As a race controller does: yaw from a marker, 1.6 up, velocities zero.
    const Vec3 marker{3, 0, 20};
    body->moveRotation(Quat::euler({0, 90, 0}));
    body->movePosition(marker + Vec3{0, 1.6f, 0});
    body->setVelocity({});
    body->setAngularVelocity({});
    f.seconds(4);
    const Transform& t = bike->transform();
    EXPECT_NEAR(t.position().x, marker.x, 0.05f);
    EXPECT_NEAR(t.position().z, marker.z, 0.05f);
    EXPECT_NEAR(t.position().y, 0, 0.03f);
    EXPECT_GT(t.up().y, 0.999f);
    EXPECT_NEAR(t.forward().x, 1, 1e-3f);
    EXPECT_LT(length(body->velocity), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Bike, BikePutBack,
                         testing::Values(PutBack{"Upright", {}, true},
                                         PutBack{"UprightControllerOff", {}, false},
                                         PutBack{"OnItsSide", Quat::euler({0, 0, 90}), true},
                                         PutBack{"UpsideDown", Quat::euler({0, 0, 180}), true}),
                         [](const testing::TestParamInfo<PutBack>& info) {
                             return std::string(info.param.name);
                         });

TEST(Bike, ResetStandsItUpWhereItLies) {
    PhysicsFixture f;
    f.floor();
    GameObject* bike = f.bike({5, 1.3f, 7}, Quat::euler({0, 30, 180}));
    bike->getComponent<BikeController>()->assist = false;  // it would stand up by itself
    f.seconds(1);
    ASSERT_LT(bike->transform().up().y, -0.9f);
    const Vec3 lying = bike->transform().position();
    f.controls.set(Control::Reset, ControlSource::Script, true);
    f.fx.frames(2);
    f.controls.set(Control::Reset, ControlSource::Script, false);
    f.seconds(2);
    const Transform& t = bike->transform();
    EXPECT_GT(t.up().y, 0.999f);
    EXPECT_NEAR(t.position().x, lying.x, 0.3f);
    EXPECT_NEAR(t.position().z, lying.z, 0.3f);
    EXPECT_NEAR(t.position().y, 0, 0.03f);
}

TEST(Bike, DisabledItCoastsWithoutDriveOrSteering) {
    PhysicsFixture f;
    f.floor();
    GameObject* bike = f.bike();
    auto* controller = bike->getComponent<BikeController>();
    f.controls.set(Control::Throttle, ControlSource::Script, true);
    f.seconds(3);
    const float cruising = controller->speed;
    controller->setEnabled(false);
    f.controls.set(Control::Right, ControlSource::Script, true);
    f.seconds(1);
    EXPECT_LT(controller->speed, cruising);
    EXPECT_GT(controller->speed, cruising - 1);  // rolling, not braking
    EXPECT_NEAR(bike->transform().forward().x, 0, 1e-3f);
    EXPECT_GT(bike->transform().up().y, 0.999f);
}

TEST(Bike, ItsEngineSoundHearsTheThrottleOnItsOwnObjectOrItsSoundsObject) {
    PhysicsFixture f;
    f.floor();
    for (bool onSounds : {false, true}) {
        SCOPED_TRACE(onSounds ? "on the sounds object" : "on the bike");
        GameObject* bike = f.bike();
        auto* controller = bike->getComponent<BikeController>();
        GameObject* holder = bike;
        if (onSounds) {
            holder = f.make("Sounds", {}, bike);
            controller->sounds = refTo(holder);
        }
        auto* engine = holder->addComponent<EnginePitch>();
        f.seconds(2.0f / 60);
        EXPECT_EQ(engine->throttle, 0);
        f.controls.set(Control::Throttle, ControlSource::Script, true);
        f.seconds(2.0f / 60);
        EXPECT_EQ(engine->throttle, 1);
        f.controls.set(Control::Throttle, ControlSource::Script, false);
        f.controls.set(Control::Brake, ControlSource::Script, true);
        f.seconds(2.0f / 60);
        EXPECT_EQ(engine->throttle, 0) << "braking is not throttle";
        f.controls.set(Control::Brake, ControlSource::Script, false);
        f.controls.set(Control::Throttle, ControlSource::Script, true);
        controller->setEnabled(false);
        f.seconds(2.0f / 60);
        EXPECT_EQ(engine->throttle, 0) << "a bike switched off makes no revs";
        f.controls.set(Control::Throttle, ControlSource::Script, false);
        bike->setActive(false);
    }
}

TEST(Bike, BrakeFlagStopsItWhateverTheThrottle) {
    PhysicsFixture f;
    f.floor();
    GameObject* bike = f.bike();
    auto* controller = bike->getComponent<BikeController>();
    f.controls.set(Control::Throttle, ControlSource::Script, true);
    f.seconds(3);
    controller->brake = true;
    f.seconds(2.5f);
    EXPECT_NEAR(controller->speed, 0, 0.05f);
    EXPECT_GT(bike->transform().up().y, 0.999f);
}

TEST(Bike, SameInputsGiveTheSamePathTwice) {
    auto ride = [] {
        Ride r("tracks/tour.json");
        std::vector<Vec3> path;
        for (int frame = 0; frame < 60 * 14; ++frame) {
            r.hold(Control::Throttle, frame % 240 < 200);
            r.hold(Control::Right, frame % 180 > 150);
            r.hold(Control::Left, frame % 300 > 280);
            r.fx.engine->frame(1.0f / 60);
            path.push_back(r.rider->transform().position());
        }
        return path;
    };
    const std::vector<Vec3> first = ride(), second = ride();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i;
    EXPECT_GT(distance(first.front(), first.back()), 50);
}

TEST(Bike, KnocksAwayAFootballThatTurnedSolid) {
    for (bool kicked : {false, true}) {
        PhysicsFixture f;
        f.floor();
        GameObject* ball = f.make("Football", {0, 0.35f, 15});
        ball->setTag("football");
        auto* shell = ball->addComponent<SphereCollider>();
        shell->radius = 0.35f;
        shell->isTrigger = true;
        auto* body = ball->addComponent<RigidBody>();
        body->isKinematic = true;
        body->mass = 0.45f;
        body->bounciness = 0.8f;
        ball->setActive(true);
        GameObject* bike = f.bike();
        auto* controller = bike->getComponent<BikeController>();
        if (kicked) bike->addComponent<BallKicker>();
        f.controls.set(Control::Throttle, ControlSource::Script, true);
        float bikeAtKick = 0, fastestBall = 0;
        for (int frame = 0; frame < 60 * 5; ++frame) {
            f.fx.frames(1);
            if (!body->isKinematic && bikeAtKick == 0) bikeAtKick = controller->speed;
            fastestBall = std::max(fastestBall, length(body->velocity));
        }
        ASSERT_GT(bike->transform().position().z, 20) << kicked;
        EXPECT_GT(bike->transform().up().y, 0.999f) << kicked;
        if (kicked) {
            // Knocked ahead, faster than the bike that hit it.
            ASSERT_GT(bikeAtKick, 5);
            EXPECT_GT(fastestBall, bikeAtKick * 1.3f);
            EXPECT_GT(ball->transform().position().z, bike->transform().position().z + 5);
        } else {
            EXPECT_EQ(ball->transform().position(), (Vec3{0, 0.35f, 15}));
        }
    }
}

// Light score items stand on the riding line of the classic levels: holding only the throttle,
// the bike runs into each of them and through the guide points, and is neither stopped nor thrown.
TEST(Bike, RidesThroughTheScoreItemsOnItsLine) {
    Ride r("tracks/score_items.json");
    r.probe->tags = {"EndPoint", "plus", "bottle", "bottlePref", "plan", "box", "block", "egg"};
    r.probe->Clear();
    r.hold(Control::Throttle, true);
    float worstTilt = 1;
    for (int frame = 0; frame < 60 * 12 && r.finishes() == 0; ++frame) {
        r.fx.engine->frame(1.0f / 60);
        worstTilt = std::min(worstTilt, r.rider->transform().up().y);
    }
    EXPECT_EQ(r.finishes(), 1);
    EXPECT_EQ(r.probe->entered[1], 1);  // plus
    EXPECT_EQ(r.probe->entered[2], 1);  // bottle
    EXPECT_EQ(r.probe->totalEntered, 5);  // and the two guide points
    for (size_t k = 3; k < r.probe->tags.size(); ++k)
        EXPECT_GE(r.probe->touched[k], 1) << r.probe->tags[k];
    EXPECT_GT(worstTilt, 0.9f);
    EXPECT_GT(r.controller->speed, 10);
}

// The controller rides by its own input record only; the player's controls reach the active
// bike through it, and code (a test, a classic controller) can fill it directly.
TEST(BikeInput, ThePlayersControlsFillTheActiveBikesRecord) {
    PhysicsFixture f;
    f.floor();
    GameObject* bike = f.bike();
    auto* controller = bike->getComponent<BikeController>();
    controller->input = {1, 0, 0.5f};  // nothing held on the controls: the player lets go...
    f.fx.frames(1);
    EXPECT_EQ(controller->input.throttle, 0);  // ...and the player's controls fill it each frame
    f.controls.set(Control::Throttle, ControlSource::Script, true);
    f.controls.set(Control::Left, ControlSource::Screen, true);
    f.fx.frames(1);
    EXPECT_EQ(controller->input.throttle, 1);
    EXPECT_EQ(controller->input.brake, 0);
    EXPECT_EQ(controller->input.lean, -1);
    f.seconds(2);
    EXPECT_GT(controller->speed, 5);
    EXPECT_LT(controller->steerInput, -0.99f);
    EXPECT_LT(bike->transform().forward().x, -0.2f);  // turned left
}

TEST(BikeInput, OnlyTheActiveBikeHearsThePlayerAndAnAutopilotedBikeNot) {
    Ride r("tracks/straight.json");
    GameObject* parked = r.bike({6, 0, 0});
    parked->setActive(false);
    auto* other = parked->getComponent<BikeController>();
    r.hold(Control::Brake, true);
    r.fx.frames(2);
    EXPECT_EQ(r.controller->input.brake, 1);
    EXPECT_EQ(other->input.brake, 0);
    ASSERT_EQ(setAutopilot(*r.fx.engine, true), "");
    r.fx.seconds(3);
    // The autopilot holds the record: the brake the script still holds does not reach the bike.
    EXPECT_EQ(r.controller->input.brake, 0);
    EXPECT_GT(r.controller->speed, 8);
    ASSERT_EQ(setAutopilot(*r.fx.engine, false), "");
    EXPECT_EQ(r.controller->input.throttle, 0);
    EXPECT_FALSE(r.controls.held(Control::Brake));  // autopilot off lets go of the script's keys
}

TEST(BikeInput, AutoGoDrivesWithNothingHeldAndBrakeStillStops) {
    PhysicsFixture f;
    f.floor();
    GameObject* bike = f.bike();
    auto* controller = bike->getComponent<BikeController>();
    controller->autoGo = true;
    f.seconds(2);
    EXPECT_GT(controller->speed, 8);
    f.controls.set(Control::Brake, ControlSource::Keyboard, true);
    f.seconds(2.5f);
    EXPECT_LT(controller->speed, 0.5f);  // stopped, then backing away slowly as brake does
    EXPECT_GT(controller->speed, -4.5f);
}

// A nonsense value written by a script counts as nothing held.
TEST(BikeInput, FilledByCodeItsValuesAreClampedAndNanIsNothing) {
    PhysicsFixture f;
    f.floor();
    GameObject* bike = f.bike();
    f.fx.engine->removeSystem(f.riding);
    auto* controller = bike->getComponent<BikeController>();
    controller->input = {5, -3, std::nanf("")};
    f.seconds(1);
    EXPECT_EQ(controller->accelerationInput, 1);
    EXPECT_EQ(controller->steerInput, 0);
    EXPECT_NEAR(bike->transform().forward().x, 0, 1e-3f);
}

// A light loose thing low on the road: the wheels ride up on it, unless they skip loose bodies.
TEST(Bike, WheelsThatSkipLooseBodiesDoNotRideUpOnThem) {
    for (bool skip : {false, true}) {
        PhysicsFixture f;
        f.floor(400, true);
        GameObject* can = f.make("Can", {0, 0.12f, 12});
        can->addComponent<BoxCollider>()->size = {0.6f, 0.24f, 0.6f};
        can->addComponent<RigidBody>()->mass = 2;
        can->setActive(true);
        GameObject* bike = f.bike();
        bike->getComponent<BikeController>()->wheelsSkipLoose = skip;
        f.controls.set(Control::Throttle, ControlSource::Script, true);
        float highest = 0;
        for (int frame = 0; frame < 60 * 3; ++frame) {
            f.fx.frames(1);
            highest = std::max(highest, bike->transform().position().y);
        }
        ASSERT_GT(bike->transform().position().z, 20) << skip;
        if (skip)
            EXPECT_LT(highest, 0.05f);
        else
            EXPECT_GT(highest, 0.1f);
        EXPECT_GT(bike->transform().up().y, 0.99f) << skip;
    }
}

TEST(BikeCamera, FollowsBehindAndAboveWithEasingAndHoldsItsPlaceWithoutATarget) {
    PhysicsFixture f;
    GameObject* target = f.make("Target");
    target->setActive(true);
    GameObject* cam = f.make("Camera");
    auto* camera = cam->addComponent<BikeCamera>();
    camera->target = refTo(target);
    cam->setActive(true);
    EXPECT_NEAR(distance(cam->transform().position(), Vec3{0, 2.5f, -6}), 0, 1e-4f);
    EXPECT_GT(cam->transform().forward().z, 0.9f);  // looking at the target

    // The target turns to face +X and moves on: the camera swings round behind it, gradually.
    target->transform().setPositionAndRotation({10, 0, 10}, Quat::euler({0, 90, 0}));
    f.fx.frames(1);
    const Vec3 wanted{4, 2.5f, 10};
    const float start = distance(cam->transform().position(), wanted);
    EXPECT_GT(start, 1);
    f.seconds(3);
    EXPECT_LT(distance(cam->transform().position(), wanted), 0.05f);
    const Vec3 look = normalize(Vec3{10, 1, 10} - cam->transform().position());
    EXPECT_GT(dot(cam->transform().forward(), look), 0.9999f);

    // Cleared, as a crash clears it: the camera stays put but keeps watching the bike fall away.
    camera->target = {};
    const Vec3 still = cam->transform().position();
    target->transform().setPosition({30, -20, 10});
    f.seconds(1);
    EXPECT_EQ(cam->transform().position(), still);
    const Vec3 fallen = normalize(Vec3{30, -19, 10} - still);
    EXPECT_GT(dot(cam->transform().forward(), fallen), 0.9999f);

    // Once that bike is switched off there is nothing to watch: the view holds.
    const Quat view = cam->transform().rotation();
    target->setActive(false);
    target->transform().setPosition({-40, 0, 10});
    f.seconds(0.5f);
    EXPECT_EQ(cam->transform().position(), still);
    EXPECT_EQ(cam->transform().rotation(), view);
}

TEST(BikeCamera, AShakeJigglesOnlyTheCameraAndDiesAway) {
    PhysicsFixture f;
    GameObject* target = f.make("Target", {0, 0, 20});
    target->setActive(true);
    auto follower = [&](const char* name) {
        GameObject* cam = f.make(name);
        cam->addComponent<BikeCamera>()->target = refTo(target);
        cam->setActive(true);
        return cam;
    };
    GameObject* steady = follower("Steady");
    GameObject* shaken = follower("Shaken");
    f.seconds(1);
    ASSERT_LT(distance(steady->transform().position(), shaken->transform().position()), 1e-5f);

    shaken->getComponent<BikeCamera>()->Shake(0.3f);
    float widest = 0;
    for (int i = 0; i < 20; ++i) {
        f.fx.frames(1);
        widest = std::max(widest, distance(steady->transform().position(), shaken->transform().position()));
    }
    EXPECT_GT(widest, 0.1f);
    EXPECT_LT(widest, 0.3f * 1.8f);  // never more than the strength on each axis
    EXPECT_EQ(target->transform().position(), (Vec3{0, 0, 20}));

    // Paused, it holds still; running, it dies away to the steady camera's place.
    f.fx.engine->setTimeScale(0);
    const Vec3 held = shaken->transform().position();
    f.fx.frames(10);
    EXPECT_EQ(shaken->transform().position(), held);
    f.fx.engine->setTimeScale(1);
    f.seconds(3);
    EXPECT_EQ(shaken->getComponent<BikeCamera>()->shake, 0);
    EXPECT_LT(distance(steady->transform().position(), shaken->transform().position()), 1e-4f);

    // A crash clears the target: the shake still plays.
    shaken->getComponent<BikeCamera>()->target = {};
    const Vec3 still = shaken->transform().position();
    shaken->getComponent<BikeCamera>()->Shake(0.3f);
    f.fx.frames(3);
    EXPECT_GT(distance(shaken->transform().position(), still), 0.01f);
    f.seconds(3);
    EXPECT_LT(distance(shaken->transform().position(), still), 1e-4f);
}

TEST(BikeCamera, TheViewOpensNearTopSpeedAndSettlesBackWhenSlower) {
    PhysicsFixture f;
    GameObject* target = f.make("Target");
    // The speed as a riding bike reads it back; no body, so nothing overwrites it.
    auto* bike = target->addComponent<BikeController>();
    bike->topSpeed = 20;
    target->setActive(true);
    GameObject* cam = f.make("Camera");
    auto* view = cam->addComponent<Camera>();
    view->fov = 60;
    auto* follow = cam->addComponent<BikeCamera>();
    follow->target = refTo(target);
    follow->speedWiden = 6;
    cam->setActive(true);

    struct Case {
        float speed;
        float fov;
    } cases[] = {{0, 60}, {10, 60}, {20, 66}, {-20, 66}, {16, 63}, {5, 60}};
    for (const Case& c : cases) {
        bike->speed = c.speed;
        f.seconds(4);
        EXPECT_NEAR(view->fov, c.fov, 0.05f) << c.speed;
    }

    // A view someone else sets (a finish camera) becomes the one it opens from.
    view->fov = 40;
    bike->speed = 20;
    f.seconds(4);
    EXPECT_NEAR(view->fov, 46, 0.05f);
}

TEST(Riding, AutomationHelpersFindTheActiveBike) {
    PhysicsFixture f;
    f.floor();
    GameObject* marker = f.make("Marker", {4, 2, 30});
    marker->transform().setLocalRotation(Quat::euler({20, -90, 10}));
    marker->setActive(true);
    Engine& engine = *f.fx.engine;
    EXPECT_EQ(activeBikePosition(engine), std::nullopt);
    EXPECT_NE(teleportActiveBike(engine, *marker), "");
    EXPECT_NE(setAutopilot(engine, true), "");

    GameObject* bike = f.bike();
    auto* body = bike->getComponent<RigidBody>();
    f.controls.set(Control::Throttle, ControlSource::Script, true);
    f.seconds(1);
    EXPECT_EQ(teleportActiveBike(engine, *marker), "");
    EXPECT_EQ(bike->transform().position(), (Vec3{4, 2, 30}));
    EXPECT_EQ(body->velocity, Vec3{});
    EXPECT_GT(bike->transform().up().y, 0.9999f);
    EXPECT_NEAR(bike->transform().forward().x, -1, 1e-4f);  // the marker's heading, upright
    EXPECT_EQ(activeBikePosition(engine), (Vec3{4, 2, 30}));
    // No track here to ride along.
    EXPECT_EQ(setAutopilot(engine, true), "no active Track for the autopilot to ride along");
    bike->setActive(false);
    EXPECT_EQ(activeBikePosition(engine), std::nullopt);
}

}  // namespace
}  // namespace zb
