#pragma once
// `--frame-times FILE`: one line for every frame shown, written where it is swapped (the
// presenting thread, or the game's own when it swaps itself), so the file tells the frame times
// a player sees, stalls included, not what the game thought it was doing.
//
//   swap_s frame_ms
//   0.016702 16.702
//
// swap_s: when the swap returned, in seconds since the log was opened; frame_ms: since the
// swap before (for the first line, since the log was opened).

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace zb {

class FrameTimeLog {
public:
    using Clock = std::chrono::steady_clock;

    // Null with the reason when the file cannot be written.
    static std::unique_ptr<FrameTimeLog> open(const std::filesystem::path& file, std::string& error,
                                              Clock::time_point start = Clock::now());
    ~FrameTimeLog();
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;

    // A frame was swapped at `at`. One thread at a time.
    void swapped(Clock::time_point at = Clock::now());

private:
    FrameTimeLog(std::FILE* file, Clock::time_point start) : file_(file), start_(start), last_(start) {}
    std::FILE* file_;
    Clock::time_point start_, last_;
};

}  // namespace zb
