#include "app/frame_times.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace zb {
namespace {

std::filesystem::path scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("zb-frame-times-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One line a swap under the header: when, since the log opened, and how long since the swap
// before it, so a stall reads as the long frame it was.
TEST(FrameTimeLog, WritesEachSwapAndTheFrameBeforeIt) {
    using namespace std::chrono;
    auto file = scratch("times.txt");
    FrameTimeLog::Clock::time_point start{seconds(100)};
    {
        std::string error;
        auto log = FrameTimeLog::open(file, error, start);
        ASSERT_TRUE(log) << error;
        log->swapped(start + microseconds(16'700));
        log->swapped(start + microseconds(33'400));
        log->swapped(start + microseconds(83'400));  // a 50 ms stall
    }
    EXPECT_EQ(read(file),
              "swap_s frame_ms\n"
              "0.016700 16.700\n"
              "0.033400 16.700\n"
              "0.083400 50.000\n");
    std::filesystem::remove_all(file.parent_path());
}

TEST(FrameTimeLog, AFileThatCannotBeWrittenIsNamed) {
    std::string error;
    auto log = FrameTimeLog::open("/nonexistent-dir/times.txt", error);
    EXPECT_FALSE(log);
    EXPECT_EQ(error.rfind("--frame-times: cannot write /nonexistent-dir/times.txt: ", 0), 0u) << error;
}

}  // namespace
}  // namespace zb
