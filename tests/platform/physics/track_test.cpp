/*
 * Builds levels from track description files inside the physics fixture and checks the result:
 * tags, colliders and bodies, road and rail meshes, painted surfaces, the centre line's distances
 * and speeds, and the refusal of bad descriptions. Most tests go through Level, which holds an
 * unbuilt level with its Track component; the test switches the level on, which builds it, and
 * then looks up children by name or asks the Track for points by distance. Anything that should
 * influence the build, such as the file, declared points or the level's transform, is therefore
 * set before setActive(true). The bad description cases call the parser directly, without a level,
 * and compare its error text word for word. Expected positions are worked out by hand from the
 * segment lengths in the track files, so changing those files means changing the numbers here.
 */
#include "platform/vehicle/track.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/trigger_probe.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace zb {
namespace {

using test::PhysicsFixture;

// A level that has its track file set but is not built yet. The constructor does not activate it,
// so a test can still move it or look at it beforehand.
struct Level : PhysicsFixture {
    GameObject* level;
    Track* track;

    // With declarePoints the two named children exist before the build, as they would when scene
    // data already refers to them; without it the level starts with no children of its own.
    explicit Level(const std::string& file, bool declarePoints = false) {
        level = make("Level");
        track = level->addComponent<Track>();
        // Set before activation because the file is read when the level is first switched on.
        track->track = file;
        if (declarePoints) {
            fx.make("SpawnPoint", level);
            fx.make("FinalAnimPoint", level);
        }
    }
    // Finds a built object by its name in the level. Tests that go on to use an object of doubtful
    // existence assert that the result is not null first.
    GameObject* child(const std::string& name) const { return level->findChild(name); }
};

// What one built object must look like. The names are compared exactly, and an empty tag means the
// object must carry the empty tag, not that the tag goes unchecked.
struct Expected {
    const char* object;
    const char* tag;
    // Passed to findComponent as a type name. It must name a type derived from Collider, because
    // the result is cast to Collider without a check.
    const char* collider;  // the collider type it carries
    bool trigger;
    // "none" demands that there is no RigidBody. Any other text demands one, and only the exact
    // word "kinematic" demands a kinematic one, so a misspelt value would be tested as dynamic.
    const char* body;  // "kinematic", "dynamic", "none"
};

// Pairs the file to build with one object expected in it, so each row is a test of its own with a
// freshly built level.
struct ItemCase {
    const char* track;
    Expected expected;
};

// Printed as its case name, so the test's name is the same in every build.
void PrintTo(const ItemCase& c, std::ostream* os) {
    *os << c.expected.object;
}

class TrackItems : public testing::TestWithParam<ItemCase> {};

// Builds the row's track and compares one object with its Expected. The lookups that are
// dereferenced afterwards use ASSERT, so a missing object or collider ends that row with its name
// instead of crashing the run.
TEST_P(TrackItems, CarryTheTagsAndCollidersTheGameExpects) {
    Level l(GetParam().track);
    l.level->setActive(true);
    const Expected& e = GetParam().expected;
    GameObject* o = l.child(e.object);
    ASSERT_NE(o, nullptr) << e.object;
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(o->tag(), e.tag);
    auto* collider = static_cast<Collider*>(o->findComponent(e.collider));
    ASSERT_NE(collider, nullptr) << e.collider;
    EXPECT_EQ(collider->isTrigger, e.trigger);
    // Having the component is not enough: the collider must also have been added to the physics
    // world by the activation.
    EXPECT_TRUE(collider->inWorld());
    auto* body = o->getComponent<RigidBody>();
    // Wrapped in std::string because comparing two const char pointers with != would compare
    // addresses, not text.
    if (std::string(e.body) != "none") {
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->isKinematic, std::string(e.body) == "kinematic");
    } else {
        EXPECT_EQ(body, nullptr);
    }
}

