/*
 * Stores each line in memory, then copies it to stderr when echo is on and to the file when one is
 * open.
 */
#include "platform/engine/log.hpp"

namespace zb {

Log::~Log() { closeFile(); }

void Log::write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    const char* prefix = level == LogLevel::Error ? "error: " : "";
    if (echo_) std::fprintf(stderr, "%s%.*s\n", prefix, int(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "%s%.*s\n", prefix, int(text.size()), text.data());
        // Flushed per line, so the text has left the process's buffer if it stops abruptly.
        std::fflush(file_);
    }
}

bool Log::openFile(const std::filesystem::path& path) {
    closeFile();
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void Log::closeFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

// Pass an earlier size() as first to search only the lines written since.
bool Log::containsSince(size_t first, std::string_view text) const {
    for (size_t i = first; i < lines_.size(); ++i)
        if (lines_[i].text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace zb
