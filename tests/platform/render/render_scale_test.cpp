#include "platform/render/render_scale.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace zb {
namespace {

constexpr double kBudget = 1.0 / 60;

// A frame's cost in ms from the scale it is drawn at and its number: the controller's own
// choices feed back into what it measures, as in the game.
using CostModel = std::function<double(float scale, int frame)>;

// The cost measured on this machine: 4 ms fixed and the rest by the pixel (28.4 ms at full scale).
double race(float s) { return 4.0 + 24.4 * double(s) * double(s); }

struct Ride {
    float finalScale = 1;
    int changes = 0;
    int reversals = 0;           // a step up after a step down, or the other way
    int lastChange = -1;         // the frame of the last change
    float lowest = 1;
};

Ride ride(const CostModel& cost, int frames) {
    RenderScaleController c(kBudget);
    Ride run;
    int lastDirection = 0;
    for (int i = 0; i < frames; ++i) {
        float before = c.scale();
        if (!c.addFrame(cost(c.scale(), i) * 1e-3)) continue;
        int direction = c.scale() < before ? -1 : 1;
        if (lastDirection && direction != lastDirection) ++run.reversals;
        lastDirection = direction;
        ++run.changes;
        run.lastChange = i;
        run.lowest = std::min(run.lowest, c.scale());
    }
    run.finalScale = c.scale();
    return run;
}

TEST(RenderScaleController, FollowsSustainedTrendsInFewStepsWithoutOscillating) {
    struct Case {
        const char* name;
        CostModel cost;
        int frames;
        float finalScale;
        int maxChanges;
        int maxReversals;
        float lowest;  // the scale never went below this
    };
    const Case cases[] = {
        {"light frames keep full scale", [](float, int) { return 8.0; }, 1200, 1.0f, 0, 0, 1.0f},
        {"frames just under the line keep full scale", [](float, int) { return 14.5; }, 1200, 1.0f, 0, 0, 1.0f},
        // One frame in twelve at 40 ms is under the 90th percentile: a hitch, not a trend.
        {"rare long frames are no trend", [](float, int i) { return i % 12 == 0 ? 40.0 : 9.0; }, 1200, 1.0f, 0, 0, 1.0f},
        {"a heavy half second is no trend", [](float, int i) { return i >= 300 && i < 330 ? 30.0 : 9.0; }, 1200,
         1.0f, 0, 0, 1.0f},
        // 28.4 ms at full scale: down to the step whose frames fit (13.5 ms at 0.625), and it
        // stays there, as 0.75 is predicted over the line.
        {"the race on a slow machine settles", [](float s, int) { return race(s); }, 3000, 0.625f, 2, 0, 0.625f},
        // The same with the frames jittering by ±1 ms: no step back and forth.
        {"a jittery race settles",
         [](float s, int i) { return race(s) + 1.0 * std::sin(double(i) * 1.7); }, 3000, 0.625f, 3, 0, 0.625f},
        // All cost by the pixel, just under the line at 0.875: it must not creep up again.
        {"cost at the line at a step holds it",
         [](float s, int) { return 14.8 * double(s) * double(s) / (0.875 * 0.875); }, 3000, 0.875f, 1, 0, 0.875f},
        // The race, then a menu costing little: back up to full scale, each way monotone.
        {"the load going away brings full scale back",
         [](float s, int i) { return i < 900 ? race(s) : 2.0 + 4.0 * double(s) * double(s); }, 3000, 1.0f, 6, 1,
         0.625f},
        // Beyond what half scale can help: it stops at the lowest step.
        {"an overloaded machine stops at half scale", [](float s, int) { return 20.0 + 30.0 * double(s) * double(s); },
         3000, 0.5f, 4, 0, 0.5f},
    };
    for (const Case& c : cases) {
        Ride run = ride(c.cost, c.frames);
        EXPECT_FLOAT_EQ(run.finalScale, c.finalScale) << c.name;
        EXPECT_LE(run.changes, c.maxChanges) << c.name;
        EXPECT_LE(run.reversals, c.maxReversals) << c.name;
        EXPECT_FLOAT_EQ(run.lowest, c.lowest) << c.name;
        if (run.changes > 0) {
            EXPECT_LT(run.lastChange, c.frames * 2 / 3) << c.name << ": still moving late in the run";
        }
    }
}

// A trend is acted on only once it has lasted: a step down needs two heavy windows of 30 frames,
// and a step up four light ones.
TEST(RenderScaleController, ChangesOnlyAfterASustainedTrend) {
    RenderScaleController c(kBudget);
    int frame = 0;
    auto feed = [&](int n, double ms) {
        bool changed = false;
        for (int i = 0; i < n; ++i, ++frame) changed = c.addFrame(ms * 1e-3) || changed;
        return changed;
    };
    EXPECT_FALSE(feed(59, 20.0));
    EXPECT_FLOAT_EQ(c.scale(), 1.0f);
    EXPECT_TRUE(feed(1, 20.0));  // the second heavy window ends
    EXPECT_FLOAT_EQ(c.scale(), 0.875f);
    EXPECT_NEAR(c.lastP90(), 0.020, 1e-9);
    // The window after a change is not judged, then four light ones bring it up.
    EXPECT_FALSE(feed(30 + 119, 3.0));
    EXPECT_FLOAT_EQ(c.scale(), 0.875f);
    EXPECT_TRUE(feed(1, 3.0));
    EXPECT_FLOAT_EQ(c.scale(), 1.0f);
}

TEST(RenderScaleController, FarOverTheBudgetGoesTwoStepsAtOnce) {
    RenderScaleController c(kBudget);
    for (int i = 0; i < 60; ++i) c.addFrame(0.030);
    EXPECT_FLOAT_EQ(c.scale(), 0.75f);
}

TEST(RenderScaleController, MeasurementsThatAreNoTimesAreIgnored) {
    RenderScaleController c(kBudget);
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(c.addFrame(std::numeric_limits<double>::quiet_NaN()));
        EXPECT_FALSE(c.addFrame(-1));
        EXPECT_FALSE(c.addFrame(std::numeric_limits<double>::infinity()));
    }
    EXPECT_FLOAT_EQ(c.scale(), 1.0f);
    EXPECT_EQ(c.lastP90(), 0);
}

TEST(RenderScale, ParsesAutoOrAScaleFromHalfToOne) {
    struct Case {
        const char* text;
        bool ok;
        std::optional<float> fixed;
    };
    const Case cases[] = {
        {"auto", true, std::nullopt}, {"0.5", true, 0.5f},  {"1", true, 1.0f},     {"1.0", true, 1.0f},
        {"0.75", true, 0.75f},        {"0.4", false, {}},   {"1.01", false, {}},   {"Auto", false, {}},
        {"", false, {}},              {"0.7x", false, {}},  {"nan", false, {}},    {"-0.5", false, {}},
    };
    for (const Case& c : cases) {
        std::optional<float> fixed = 0.123f;
        std::string error;
        EXPECT_EQ(parseRenderScale(c.text, fixed, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(fixed, c.fixed) << c.text;
        } else {
            EXPECT_EQ(error, std::string("\"") + c.text + "\" is neither auto nor a scale from 0.5 to 1.0");
        }
    }
}

}  // namespace
}  // namespace zb