// Rows from both files share one list and are named after their object alone, so an object name
// may appear only once across the two files.
INSTANTIATE_TEST_SUITE_P(
    Track, TrackItems,
    testing::Values(ItemCase{"tracks/tour.json", Expected{"Coin0", "coin", "SphereCollider", true, "none"}},
                    ItemCase{"tracks/tour.json", Expected{"Coin4", "coin", "SphereCollider", true, "none"}},
                    ItemCase{"tracks/tour.json", Expected{"Star0", "Star", "SphereCollider", true, "none"}},
                    ItemCase{"tracks/tour.json", Expected{"Coca0", "coca", "MeshCollider", false, "dynamic"}},
                    ItemCase{"tracks/tour.json", Expected{"Football0", "football", "SphereCollider", true, "kinematic"}},
                    ItemCase{"tracks/tour.json", Expected{"Checkpoint1", "Checkpoint", "BoxCollider", true, "none"}},
                    ItemCase{"tracks/tour.json", Expected{"Hazard0", "GameOver", "BoxCollider", true, "none"}},
                    ItemCase{"tracks/tour.json", Expected{"GapPit0", "GameOver", "BoxCollider", true, "none"}},
                    ItemCase{"tracks/tour.json", Expected{"CrashBelow", "GameOver", "BoxCollider", true, "none"}},
                    ItemCase{"tracks/tour.json", Expected{"Finish", "EndPoint", "BoxCollider", true, "none"}},
                    ItemCase{"tracks/tour.json", Expected{"Road0", "Concrete", "MeshCollider", false, "none"}},
                    ItemCase{"tracks/tour.json", Expected{"Rail1", "Concrete", "MeshCollider", false, "none"}},
                    ItemCase{"tracks/tour.json", Expected{"Barrier", "", "BoxCollider", false, "none"}},
                    // The classic levels' score items and guide points.
                    ItemCase{"tracks/score_items.json", Expected{"Plus0", "plus", "SphereCollider", true, "none"}},
                    ItemCase{"tracks/score_items.json", Expected{"Bottle0", "bottle", "SphereCollider", true, "kinematic"}},
                    ItemCase{"tracks/score_items.json", Expected{"BottlePref0", "bottlePref", "MeshCollider", false, "dynamic"}},
                    ItemCase{"tracks/score_items.json", Expected{"Plan0", "plan", "MeshCollider", false, "dynamic"}},
                    ItemCase{"tracks/score_items.json", Expected{"Box0", "box", "MeshCollider", false, "dynamic"}},
                    ItemCase{"tracks/score_items.json", Expected{"Block0", "block", "MeshCollider", false, "dynamic"}},
                    ItemCase{"tracks/score_items.json", Expected{"Egg0", "egg", "MeshCollider", false, "dynamic"}},
                    ItemCase{"tracks/score_items.json", Expected{"Guide1", "", "BoxCollider", true, "none"}}),
    [](const testing::TestParamInfo<ItemCase>& info) {
        // GoogleTest needs these names to be unique and made of letters, digits and underscores,
        // which the object names must therefore satisfy.
        return std::string(info.param.expected.object);
    });

