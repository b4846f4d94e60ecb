// The bike's checkpoint and finish logic, the scoring table, the football release, guide points
// and the persisted countdown.

#include <cmath>

#include "classic/items.hpp"
#include "classic/next_position.hpp"
#include "classic/timer.hpp"
#include "level_scene.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/services/text.hpp"

namespace zb {
namespace {

using test::LevelScene;

// Makes an object whose name and tag are the same string; the handlers under test choose by the
// tag.
GameObject* item(LevelScene& s, const std::string& tag, Vec3 at = {}) {
    GameObject* o = s.w.make(tag);
    o->setTag(tag);
    o->transform().setPosition(at);
    return o;
}

// Fills in just the object that was hit, enough to call the collision handlers directly without a
// physics step.
Collision hit(GameObject* other) {
    Collision c;
    c.gameObject = other;
    return c;
}

TEST(LookAtCheckPoint, TheFinishCompletesWithTheTargetScoreAndCrashesWithOnePointLess) {
    // 30 meets the target of 30 exactly, so the comparison must accept equality; 29 is the nearest
    // score that fails.
    for (int score : {30, 29}) {
        LevelScene s(4, 1, 30);
        s.ride();
        s.points().score = score;
        s.checkpoints().onTriggerEnter(*s.finish);
        if (score < 30) {
            EXPECT_TRUE(s.w.logged("nai score hoi"));
            EXPECT_EQ(s.w.prefs.getString("GameOver"), "Crash");
            EXPECT_EQ(s.w.prefs.getInt("Earning"), 0);
            EXPECT_TRUE(s.w.reaches("Game Over"));
            // The crash result is stored at once, so this case needs no waiting and skips the
            // completion checks.
            continue;
        }
        EXPECT_TRUE(s.checkpoints().isGameCompleted);
        EXPECT_FALSE(s.controls->activeSelf());
        EXPECT_FALSE(s.maincamera->activeSelf());
        EXPECT_FALSE(s.bike()->child(0)->activeSelf());
        EXPECT_TRUE(s.bike()->child(1)->activeSelf());
        EXPECT_TRUE(s.controller().brake);
        // About two seconds run off before the result is stored, leaving roughly 18.5, kept as the
        // whole number 18. The half second keeps a frame more or less from changing the result.
        s.gm->mytime = 20.5f;
        // The two waits straddle the two-second finish view: nothing is stored at 1.9 s, and the
        // result is there by 2.1 s.
        s.w.seconds(1.9f);
        EXPECT_EQ(s.w.prefs.getString("GameOver"), "");
        s.w.seconds(0.2f);
        EXPECT_EQ(s.w.prefs.getString("GameOver"), "LevelComplete");
        EXPECT_EQ(s.w.prefs.getInt("Earning"), 150);
        EXPECT_EQ(s.w.prefs.getInt("Time"), 18);  // the timer ran on during the finish view
    }
}

TEST(LookAtCheckPoint, ACrashVolumeEndsTheLevelButNotOneAlreadyFinished) {
    {
        LevelScene s(4, 1);
        s.ride();
        GameObject* pit = item(s, "GameOver");
        s.checkpoints().onTriggerEnter(*pit);
        EXPECT_TRUE(s.w.logged("okie"));
        EXPECT_EQ(s.w.prefs.getString("GameOver"), "Crash");
        EXPECT_EQ(s.w.prefs.getInt("Time"), 0);
    }
    {
        // A target of 0 lets the finish accept the bike without any points scored.
        LevelScene s(4, 1, 0);
        s.ride();
        GameObject* pit = item(s, "GameOver");
        s.checkpoints().onTriggerEnter(*s.finish);
        // The crash arrives while the finish view is still running, before any result is stored,
        // so it must not get in first.
        s.checkpoints().onTriggerEnter(*pit);
        s.w.seconds(2.1f);
        EXPECT_EQ(s.w.prefs.getString("GameOver"), "LevelComplete");
    }
}

TEST(LookAtCheckPoint, TheArrowPointsAtTheFinishAndTheFinishViewTurns) {
    LevelScene s(4, 1);
    s.ride();
    // Seen from the origin this is a 3-4-5 triangle of length 50, so the unit direction is 30/50 =
    // 0.6 in x and 40/50 = 0.8 in z.
    s.finish->transform().setPosition({30, 0, 40});
    s.w.frames(1);
    Vec3 f = s.bike()->child(0)->transform().forward();
    EXPECT_NEAR(f.x, 0.6f, 1e-3f);
    EXPECT_NEAR(f.z, 0.8f, 1e-3f);

    s.points().score = 30;
    s.checkpoints().onTriggerEnter(*s.finish);
    Transform& view = s.bike()->child(1)->transform();
    float before = view.localEulerAngles().y;
    s.w.frames(6);
    // Adding 360 before the remainder keeps the difference positive when the angle wraps: from 355
    // to 5 gives -350 + 360 = 10. Six frames of 1/60 s at 100 degrees a second also make 10.
    float turned = std::fmod(view.localEulerAngles().y - before + 360, 360.0f);
    EXPECT_NEAR(turned, 100.0f * 6 / 60, 0.05f);
}

// Runs the scoring table with a fresh scene for each row. The kind of contact matters as much as
// the tag: "coca" scores by collision but not by trigger, "plus" the other way round, and "bottle"
// scores 10 both ways but lights a different indicator.
TEST(GetPoints, EachItemScoresItsPointsOnceAndShowsItsIndicator) {
    struct Row {
        bool trigger;
        const char* tag;
        int points;
        bool tri;
    };
    for (Row r : {Row{true, "football", 10, false},
                  {true, "bottle", 10, false},
                  {true, "plus", 10, false},
                  {false, "football", 10, false},
                  {false, "bottlePref", 20, true},
                  {false, "bottle", 10, true},
                  {false, "plan", 20, true},
                  {false, "coca", 20, true},
                  {false, "box", 20, true},
                  {false, "block", 10, false},
                  {false, "egg", 20, true},
                  {true, "coca", 0, false},
                  {false, "plus", 0, false},
                  {true, "Untagged", 0, false}}) {
        LevelScene s(4, 1);
        GameObject* foot = s.w.make("Foot", nullptr, false);
        GameObject* tri = s.w.make("Tri", nullptr, false);
        s.points().foot = refTo(foot);
        s.points().tri = refTo(tri);
        s.points().prefab = s.points().bottleprefab = "Prefab/Puff";
        GameObject* o = item(s, r.tag);
        o->addComponent<RigidBody>()->isKinematic = true;
        // Touches the item twice. The first touch that scores changes the tag to "Untagged", which
        // the last row shows is worth nothing, so the second adds no points.
        for (int touch = 0; touch < 2; ++touch) {
            if (r.trigger)
                s.points().onTriggerEnter(*o);
            else
                s.points().onCollisionBegin(hit(o));
        }
        std::string what = std::string(r.trigger ? "trigger " : "collision ") + r.tag;
        EXPECT_EQ(s.points().score, r.points) << what;
        // Rows without points end here; the tag and indicator checks apply to a pickup that
        // scored.
        if (r.points == 0) continue;
        EXPECT_EQ(o->tag(), "Untagged") << what;
        EXPECT_EQ(tri->activeSelf(), r.tri) << what;
        // Together with the line above, exactly one of the two indicators is lit.
        EXPECT_EQ(foot->activeSelf(), !r.tri) << what;
    }
}

// Both kinds of contact score a football, so this guards against counting one ball twice when a
// trigger touch is followed by a collision. The release clears both the kinematic flag and the
// trigger flag.
TEST(GetPoints, AFootballTouchedByTriggerThenCollisionScoresOnceAndIsReleased) {
    LevelScene s(4, 1);
    GameObject* ball = item(s, "football");
    auto* body = ball->addComponent<RigidBody>();
    body->isKinematic = true;
    auto* shape = ball->addComponent<BoxCollider>();
    shape->isTrigger = true;
    s.points().onTriggerEnter(*ball);
    s.points().onCollisionBegin(hit(ball));
    EXPECT_EQ(s.points().score, 10);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(shape->isTrigger);  // a released ball rolls on the road
}

TEST(GetPoints, EffectItemsLeaveTheirEffectWhereTheyWereAndGo) {
    // Each tag goes through the handler that scores it: "plus" by trigger, "bottlePref" by
    // collision.
    for (const char* tag : {"plus", "bottlePref"}) {
        LevelScene s(4, 1);
        s.points().prefab = s.points().bottleprefab = "Prefab/Puff";
        GameObject* o = item(s, tag, {3, 1, 7});
        if (std::string(tag) == "plus")
            s.points().onTriggerEnter(*o);
        else
            s.points().onCollisionBegin(hit(o));
        EXPECT_FALSE(o->activeSelf()) << tag;
        // The effect comes from the prefab named above and is found by its own tag, since the
        // handler returns no reference to it.
        GameObject* puff = s.w.engine->findWithTag("Fx");
        ASSERT_NE(puff, nullptr) << tag;
        EXPECT_NEAR(distance(puff->transform().position(), {3, 1, 7}), 0, 1e-4f) << tag;
    }
}

// The pickups are half a second apart. The first routine ends at 1.0 s and hides both indicators,
// so the second one shows for just half a second instead of a full one.
TEST(GetPoints, IndicatorsHideOneSecondAfterAPickupEvenOneThatCameLater) {
    LevelScene s(4, 1);
    s.ride();
    GameObject* foot = s.w.make("Foot", nullptr, false);
    GameObject* tri = s.w.make("Tri", nullptr, false);
    s.points().foot = refTo(foot);
    s.points().tri = refTo(tri);
    s.points().onCollisionBegin(hit(item(s, "block")));
    s.w.seconds(0.5f);
    s.points().onCollisionBegin(hit(item(s, "egg")));
    EXPECT_TRUE(foot->activeSelf());
    EXPECT_TRUE(tri->activeSelf());
    // Brings the time to 1.02 s: a little over one frame past the first routine's end, and well
    // before 1.5 s, when the second pickup's own second would be over.
    s.w.seconds(0.52f);
    EXPECT_FALSE(foot->activeSelf());
    EXPECT_FALSE(tri->activeSelf()) << "the first pickup's routine hides both";
}

TEST(ClassicItems, AFootballTouchingTheVolumeIsReleasedOtherObjectsAreNot) {
    LevelScene s(4, 1);
    auto* volume = s.w.make("Volume")->addComponent<items>();
    GameObject* ball = item(s, "football");
    // The body sits on a child of the tagged ball, so the release has to look below the object
    // that touched the volume.
    GameObject* inner = s.w.make("Inner", ball);
    auto* body = inner->addComponent<RigidBody>();
    body->isKinematic = true;
    GameObject* crate = item(s, "box");
    auto* crateBody = crate->addComponent<RigidBody>();
    crateBody->isKinematic = true;
    volume->onTriggerEnter(*ball);
    volume->onTriggerEnter(*crate);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(crateBody->isKinematic);
}

// The handler is called directly, so the second pass reaches it although the guide is already
// inactive. The count must go from 2 to 3, not 4.
TEST(NextPosition, EachPassCountsOnceAndTheGuidePointGoes) {
    LevelScene s(4, 1);
    s.w.prefs.setInt("NextTarget", 2);
    GameObject* guide = s.w.make("Guide0");
    auto* next = guide->addComponent<NextPosition>();
    next->onTriggerEnter(*s.bike());
    next->onTriggerEnter(*s.bike());
    EXPECT_TRUE(s.w.logged("Trigger Entered"));
    EXPECT_FALSE(guide->activeSelf());
    EXPECT_EQ(s.w.prefs.getInt("NextTarget"), 3);
}

// Watches 300 frames, five seconds, and records each change of the timer with the value stored at
// that moment: 2, 1, 0, then a jump to 600.
TEST(ClassicTimer, StepsOnceASecondStoringEachValueAndStopsForGoodWhenItRunsOut) {
    test::ClassicWorld w;
    w.prefs.setFloat("RemaningTime", 3.0f);
    auto* timer = w.make("Timer")->addComponent<Timer>();
    struct Change {
        int frame;
        float left, stored;
    };
    std::vector<Change> changes;
    // Equal to the stored start value, so reading it in on the first frame is not recorded as a
    // change.
    float last = 3.0f;
    for (int frame = 1; frame <= 300; ++frame) {
        w.frames(1);
        // The braced values below are evaluated left to right, so the new time is kept in last
        // before the stored value is read, both in the frame of the change.
        if (timer->remaningTime != last)
            changes.push_back(
                {frame, last = timer->remaningTime, w.prefs.getFloat("RemaningTime")});
    }
    // Exactly four: after the jump to 600 the timer must stay still for the rest of the frames.
    ASSERT_EQ(changes.size(), 4u);
    float expected[] = {2, 1, 0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(changes[i].left, expected[i]);
        EXPECT_EQ(changes[i].stored, expected[i]);
        // Only the gaps between changes are checked, to within a frame of one second; the moment
        // of the first step is left open.
        if (i > 0) {
            EXPECT_NEAR(changes[i].frame - changes[i - 1].frame, 60, 1);
        }
    }
    // Running out is handled a frame after 0 is reached, so the 0 can be seen and stored before
    // 600 replaces it.
    EXPECT_EQ(changes[3].frame, changes[2].frame + 1);
    EXPECT_EQ(changes[3].left, 600);
    EXPECT_EQ(changes[3].stored, 0) << "the stored value stays at 0";
    EXPECT_TRUE(timer->triger);
    timer->showCounter();
    EXPECT_TRUE(w.logged("Current Timer = " + floatText(timer->nextUsage)));
}

// A missing key reads as 0, so the timer has already run out when it starts. It shows 600, stays
// there, and writes nothing to the store.
TEST(ClassicTimer, WithNothingStoredItRunsOutOnItsFirstFrame) {
    test::ClassicWorld w;
    auto* timer = w.make("Timer")->addComponent<Timer>();
    w.frames(1);
    EXPECT_TRUE(timer->triger);
    EXPECT_EQ(timer->remaningTime, 600);
    w.seconds(2);
    EXPECT_EQ(timer->remaningTime, 600);
    EXPECT_FALSE(w.prefs.hasKey("RemaningTime"));
}

}  // namespace
}  // namespace zb
