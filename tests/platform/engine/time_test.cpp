/*
 * Steps an engine in quarter-second frames and checks when calls delayed with invoke and coroutine
 * waits come due, against scaled and unscaled time. Clockwork components append their label and
 * operation name to one vector through gCalls, which the fixture sets before a test and clears
 * after it. A test schedules work, calls run to step whole frames, then compares the vector, the
 * ping counters or the flags the coroutines set. The last test builds a fresh engine for each
 * table row and asks how long is left until the next timer.
 */
#include <gtest/gtest.h>

#include <optional>

#include "support/engine_fixture.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/routine.hpp"

namespace zb {
namespace {

// Calls land in one shared list so their order across components shows.
std::vector<std::string>* gCalls = nullptr;

class Clockwork : public Component {
    ZB_COMPONENT(Clockwork)
public:
    std::string label;
    int pings = 0;
    static void reflect(TypeBuilder<Clockwork>& t) {
        t.op("Ping", &Clockwork::Ping);
        t.op("Pong", &Clockwork::Pong);
        t.op("Again", &Clockwork::Again);
        t.op("CancelAll", &Clockwork::CancelAll);
    }
    void note(std::string what) {
        if (gCalls) gCalls->push_back(label + what);
    }
    void Ping() {
        ++pings;
        note("Ping");
    }
    void Pong() { note("Pong"); }
    void Again() {
        note("Again");
        // Zero delay makes the new call due at once; it must still wait for a later frame, or this
        // method would run without end inside one frame.
        invoke("Again", 0);
    }
    void CancelAll() {
        note("CancelAll");
        cancelInvoke();
    }
};

// A quarter second is exact in binary, so due times fall on frame boundaries.
constexpr float kDt = 0.25f;

struct TimeTest : ::testing::Test {
    std::vector<std::string> calls;
    test::EngineFixture f;
    TimeTest() { gCalls = &calls; }
    // Runs before the members are destroyed, so a component that noted something while the engine
    // shuts down would find gCalls null and skip the write.
    ~TimeTest() override { gCalls = nullptr; }
    Clockwork* make(std::string name) {
        auto* c = f.make(name)->addComponent<Clockwork>();
        c->label = name + ".";
        return c;
    }
    void run(int frames) { f.frames(frames, kDt); }
};

// The coroutine holds a reference to the flag, not a copy, so the caller's bool must still exist
// when the wait ends.
Routine waitScaled(bool& done) {
    co_await WaitSeconds{1};
    done = true;
}
Routine waitUnscaled(bool& done) {
    co_await WaitUnscaled{1};
    done = true;
}

TEST_F(TimeTest, TimeScaleZeroFreezesScaledTimeDelayedCallsAndScaledWaitsOnly) {
    Clockwork* c = make("A");
    bool scaledDone = false, unscaledDone = false;
    c->invoke("Ping", 1);
    c->startRoutine(waitScaled(scaledDone));
    c->startRoutine(waitUnscaled(unscaledDone));

    // Two frames bring both clocks to 0.5 s. The eight frozen frames add 2 s to unscaled time
    // only, so the unscaled wait ends while the call and the scaled wait still need another 0.5 s,
    // which two frames supply at scale 1.
    run(2);
    f.engine->setTimeScale(0);
    run(8);
    const Time& t = f.engine->time();
    EXPECT_DOUBLE_EQ(t.time, 0.5);
    EXPECT_FLOAT_EQ(t.deltaTime, 0);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, kDt);
    EXPECT_DOUBLE_EQ(t.unscaledTime, 2.5);
    EXPECT_EQ(c->pings, 0);
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(unscaledDone) << "unscaled waits go on while time is frozen";

    f.engine->setTimeScale(1);
    run(1);
    EXPECT_EQ(c->pings, 0);
    EXPECT_FALSE(scaledDone);
    run(1);
    EXPECT_EQ(c->pings, 1) << "due after one second of scaled time";
    EXPECT_TRUE(scaledDone);

