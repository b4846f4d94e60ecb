/*
 * Stores each line in memory, then copies it to stderr and to the log file, when those are on.
 */
#include "platform/engine/log.hpp"

#include <cerrno>
#include <cstring>

namespace zb {

Log::~Log() { closeFile(); }

void Log::write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    const char* prefix = level == LogLevel::Error ? "error: " : "";
    if (echo_) std::fprintf(stderr, "%s%.*s\n", prefix, int(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "%s%.*s\n", prefix, int(text.size()), text.data());
        // Flushed per line, because fprintf may only fill the buffer and a full disk would
        // otherwise show up at some later line.
        if (std::fflush(file_) != 0 && !fileFailed_) {
            fileFailed_ = true;  // before the handler, which may well log about it
            if (onFileError_) onFileError_(std::strerror(errno));
        }
    }
}

bool Log::openFile(const std::filesystem::path& path) {
    closeFile();
    file_ = std::fopen(path.c_str(), "a");
    // A newly opened file may report one failure of its own.
    fileFailed_ = false;
    return file_ != nullptr;
}

void Log::closeFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool Log::containsSince(size_t first, std::string_view text) const {
    for (size_t i = first; i < lines_.size(); ++i)
        if (lines_[i].text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace zb
