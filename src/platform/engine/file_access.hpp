#pragma once
// Why a file of the game cannot be written, in words: for the log line, and shorter for the
// player, who may be a parent reading a toast.

#include <filesystem>
#include <optional>
#include <string>

namespace zb {

struct WriteProblem {
    std::string plain;   // "the file progress.db belongs to another user"
    std::string detail;  // names the path, the owner and the system's reason
};

// Why this process cannot write `file`, or create it in its folder; with makesNeighbours, also
// the -wal and -shm files a database makes beside itself. nullopt when nothing stands in the way.
std::optional<WriteProblem> whyNotWritable(const std::filesystem::path& file,
                                           bool makesNeighbours = false);

}  // namespace zb