// Follows one level through its life: idle while inactive, built on first activation, then
// switched off and on again. The pointers taken before the build are kept to show that the
// declared points are moved, not replaced.
TEST(Track, BuildsWhenFirstActivatedAndPlacesTheDeclaredPoints) {
    Level l("tracks/tour.json", true);
    GameObject* spawn = l.child("SpawnPoint");
    GameObject* anim = l.child("FinalAnimPoint");
    EXPECT_EQ(l.level->childCount(), 2u);
    // Simulated time passes while the level is inactive; neither the built flag nor the child
    // count may change.
    l.seconds(0.1f);
    EXPECT_FALSE(l.track->built);
    EXPECT_EQ(l.level->childCount(), 2u);

    l.level->setActive(true);
    ASSERT_TRUE(l.track->built);
    // Only a lower bound, so adding scenery to the tour does not break the test, while a build
    // that makes next to nothing does.
    EXPECT_GT(l.level->childCount(), 20u);
    // The points scene data refers to are the same objects, now in place.
    EXPECT_EQ(l.child("SpawnPoint"), spawn);
    EXPECT_EQ(l.child("FinalAnimPoint"), anim);
    EXPECT_EQ(spawn->transform().position(), (Vec3{0, 0, 5}));
    // The run-out is 40 m long, so 20 m past the finish is still on the line, halfway to its end.
    const TrackWaypoint end = l.track->pointAt(l.track->finishDistance + 20);
    EXPECT_NEAR(distance(anim->transform().position(), end.position), 0, 1e-3f);
    // The dot product of two unit vectors is the cosine of the angle between them; above 0.999
    // means they agree within about 2.6 degrees.
    EXPECT_GT(dot(anim->transform().forward(), end.forward), 0.999f);

    // The finish shows its second child once reached; it starts hidden.
    GameObject* finish = l.child("Finish");
    // Must be an ASSERT: the lines below index children 0 and 1.
    ASSERT_GE(finish->childCount(), 2u);
    EXPECT_TRUE(finish->child(0)->activeInHierarchy());
    EXPECT_FALSE(finish->child(1)->activeInHierarchy());
    EXPECT_EQ(l.track->checkpoints, 2);

    // Switched off, the level leaves the world; it is not built twice when it comes back.
    const size_t children = l.level->childCount();
    // Deactivating has to take the road's collider out of the world and activating has to put it
    // back. The unchanged child count shows that the second activation made no second set of
    // objects.
    l.level->setActive(false);
    EXPECT_FALSE(l.child("Road0")->getComponent<MeshCollider>()->inWorld());
    l.level->setActive(true);
    EXPECT_EQ(l.level->childCount(), children);
    EXPECT_TRUE(l.child("Road0")->getComponent<MeshCollider>()->inWorld());
}

// Copies a level that is already built. The copy must arrive with the built flag set; otherwise
// its activation would build again and add to the copied children.
TEST(Track, ACopyOfABuiltLevelKeepsItsRoadAndCentreLineWithoutBuildingAgain) {
    Level l("tracks/jump.json");
    l.level->setActive(true);
    GameObject* copy = l.fx.engine->instantiate(*l.level, {0, 0, 500}, {});
    auto* track = copy->getComponent<Track>();
    EXPECT_TRUE(track->built);
    EXPECT_EQ(copy->childCount(), l.level->childCount());
    ASSERT_EQ(track->waypointCount(), l.track->waypointCount());
    // The original's point at 10 m is at z = 10 and the copy stands at z = 500, so 510 shows that
    // the copy's waypoints follow its own place in the world.
    EXPECT_NEAR(track->pointAt(10).position.z, 510, 1e-3f);
    EXPECT_TRUE(copy->findChild("Road0")->getComponent<MeshCollider>()->inWorld());
}

