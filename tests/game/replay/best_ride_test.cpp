/*
 * Checks how a level's best ride is found on disk: the file name it gets, and what a read returns
 * and leaves behind for a missing, good, damaged or foreign file. Each test starts with an emptied
 * temporary directory and a quiet log, and judges the outcome by the returned ride, the files left
 * over and the logged lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/engine/log.hpp"
#include "replay/ride_recorder.hpp"

namespace zb {
namespace {

namespace fs = std::filesystem;

struct BestRide : ::testing::Test {
    // The process id keeps test processes that run at the same time from deleting each other's
    // directory.
    fs::path dir = fs::temp_directory_path() / ("best-ride-test-" + std::to_string(getpid()));
    fs::path file = bestRideFile(dir, "career", 4);
    Log log;
    void SetUp() override {
        log.setEcho(false);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    Ride ride() const {
        Ride r;
        r.mode = "career";
        r.level = 4;
        r.steps.assign(120, RideStep{127, 0, 0});
        r.result = {true, 20.5f, 0, 120, {1, 2, 3}};
        return r;
    }
    static bool logged(const Log& in, LogLevel level, const std::string& part) {
        for (const LogLine& l : in.lines())
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(BestRide, IsNamedByModeAndLevel) {
    EXPECT_EQ(bestRideFile("/d/replays", "career", 1), fs::path("/d/replays/career-1.replay"));
    EXPECT_EQ(bestRideFile("/d/replays", "classic", 5), fs::path("/d/replays/classic-5.replay"));
}

TEST_F(BestRide, NoneWhenThereIsNoFile) {
    EXPECT_FALSE(readBestRide(file, log));
    // A level without a best ride is an ordinary case, so not even an information line may appear.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(BestRide, ReadsAGoodOne) {
    std::string why;
    ASSERT_TRUE(saveRide(file, ride(), why)) << why;
    auto best = readBestRide(file, log);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->result, ride().result);
}

// Cut, flipped and foreign bytes: each a table row with what becomes of the file.
TEST_F(BestRide, ADamagedOneIsMovedAsideAndAForeignOneStays) {
    const std::string good = encodeRide(ride());
    Ride foreign = ride();
    foreign.version = "0.0-other";
    std::string flipped = good;
    // One changed bit leaves the length as it was, so unlike the cut row this one can only be
    // noticed from the content.
    flipped[20] ^= 1;
    struct Case { const char* name; std::string bytes; bool movedAside; };
    const Case cases[] = {
        {"cut", good.substr(0, good.size() / 2), true},
        {"flipped", flipped, true},
        {"not a ride", "hello", true},
        {"another version", encodeRide(foreign), false},
    };
    for (const Case& c : cases) {
        // Empties the directory again, or the ".damaged" file of an earlier row would still be
        // there when the last row expects none.
        SetUp();
        Log caseLog;
        caseLog.setEcho(false);
        // The unnamed stream closes at the end of this statement, so the bytes are written out
        // before the read below.
        std::ofstream(file, std::ios::binary) << c.bytes;
        EXPECT_FALSE(readBestRide(file, caseLog)) << c.name;
        EXPECT_EQ(fs::exists(file.string() + ".damaged"), c.movedAside) << c.name;
        // Together with the check above this demands a move and not a copy: exactly one of the two
        // files exists afterwards.
        EXPECT_EQ(fs::exists(file), !c.movedAside) << c.name;
        EXPECT_EQ(logged(caseLog, LogLevel::Error, "career-4.replay"), c.movedAside) << c.name;
        EXPECT_EQ(logged(caseLog, LogLevel::Error, "moved aside"), c.movedAside) << c.name;
        EXPECT_EQ(logged(caseLog, LogLevel::Info, "0.0-other"), !c.movedAside) << c.name;
    }
}

}  // namespace
}  // namespace zb
