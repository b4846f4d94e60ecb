/*
 * Writes swap times as text rows: open creates the file and its heading, swapped adds a row and
 * remembers the time for the next difference, and the destructor closes the file.
 */
#include "app/frame_times.hpp"

#include <cerrno>
#include <cstring>

namespace zb {

std::unique_ptr<FrameTimeLog> FrameTimeLog::open(const std::filesystem::path& file, std::string& error,
                                                 Clock::time_point start) {
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) {
        error = "--frame-times: cannot write " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    std::fputs("swap_s frame_ms\n", f);
    // Plain new, because make_unique cannot reach the private constructor.
    return std::unique_ptr<FrameTimeLog>(new FrameTimeLog(f, start));
}

FrameTimeLog::~FrameTimeLog() { std::fclose(file_); }

void FrameTimeLog::swapped(Clock::time_point at) {
    using Seconds = std::chrono::duration<double>;
    std::fprintf(file_, "%.6f %.3f\n", Seconds(at - start_).count(), Seconds(at - last_).count() * 1e3);
    last_ = at;
}

}  // namespace zb