// The renderer skips the back faces of the road and its rails, so every face of the slab and of
// each rail must be wound to look out of it: a point just in front of a face is outside the
// solids, and a ray from there crosses their surfaces an even number of times.
TEST(Track, TheRoadSlabAndRailsAreClosedAndEveryFaceLooksOut) {
    for (const char* file : {"tracks/tour.json", "tracks/jump.json"}) {
        Level l(file);
        l.level->setActive(true);
        int roads = 0, rails = 0;
        for (size_t i = 0; i < l.level->childCount(); ++i) {
            GameObject* o = l.level->child(i);
            // rfind with position 0 can match only at the start, so this is a prefix test.
            const bool road = o->name().rfind("Road", 0) == 0;
            // RailGuard objects also begin with "Rail" and are left out here, since they are not
            // part of the rails being checked.
            const bool rail = o->name().rfind("Rail", 0) == 0 && o->name().rfind("RailGuard", 0) != 0;
            if (!road && !rail) continue;
            // The conditional yields one of the two counters itself, so the increment lands in the
            // matching one.
            ++(road ? roads : rails);
            auto* r = o->getComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(r->closedSolid);
            const MeshData& m = r->mesh().data();
            // Corner k (0 to 2) of triangle t, read through the index list.
            auto corner = [&](size_t t, int k) { return m.positions[m.indices[t * 3 + size_t(k)]]; };
            const size_t triangles = m.indices.size() / 3;
            int inward = 0;
            for (size_t t = 0; t < triangles; ++t) {
                Vec3 a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
                Vec3 n = cross(b - a, c - a);
                // A triangle with practically no area has no usable normal, and normalizing its
                // cross product would divide by nearly nothing.
                if (length(n) < 1e-6f) continue;
                n = normalize(n);
                // Tilted off the normal a little, so the ray does not run along an edge.
                Vec3 dir = normalize(n + Vec3{0.0123f, 0.0231f, 0.0312f});
                // Starts at the triangle's centroid, 1 mm out along its normal. The tested face
                // itself then lies behind the ray and is not counted.
                Vec3 from = (a + b + c) * (1.0f / 3.0f) + n * 1e-3f;
                // Parity decides the side. Above a correctly wound top face the ray goes up and
                // crosses nothing, an even 0; were that face wound the other way, the ray would
                // start 1 mm inside the slab and leave through the bottom, an odd 1.
                int crossings = 0;
                for (size_t u = 0; u < triangles; ++u) {
                    // Moeller-Trumbore.
                    Vec3 p = corner(u, 0), e1 = corner(u, 1) - p, e2 = corner(u, 2) - p;
                    Vec3 h = cross(dir, e2);
                    float det = dot(e1, h);
                    // The ray runs parallel to this triangle's plane, and the divisions by det
                    // below would blow up.
                    if (std::fabs(det) < 1e-9f) continue;
                    Vec3 s = from - p;
                    float bu = dot(s, h) / det;
                    Vec3 q = cross(s, e1);
                    float bv = dot(dir, q) / det;
                    // bu and bv are barycentric coordinates; outside these limits the ray meets
                    // the plane but misses the triangle.
                    if (bu < 0 || bv < 0 || bu + bv > 1) continue;
                    // The quotient is the distance along the ray, so surfaces behind the start do
                    // not count.
                    if (dot(e2, q) / det > 0) ++crossings;
                }
                if (crossings % 2 != 0) ++inward;
            }
            EXPECT_EQ(inward, 0) << file << " " << o->name() << ": " << inward << " of " << triangles
                                 << " triangles look into the solid";
        }
        // Without these two checks the test would pass on a level where no name matched and no
        // face was examined.
        EXPECT_GT(roads, 0) << file;
        EXPECT_GT(rails, 0) << file;
    }
}

