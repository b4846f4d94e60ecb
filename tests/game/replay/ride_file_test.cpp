/*
 * Checks the ride format from both sides: an encoded ride decodes to an equal one, and bytes that
 * are cut, altered, unrelated or from another version are refused with a matching error kind. One
 * sample ride with varied data feeds most of the tests. The rest cover rounding of control values,
 * the size of a long ride, saving through the file system, and the order in which two rides are
 * ranked.
 */
#include "replay/ride_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <unistd.h>

namespace zb {
namespace {

// Neighbouring fields get different values, so a swapped or dropped one shows in the round trip.
// The seed is larger than 32 bits can hold, which would expose a narrowed field.
Ride sampleRide() {
    Ride r;
    r.mode = "career";
    r.level = 3;
    r.vehicle = 2;
    r.assist = false;
    r.autoGo = true;
    r.seed = 1234567890123ull;
    r.okStep = 41;
    r.countdownStep = 42;
    // Mixes long runs with frequent changes: the first value switches once, at step 300, the
    // second is set for one step in 50, and the third cycles through -1, 0 and 1, holding each for
    // 7 steps.
    for (int i = 0; i < 600; ++i)
        r.steps.push_back({int8_t(i < 300 ? 127 : 0), int8_t(i % 50 == 0 ? 127 : 0), int8_t((i / 7) % 3 - 1) });
    // The lists hold a repeated step (17), the first and last step index (0 and 599) and, below,
    // 600, which is one past the last step.
    r.resets = {0, 17, 17, 599};
    r.checkpointResets = {3, 17, 600};
    r.uprightResets = {17, 18};
    for (int i = 0; i < 60; ++i)
        r.poses.push_back({{i * 150, -3 + i, 40000 - i * 7}, {int8_t(i), -2, 3, 126}});
    r.result = {true, 12.375f, 0, 600, {1.5f, -2.25f, 300.125f}};
    return r;
}

TEST(RideFile, RoundTripsEveryField) {
    const Ride r = sampleRide();
    RideError error;
    std::string why;
    auto back = decodeRide(encodeRide(r), error, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(error, RideError::None);
    // The sample never sets a version, yet the decoded ride must carry the game's own.
    EXPECT_EQ(back->version, gameVersion());
    EXPECT_EQ(back->mode, r.mode);
    EXPECT_EQ(back->level, r.level);
    EXPECT_EQ(back->vehicle, r.vehicle);
    EXPECT_EQ(back->assist, r.assist);
    EXPECT_EQ(back->autoGo, r.autoGo);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->okStep, r.okStep);
    EXPECT_EQ(back->countdownStep, r.countdownStep);
    EXPECT_EQ(back->steps, r.steps);
    EXPECT_EQ(back->resets, r.resets);
    EXPECT_EQ(back->checkpointResets, r.checkpointResets);
    EXPECT_EQ(back->uprightResets, r.uprightResets);
    EXPECT_EQ(back->poses, r.poses);
    EXPECT_EQ(back->result, r.result);
}

// Inputs beyond -1 to 1 are clamped and NaN becomes 0. For 0.5 the product 0.5 * 127 = 63.5 rounds
// up to 64. The scale is symmetric, so -1 gives -127 and not -128.
TEST(RideFile, QuantisesToTheNearestStepAndBack) {
    struct Case { float in; int8_t q; };
    for (Case c : {Case{0, 0}, {1, 127}, {-1, -127}, {2.5f, 127}, {-7, -127}, {0.5f, 64},
                   {std::nanf(""), 0}}) {
        EXPECT_EQ(quantiseUnit(c.in), c.q) << c.in;
        // A value that was quantised once must survive further trips unchanged, or a ride would
        // drift each time it is converted.
        EXPECT_EQ(quantiseUnit(unitValue(c.q)), c.q) << c.in;
    }
    EXPECT_EQ(unitValue(127), 1.0f);
    EXPECT_EQ(unitValue(-127), -1.0f);
}

TEST(RideFile, RefusesEveryCutOfAGoodFile) {
    const std::string bytes = encodeRide(sampleRide());
    // Runs from the empty string to one byte short of the whole, so no prefix may pass for a
    // shorter ride.
    for (size_t n = 0; n < bytes.size(); ++n) {
        RideError error;
        std::string why;
        EXPECT_FALSE(decodeRide(bytes.substr(0, n), error, why)) << n;
        EXPECT_EQ(error, RideError::Unreadable) << n;
        EXPECT_FALSE(why.empty()) << n;
    }
}

TEST(RideFile, RefusesAFlippedByte) {
    std::string bytes = encodeRide(sampleRide());
    // Flips a single bit in the middle; the length still fits, so the refusal has to come from
    // checking the content.
    bytes[bytes.size() / 2] ^= 0x04;
    RideError error;
    std::string why;
    EXPECT_FALSE(decodeRide(bytes, error, why));
    EXPECT_EQ(error, RideError::Unreadable);
    EXPECT_NE(why.find("damaged"), std::string::npos) << why;
}

TEST(RideFile, NamesARideOfAnotherVersion) {
    Ride r = sampleRide();
    r.version = "0.0-elsewhere";
    RideError error;
    std::string why;
    // The encoder writes the version held by the ride, which is what lets the test make a foreign
    // file here.
    EXPECT_FALSE(decodeRide(encodeRide(r), error, why));
    EXPECT_EQ(error, RideError::ForeignVersion);
    EXPECT_NE(why.find("0.0-elsewhere"), std::string::npos) << why;
}

TEST(RideFile, RefusesWhatIsNotARide) {
    // Covers no bytes at all, plain text, and a block one byte over the size limit.
    for (std::string bytes : {std::string(), std::string("hello world, not a ride"),
                              std::string(kMaxRideFileBytes + 1, 'Z')}) {
        RideError error;
        std::string why;
        EXPECT_FALSE(decodeRide(bytes, error, why));
        EXPECT_EQ(error, RideError::Unreadable);
    }
}

// A 90 s ride of a child mashing the controls, a change every few steps, stays small.
TEST(RideFile, ANinetySecondMashingRideIsSmall) {
    Ride r = sampleRide();
    r.steps.clear();
    uint32_t x = 12345;
    RideStep s;
    for (int i = 0; i < 90 * 60; ++i) {
        // Unsigned arithmetic wraps, so the fixed start value gives the same ride on every run.
        // The tests below use bits from 16 upwards, because the low bits of such a generator
        // repeat in short cycles.
        x = x * 1103515245u + 12345u;
        if ((x >> 16) % 6 == 0) {  // one step in six changes something
            s.throttle = (x >> 20) & 1 ? 127 : 0;
            s.brake = (x >> 21) & 1 ? 127 : 0;
            // The cast to int comes before the subtraction; in unsigned arithmetic 0 - 1 would
            // wrap. The result is -127, 0 or 127.
            s.lean = int8_t(int((x >> 22) % 3) - 1) * 127;
        }
        r.steps.push_back(s);
    }
    // With the ghost's poses: 20 m/s along, bumps and turns.
    r.poses.clear();
    for (int i = 0; i < 90 * 60 / int(kPoseEvery); ++i)
        r.poses.push_back({{i * 33, 50 + (i % 9) * 4, i * 200}, {int8_t(i % 20), int8_t(-(i % 30)), 3, 120}});
    // At three bytes a step the 5400 steps alone would take 16200 of the 16384 bytes allowed,
    // leaving almost nothing for the poses.
    EXPECT_LT(encodeRide(r).size(), 16u * 1024u);
}

TEST(RideFile, SavesThroughATemporaryFileAndLoadsBack) {
    const auto dir = std::filesystem::temp_directory_path() / ("ride-file-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // The "replays" directory does not exist yet, so saving has to create it.
    const auto file = dir / "replays" / "career-1.replay";
    std::string why;
    ASSERT_TRUE(saveRide(file, sampleRide(), why)) << why;
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    RideError error;
    auto back = loadRide(file, error, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->steps, sampleRide().steps);
    // A missing file names itself.
    EXPECT_FALSE(loadRide(dir / "nothing.replay", error, why));
    EXPECT_NE(why.find("nothing.replay"), std::string::npos) << why;
    std::filesystem::remove_all(dir);
}

TEST(RideFile, BestIsFinishedThenPointsForClassicThenTimeLeft) {
    auto ride = [](const char* mode, bool finished, float left, int points) {
        Ride r;
        r.mode = mode;
        r.result = {finished, left, points, 0, {}};
        return r;
    };
    struct Case { Ride a, b; bool beats; };
    // The comparison is strict, so equal rides do not beat each other. A finished ride with 1 left
    // beats an unfinished one with 50. In classic, 900 points with 1 left beat 800 with 40, and
    // time decides only when the points are equal.
    const Case cases[] = {
        {ride("career", true, 10, 0), ride("career", true, 9, 0), true},
        {ride("career", true, 9, 0), ride("career", true, 10, 0), false},
        {ride("career", true, 10, 0), ride("career", true, 10, 0), false},
        {ride("career", true, 1, 0), ride("career", false, 50, 0), true},
        {ride("ramp", false, 50, 0), ride("ramp", true, 1, 0), false},
        {ride("classic", true, 1, 900), ride("classic", true, 40, 800), true},
        {ride("classic", true, 40, 800), ride("classic", true, 1, 900), false},
        {ride("classic", true, 40, 800), ride("classic", true, 1, 800), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rideBeats(cases[i].a, cases[i].b), cases[i].beats) << i;
}

}  // namespace
}  // namespace zb
