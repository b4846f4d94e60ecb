/*
 * Tests coroutines that a component starts and the engine resumes frame by frame. startRoutine
 * runs the body up to its first wait; after that, each frame resumes those whose wait is over,
 * until they finish, throw, are stopped, or lose their object. The coroutines write their progress
 * into a Trace, and a FrameGuard inside the coroutine shows when its frame is freed. Frames
 * advance by the fixed step kDt, so the tests can name the exact frame of each step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "support/engine_fixture.hpp"
#include "platform/engine/routine.hpp"

namespace zb {
namespace {

class RoutineOwner : public Component {
    ZB_COMPONENT(RoutineOwner)
public:
    std::function<void()> atUpdate;
    void onUpdate() override {
        // Emptied before it is called, so the function runs in one update only and may itself set
        // a new one.
        if (atUpdate) std::exchange(atUpdate, nullptr)();
    }
};

// Sets a flag when the coroutine frame that holds it is freed.
struct FrameGuard {
    // The flag belongs to the test body, so the coroutine must have ended before that body
    // returns.
    bool* freed;
    ~FrameGuard() { *freed = true; }
};

using Trace = std::vector<std::string>;
// A quarter is exact in binary, so two frames add up to exactly the 0.5 s that everyWait waits
// for.
constexpr float kDt = 0.25f;

struct RoutineTest : ::testing::Test {
    test::EngineFixture f;
    Trace trace;
    RoutineOwner* owner = f.make("Owner")->addComponent<RoutineOwner>();
    Routines& routines() { return f.engine->routines(); }
    void run(int frames) { f.frames(frames, kDt); }
};

// The coroutine keeps these references, not copies, so what they refer to must outlive the
// routine.
Routine everyWait(Trace& t, bool& go, int& checks) {
    t.push_back("begin");
    co_await NextFrame{};
    t.push_back("next");
    co_await WaitSeconds{0.5f};
    t.push_back("seconds");
    WaitUntil ready{[&] {
        ++checks;
        return go;
    }};
    co_await ready;
    t.push_back("until");
}

TEST_F(RoutineTest, EachWaitResumesInALaterFrameWhenItIsOver) {
    bool go = false;
    int checks = 0;
    owner->startRoutine(everyWait(trace, go, checks));
    EXPECT_EQ(trace, (Trace{"begin"})) << "runs at once up to its first wait";
    run(1);
    EXPECT_EQ(trace, (Trace{"begin", "next"}));
    run(1);
    EXPECT_EQ(trace.size(), 2u);
    // The half second starts in frame 1, stands at 0.25 after frame 2 and at 0.5 after frame 3.
    run(1);
    EXPECT_EQ(trace, (Trace{"begin", "next", "seconds"})) << "half a second after it began to wait";
    run(2);
    // The wait began in frame 3 and frames 4 and 5 made one test each, so the condition is not
    // tested in the frame that reaches it.
    EXPECT_EQ(checks, 2) << "the condition is tested once a frame";
    EXPECT_EQ(trace.size(), 3u);
    go = true;
    run(1);
    EXPECT_EQ(trace, (Trace{"begin", "next", "seconds", "until"}));
    EXPECT_EQ(routines().count(), 0u);
}

Routine twoFrames(Trace& t) {
    t.push_back("begin");
    co_await NextFrame{};
    t.push_back("next");
}

TEST_F(RoutineTest, ARoutineStartedInAFrameDoesNotResumeInThatFrame) {
    run(1);
    // Starts the routine from inside onUpdate, thus in the middle of a frame.
    owner->atUpdate = [&] { owner->startRoutine(twoFrames(trace)); };
    run(1);
    EXPECT_EQ(trace, (Trace{"begin"})) << "the routine phase comes after update, but not this frame";
    run(1);
    EXPECT_EQ(trace, (Trace{"begin", "next"}));
}

// Never returns by itself, so the guard can fire only when the routine is ended from outside.
Routine guarded(Trace& t, bool& freed) {
    FrameGuard g{&freed};
    for (;;) {
        t.push_back("tick");
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyedButNotWhenDisabled) {
    bool freed = false;
    owner->startRoutine(guarded(trace, freed));
    owner->setEnabled(false);
    run(2);
    // One tick from the start and one from each of the two frames.
    EXPECT_EQ(trace.size(), 3u) << "a disabled component's routines go on";
    owner->setEnabled(true);

    owner->gameObject().setActive(false);
    // Deactivation frees the coroutine at once, inside setActive; destruction below waits for the
    // end of the frame.
    EXPECT_TRUE(freed);
    EXPECT_EQ(routines().count(), 0u);
    owner->gameObject().setActive(true);
    run(2);
    EXPECT_EQ(trace.size(), 3u) << "reactivation does not bring it back";

    bool freed2 = false;
    owner->startRoutine(guarded(trace, freed2));
    owner->gameObject().destroy();
    EXPECT_FALSE(freed2);
    run(1);
    EXPECT_TRUE(freed2);
    EXPECT_EQ(routines().count(), 0u);
}

Routine deactivatesItsObject(RoutineOwner& self, Trace& t, bool& freed) {
    FrameGuard g{&freed};
    co_await NextFrame{};
    self.gameObject().setActive(false);
    // The coroutine is still executing here, so it cannot be freed inside setActive; that happens
    // when it reaches the next wait.
    t.push_back("ran on to its next wait");
    co_await NextFrame{};
    t.push_back("never");
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    bool freed = false;
    owner->startRoutine(deactivatesItsObject(*owner, trace, freed));
    run(1);
    EXPECT_EQ(trace, (Trace{"ran on to its next wait"}));
    EXPECT_TRUE(freed);
    owner->gameObject().setActive(true);
    run(3);
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_EQ(routines().count(), 0u);
}

// The condition returns true, but by then the object is inactive, so the body is not resumed.
// "tested" appears once although two frames run.
Routine conditionDeactivatesItsObject(RoutineOwner& self, Trace& t, bool& freed) {
    FrameGuard g{&freed};
    WaitUntil ready{[&] {
        t.push_back("tested");
        self.gameObject().setActive(false);
        return true;
    }};
    co_await ready;
    t.push_back("never");
}

TEST_F(RoutineTest, AWaitConditionThatDeactivatesItsOwnObjectEndsTheRoutine) {
    bool freed = false;
    owner->startRoutine(conditionDeactivatesItsObject(*owner, trace, freed));
    run(2);
    EXPECT_EQ(trace, (Trace{"tested"}));
    EXPECT_TRUE(freed);
    EXPECT_EQ(routines().count(), 0u);
}

Routine throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, StopStartOnInactiveAndExceptions) {
    bool freed = false;
    RoutineId id = owner->startRoutine(guarded(trace, freed));
    bool otherFreed = false;
    owner->startRoutine(guarded(trace, otherFreed));
    owner->stopRoutine(id);
    // Stopping by id frees only that routine; the second, from the same coroutine function and on
    // the same owner, goes on.
    EXPECT_TRUE(freed);
    EXPECT_FALSE(otherFreed);
    owner->stopAllRoutines();
    EXPECT_TRUE(otherFreed);

    owner->startRoutine(throws());
    // The exception does not leave the frame loop: it ends that one routine and goes into the log.
    run(1);
    EXPECT_TRUE(f.logged("routine ended by an exception: boom"));
    EXPECT_EQ(routines().count(), 0u);

    owner->gameObject().setActive(false);
    trace.clear();
    // Id 0 means that nothing was started. The trace stays empty because calling the coroutine
    // function does not run its body either.
    EXPECT_EQ(owner->startRoutine(twoFrames(trace)), 0u);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(f.logged("cannot start a routine on inactive /Owner"));
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

class HoldingWaiter : public Component {
    ZB_COMPONENT(HoldingWaiter)
public:
    std::shared_ptr<int> flag;
    bool done = false;
    static void reflect(TypeBuilder<HoldingWaiter>&) {}
    // A member coroutine uses this after each wait, so the component has to outlive it.
    Routine run() {
        // The condition owns a copy of the pointer: it must be freed exactly once.
        WaitUntil ready{[held = flag] { return *held == 1; }};
        co_await ready;
        done = true;
    }
};

TEST(RoutineConditionTest, AConditionOwningMemoryIsFreedOnce) {
    test::EngineFixture f;
    auto flag = std::make_shared<int>(0);
    auto* w = f.make("W")->addComponent<HoldingWaiter>();
    w->flag = flag;
    w->startRoutine(w->run());
    // The flag is still 0, so these frames test the condition without ending the wait.
    f.frames(2);
    *flag = 1;
    f.frames(2);
    EXPECT_TRUE(w->done);
    w->flag.reset();
    // With the component's pointer reset, only the local one may remain. A higher count would mean
    // that the condition's copy was not released.
    EXPECT_EQ(flag.use_count(), 1);
}

}  // namespace
}  // namespace zb