// The top of the road: painted kerbs at both edges, and a dashed centre line just above it that
// the wheels never meet. Read off the upward faces across and along the first straight, and up
// the ramp.
TEST(Track, TheRoadHasKerbsAtItsEdgesAndADashedCentreLineOffTheRamps) {
    Level l("tracks/tour.json");
    l.level->setActive(true);
    // One upward triangle, reduced to its centroid and a colour.
    struct Top {
        Vec3 centre;
        Color color;
    };
    // Collects the roughly upward triangles whose centroid is on the first straight and within 1
    // mm of the given height. The height separates the layers: 0 for the road surface, 0.02 for
    // paint lying 2 cm above it.
    auto tops = [](const MeshData& m, float height) {
        std::vector<Top> out;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
            // Drops faces tilted more than 60 degrees from level, since cos 60 is 0.5, and those
            // facing down, so the slab's sides and underside stay out.
            if (normalize(cross(b - a, c - a)).y < 0.5f) continue;
            Vec3 centre = (a + b + c) * (1.0f / 3.0f);
            // The first straight runs along +Z from the origin; its top is at `height`.
            if (centre.z < 0 || centre.z > 40 || std::fabs(centre.x) > 4 || std::fabs(centre.y - height) > 1e-3f) continue;
            // The first corner's colour stands for the whole triangle; a mesh without colours
            // gives the default Color.
            out.push_back({centre, m.colors.empty() ? Color{} : m.colors[m.indices[t]]});
        }
        return out;
    };
    const Color white{1, 1, 1, 1};
    GameObject* road = l.child("Road0");
    std::vector<Color> kerbColours, surface;
    for (const Top& top : tops(road->getComponent<MeshRenderer>()->mesh().data(), 0)) {
        // Sorts by distance from the centre: a centroid beyond 3.4 m on either side counts as
        // kerb, the rest as road surface. Each list keeps a colour only once, so its size is the
        // number of different colours.
        auto& into = std::fabs(top.centre.x) > 3.4f ? kerbColours : surface;
        if (std::find(into.begin(), into.end(), top.color) == into.end()) into.push_back(top.color);
    }
    EXPECT_EQ(kerbColours.size(), 2u) << "the kerb stripes alternate between two colours";
    ASSERT_EQ(surface.size(), 1u) << "the road between them is one colour";
    // Relies on the ASSERT above, which guarantees that surface[0] exists.
    EXPECT_FALSE(std::find(kerbColours.begin(), kerbColours.end(), surface[0]) != kerbColours.end());

    GameObject* line = l.child("CentreLine0");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getComponent<Collider>(), nullptr) << "paint only, nothing to ride on";
    const MeshData& paint = line->getComponent<MeshRenderer>()->mesh().data();
    int dashes = 0;
    // Paint centred at z = 10 gives 10 mod 8 = 2 and passes; at z = 14 it gives 6 and fails,
    // because it would lie in the unpainted half.
    for (const Top& top : tops(paint, 0.02f)) {
        EXPECT_LT(std::fabs(top.centre.x), 0.08f);
        EXPECT_TRUE(top.color == white);
        // 8 m from one dash to the next, the first half of each painted.
        EXPECT_LT(std::fmod(top.centre.z, 8.0f), 4.0f) << "paint at " << top.centre.z << " m";
        ++dashes;
    }
    EXPECT_GE(dashes, 2 * 4) << "two triangles for each of the four dashes";
    // Up the ramp (the eighth segment) nothing is painted.
    const float rampS = 40 + 60 * kDegToRad * 40 + 30 + 10 + 80 * kDegToRad * 35 + 10 + 50;
    // The seven segments before the ramp add up to about 230.8 m, so these samples lie 2, 5 and 8
    // m into it. The raw vertices are compared here because tops() sees only the first straight.
    for (float d : {2.0f, 5.0f, 8.0f}) {
        const Vec3 on = l.track->pointAt(rampS + d).position;
        for (Vec3 p : paint.positions) EXPECT_GT(distance(p, on), 0.5f) << "paint on the ramp, " << d << " m up";
    }
}