    // Each frame now adds 0.5 s of scaled time, so a call one second ahead needs two frames.
    f.engine->setTimeScale(2);
    c->invoke("Ping", 1);
    run(1);
    EXPECT_EQ(c->pings, 1);
    run(1);
    EXPECT_EQ(c->pings, 2) << "at double speed a second of game time takes half a second";
}

TEST_F(TimeTest, DelayedCallsRunByOperationNameInDueOrder) {
    Clockwork* a = make("A");
    Clockwork* b = make("B");
    // A's calls share a due time in the second frame, Pong scheduled first; B's call is scheduled
    // between them but due a frame earlier.
    a->invoke("Pong", 0.5f);
    b->invoke("Ping", 0.25f);
    a->invoke("Ping", 0.5f);
    EXPECT_TRUE(a->isInvoking());

    run(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Ping"}));
    run(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Ping", "A.Pong", "A.Ping"}))
        << "equal due times keep the order they were scheduled in";
    EXPECT_FALSE(a->isInvoking());

    a->invoke("NoSuchOperation", 0);
    EXPECT_FALSE(a->isInvoking());
    EXPECT_TRUE(f.logged("cannot schedule \"NoSuchOperation\": no such operation on Clockwork"));

    calls.clear();
    a->invoke("Again", 0);
    run(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Again", "A.Again", "A.Again"}))
        << "a call scheduled by a call waits for a later frame";
}

TEST_F(TimeTest, CancelInvokeCancelsEveryPendingCallOfThatComponentOnly) {
    Clockwork* a = make("A");
    Clockwork* b = make("B");
    a->invoke("Ping", 0.25f);
    a->invoke("Pong", 0.5f);
    a->invoke("Ping", 1);
    b->invoke("Ping", 0.5f);
    a->cancelInvoke();
    EXPECT_FALSE(a->isInvoking());
    EXPECT_TRUE(b->isInvoking());
    // Five frames make 1.25 s, past the latest cancelled call at 1 s, so a call that survived
    // would show in the list.
    run(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Ping"}));

    // Cancelling from inside a call also drops calls due in the same frame.
    calls.clear();
    // CancelAll is scheduled ahead of Ping for the same due time, so it runs first; in the other
    // order Ping would be recorded before the cancel.
    a->invoke("CancelAll", 0.25f);
    a->invoke("Ping", 0.25f);
    a->invoke("Pong", 1);
    run(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.CancelAll"}));
}

TEST_F(TimeTest, DelayedCallsAreKeptWhileInactiveAndEndWithTheComponent) {
    Clockwork* a = make("A");
    Ref<Clockwork> ref = refTo(a);
    a->invoke("Ping", 0.5f);
    a->gameObject().setActive(false);
    run(2);
    EXPECT_EQ(a->pings, 1) << "a pending call still runs while its object is inactive";

    a->invoke("Ping", 0.5f);
    a->gameObject().destroy();
    run(4);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Ping"}));

    Clockwork* b = make("B");
    b->invoke("Ping", 0.5f);
    f.engine->createScene("Next");  // b goes with its scene
    run(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Ping"}));
}

// A screen at rest looks again when the first timer is due, in unscaled seconds.
TEST_F(TimeTest, SecondsToNextTimerCountsDelayedCallsAndTimedWaits) {
    // The expected value is real time left after the first frame: scaled time still needed,
    // divided by the scale. With a delay of 3 at scale 0.5, the frame passes 0.125 scaled seconds,
    // leaving 2.875 / 0.5 = 5.75. At scale 0 no scaled timer can come due, so the result is empty.
    // With several timers the smallest counts: 0.25 for the call against 0.75 for each wait.
    struct Case {
        const char* what;
        float delay;  // a delayed call, scaled seconds; negative for none
        bool scaledWait, unscaledWait;  // routines waiting 1 s of each time
        float timeScale;
        std::optional<double> expected;
    } cases[] = {
        // After one frame of a quarter second, all scheduled or started before it.
        {"nothing pending", -1, false, false, 1, std::nullopt},
        {"a delayed call", 3, false, false, 1, 2.75},
        {"a delayed call at half speed takes twice as long", 3, false, false, 0.5f, 5.75},
        {"a frozen delayed call never comes", 3, false, false, 0, std::nullopt},
        {"a scaled wait", -1, true, false, 1, 0.75},
        {"a scaled wait at double speed", -1, true, false, 2, 0.25},
        {"a frozen scaled wait never comes", -1, true, false, 0, std::nullopt},
        {"an unscaled wait ignores the scale", -1, false, true, 0, 0.75},
        {"the first of several", 0.5f, true, true, 1, 0.25},
    };
    for (const Case& c : cases) {
        test::EngineFixture fx;
        auto* w = fx.make("W")->addComponent<Clockwork>();
        bool done = false;
        fx.engine->setTimeScale(c.timeScale);
        if (c.delay >= 0) w->invoke("Ping", c.delay);
        if (c.scaledWait) w->startRoutine(waitScaled(done));
        if (c.unscaledWait) w->startRoutine(waitUnscaled(done));
        fx.frames(1, kDt);
        auto left = fx.engine->secondsToNextTimer();
        // Stops before the dereference below if the engine gave no value where one is expected.
        ASSERT_EQ(left.has_value(), c.expected.has_value()) << c.what;
        if (c.expected) {
            EXPECT_NEAR(*left, *c.expected, 1e-6) << c.what;
        }
    }
}

}  // namespace
}  // namespace zb