TEST(Track, CentreLineFollowsTheSegments) {
    Level l("tracks/tour.json");
    // Placed and turned in the world: the waypoints come out in world space.
    l.level->transform().setLocalPosition({100, 10, -50});
    // Both the offset and the turn must be in place before activation, since the checks below
    // expect waypoints that already include them.
    l.level->transform().setLocalRotation(Quat::euler({0, 90, 0}));
    l.level->setActive(true);
    const Track& t = *l.track;
    ASSERT_GT(t.waypointCount(), 100u);
    // Distances must strictly increase, and neighbours may be at most 2 m apart, with a small
    // allowance for rounding.
    for (size_t i = 1; i < t.waypointCount(); ++i) {
        const float step = t.waypoint(i).distance - t.waypoint(i - 1).distance;
        ASSERT_GT(step, 0) << i;
        ASSERT_LE(step, 2.0f + 1e-3f) << i;
    }
    EXPECT_NEAR(t.waypoint(t.waypointCount() - 1).distance, t.length, 1e-3f);
    EXPECT_NEAR(t.finishDistance, t.length - 40, 1e-3f);  // the run-out follows the finish

    const TrackWaypoint start = t.pointAt(0);
    EXPECT_NEAR(distance(start.position, Vec3{100, 10, -50}), 0, 1e-3f);
    EXPECT_NEAR(start.forward.x, 1, 1e-4f);  // the track's own +Z, turned to +X
    // After the first straight (40 m) and a 60 degree right turn of radius 40.
    const float afterCurve = 40 + 60 * kDegToRad * 40;
    const TrackWaypoint bent = t.pointAt(afterCurve);
    // The bend's end in the track's own axes: x = 40 - 40 * 0.5 = 20 and z = 40 + 40 * 0.866 =
    // 74.64. The 90 degree turn maps this to (74.64, 0, -20), and the offset brings it to about
    // (174.64, 10, -70).
    const Vec3 local{40 - 40 * std::cos(60 * kDegToRad), 0, 40 + 40 * std::sin(60 * kDegToRad)};
    const Vec3 expected = Vec3{100, 10, -50} + Quat::euler({0, 90, 0}) * local;
    EXPECT_NEAR(distance(bent.position, expected), 0, 0.05f);
    // The ramp climbs, the gap is no road, and the run-up wants the speed to clear it.
    const float rampStart = afterCurve + 30 + 10 + 80 * kDegToRad * 35 + 10 + 50;
    // A forward y above 0.3 is a climb of more than about 17 degrees. The samples at 9, 15 and 25
    // m past the ramp's start fall on the ramp, in the gap and on the road beyond it.
    EXPECT_GT(t.pointAt(rampStart + 9).forward.y, 0.3f);
    EXPECT_FALSE(t.pointAt(rampStart + 15).road);
    EXPECT_TRUE(t.pointAt(rampStart + 25).road);
    EXPECT_GT(t.pointAt(rampStart - 10).minSpeed, 10);
    EXPECT_GT(t.pointAt(rampStart - 10).maxSpeed, t.pointAt(rampStart - 10).minSpeed);
    // Climbing costs speed, so the run-up must ask for more than the ramp does near its lip.
    EXPECT_GT(t.pointAt(rampStart - 10).minSpeed, t.pointAt(rampStart + 9).minSpeed);  // climb
    EXPECT_EQ(t.pointAt(10).minSpeed, 0);
    // Bends limit the speed; straights do not.
    EXPECT_LT(t.pointAt(afterCurve - 10).speedLimit, 20);
    EXPECT_GT(t.pointAt(10).speedLimit, 100);
    // The distance along the line of a point beside it.
    const TrackWaypoint mid = t.pointAt(20);
    // The cross product of up and forward is horizontal and at right angles to the line. Moving 3
    // m that way leaves the nearest point of the line where it was, at 20 m.
    const Vec3 beside = mid.position + cross(Vec3{0, 1, 0}, mid.forward) * 3;
    EXPECT_NEAR(t.distanceOf(beside), 20, 0.05f);
    // The call with two further arguments has to give the same answer as the plain one.
    EXPECT_NEAR(t.distanceOf(beside, 25, 10), 20, 0.05f);
}

// Drops a ball 20 m to the side of the straight track, so it misses the road and can only be
// stopped by what lies below.
TEST(Track, AFallOffTheSideEndsInTheCrashVolumeBelow) {
    Level l("tracks/straight.json");
    l.level->setActive(true);
    GameObject* ball = l.ball("Ball", {20, 2, 100});
    auto* probe = ball->addComponent<TriggerProbe>();
    probe->tags = {"GameOver"};
    l.seconds(3);
    // The probe is given one tag, so it must hold one counter, and a value of 1 means the ball
    // entered the volume exactly once.
    ASSERT_EQ(probe->entered.size(), 1u);
    EXPECT_EQ(probe->entered[0], 1);
    EXPECT_EQ(probe->lastEntered, "GameOver");
}

// A description the parser must refuse, as JSON text, with the complete message it must give.
struct BadTrack {
    const char* name;
    const char* json;
    const char* error;
};

// Printed as its case name, so the test's name is the same in every build.
void PrintTo(const BadTrack& c, std::ostream* os) {
    *os << c.name;
}

class BadTrackDescription : public testing::TestWithParam<BadTrack> {};

// The message is compared in full, so rewording an error, or adding a segment or item type to the
// lists it quotes, means updating the rows below.
TEST_P(BadTrackDescription, IsRefusedNamingWhereAndWhy) {
    std::string error;
    EXPECT_FALSE(parseTrackDescription(GetParam().json, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Track, BadTrackDescription,
    testing::Values(
        BadTrack{"NotJson", "{\"segments\": [\n  {\"type\": straight}]}",
                 "line 2, column 12: malformed JSON"},
        BadTrack{"NoSegments", "{\"width\": 8}",
                 "/segments: expected a list of at least one segment"},
        BadTrack{
            "RampWithoutRise",
            R"({"segments": [{"type": "straight", "length": 30}, {"type": "straight", "length": 5},
                    {"type": "straight", "length": 5}, {"type": "ramp", "length": 10}]})",
            "/segments/3: ramp needs a rise"},
        BadTrack{"UnknownSegment", R"({"segments": [{"type": "loop", "length": 30}]})",
                 "/segments/0/type: unknown segment \"loop\" (straight, ramp, gap, curve, bank, "
                 "up, down)"},
        BadTrack{
            "MisspeltKey", R"({"segments": [{"type": "straight", "lenght": 30}]})",
            "/segments/0/lenght: unknown key for a straight (type, length, color, items, comment)"},
        BadTrack{"NegativeLength", R"({"segments": [{"type": "straight", "length": -3}]})",
                 "/segments/0/length: expected a positive number, got -3"},
        BadTrack{"TightCurve", R"({"segments": [{"type": "curve", "angle": 90, "radius": 3}]})",
                 "/segments/0/radius: a road 8 m wide needs a radius of at least 5 m"},
        BadTrack{
            "SteepRamp",
            R"({"segments": [{"type": "straight", "length": 30}, {"type": "ramp", "length": 4, "rise": 3}]})",
            "/segments/1/rise: a ramp 4 m long may rise at most 2 m (45 degrees at its lip)"},
        BadTrack{
            "GapAtTheEnd",
            R"({"segments": [{"type": "straight", "length": 30}, {"type": "gap", "length": 5}]})",
            "/segments/1: the finish needs road: the last segment cannot be a gap"},
        BadTrack{"GapWithoutTakeOff",
                 R"({"segments": [{"type": "straight", "length": 30}, {"type": "gap", "length": 5},
                    {"type": "straight", "length": 30}]})",
                 "/segments/1: nothing can jump this gap: put a ramp before it"},
        BadTrack{
            "GapTooLong",
            R"({"segments": [{"type": "straight", "length": 30}, {"type": "ramp", "length": 10, "rise": 1},
                    {"type": "gap", "length": 60}, {"type": "straight", "length": 30}]})",
            "/segments/2: this gap needs 40 m/s at the take-off; make it shorter or the ramp "
            "before it steeper"},
        BadTrack{
            "UnknownItem",
            R"({"segments": [{"type": "straight", "length": 30, "items": [{"type": "coins", "at": 3}]}]})",
            "/segments/0/items/0/type: unknown item \"coins\" (coin, star, coca, football, "
            "checkpoint, hazard, plus, bottle, bottlePref, plan, box, block, egg, guide)"},
        BadTrack{"RowPastTheEnd",
                 R"({"segments": [{"type": "straight", "length": 20,
                    "items": [{"type": "coin", "at": 10, "count": 5, "spacing": 3}]}]})",
                 "/segments/0/items/0: the last of 5 at 22 m lies beyond the segment's 20 m"},
        BadTrack{
            "CheckpointOverAGap",
            R"({"segments": [{"type": "straight", "length": 30}, {"type": "ramp", "length": 10, "rise": 2},
                    {"type": "gap", "length": 8, "items": [{"type": "checkpoint", "at": 4}]},
                    {"type": "straight", "length": 30}]})",
            "/segments/2/items/0: a checkpoint needs road under it, not a gap"},
        BadTrack{
            "ScoreBoxOverAGap",
            R"({"segments": [{"type": "straight", "length": 30}, {"type": "ramp", "length": 10, "rise": 2},
                    {"type": "gap", "length": 8, "items": [{"type": "box", "at": 4}]},
                    {"type": "straight", "length": 30}]})",
            "/segments/2/items/0: a box needs road under it, not a gap"},
        BadTrack{
            "OffTheRoad",
            R"({"segments": [{"type": "straight", "length": 30, "items": [{"type": "star", "at": 3, "offset": 6}]}]})",
            "/segments/0/items/0/offset: the road is 8 m wide: keep within 4 m of the centre"},
        BadTrack{"SpawnBeyondTheFirstSegment",
                 R"({"spawn": 50, "segments": [{"type": "straight", "length": 30}]})",
                 "/spawn: the spawn point must lie on the first segment, 0 to 30 m"},
        BadTrack{"HugeLength", R"({"segments": [{"type": "straight", "length": 1e9}]})",
                 "/segments/0/length: expected a number from -2000 to 2000, got 1000000000.0"},
        BadTrack{"HugeRadius",
                 R"({"segments": [{"type": "curve", "angle": 90, "radius": 3e38}]})",
                 "/segments/0/radius: expected a number from -2000 to 2000, got 3e+38"},
        BadTrack{"TooLongAltogether",
                 R"({"segments": [{"type": "straight", "length": 2000},
                    {"type": "curve", "angle": 360, "radius": 2000},
                    {"type": "straight", "length": 2000}, {"type": "straight", "length": 2000},
                    {"type": "straight", "length": 2000}]})",
                 "/segments/4: the track grows longer than 20000 m here"},
        BadTrack{"NumberBeyondADouble",
                 R"({"segments": [{"type": "straight", "length": 1e999}]})",
                 "malformed JSON: [json.exception.out_of_range.406] number overflow parsing "
                 "'1e999'"},
        BadTrack{"BadColour",
                 R"({"color": "grey", "segments": [{"type": "straight", "length": 30}]})",
                 "/color: expected a colour \"#RRGGBB\", got \"grey\""}),
    [](const testing::TestParamInfo<BadTrack>& info) { return std::string(info.param.name); });

// Goes through the whole component instead of the parser alone: the failure must reach the log
// with the file's path in front, and the level must stay empty.
TEST(Track, ABadFileBuildsNothingAndSaysWhichFileAndWhere) {
    struct Case {
        const char* path;
        const char* error;
    };
    // Covers a file with a faulty segment, a file that is not there, and two paths refused for
    // their form, one climbing out with ".." and one absolute. The refused paths have their own
    // message, distinct from the one for an unreadable file.
    for (const Case& c :
         {Case{"tracks/broken.json", "tracks/broken.json: /segments/1: ramp needs a rise"},
          Case{"tracks/missing.json", "tracks/missing.json: cannot read the track description"},
          Case{"../physics/assets/tracks/tour.json",
               "../physics/assets/tracks/tour.json: a track is a relative path inside the asset "
               "folder"},
          Case{"/etc/passwd", "/etc/passwd: a track is a relative path inside the asset folder"}}) {
        // A new Level for each case, so nothing built for one path can be counted for the next.
        Level l(c.path);
        l.level->setActive(true);
        EXPECT_FALSE(l.track->built) << c.path;
        // In broken.json the fault is reported at segment 1, so no children at all also means that
        // nothing was left behind for segment 0.
        EXPECT_EQ(l.level->childCount(), 0u) << c.path;
        EXPECT_TRUE(l.fx.logged(c.error)) << c.path;
    }
}

}  // namespace
}  // namespace zb
