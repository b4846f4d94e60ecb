#pragma once
// The engine log: informational and error lines, plain text, to stderr and a log file.
// Every line is also kept in memory so tests and the automation driver can read it back.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    void setEcho(bool toStderr) { echo_ = toStderr; }          // off in unit tests
    bool openFile(const std::filesystem::path& path);         // appends; false if it cannot
    void closeFile();
    // Called once, with the system's reason, when a line cannot be written to the file.
    void onFileError(std::function<void(const std::string& reason)> handler) {
        onFileError_ = std::move(handler);
    }

    const std::vector<LogLine>& lines() const { return lines_; }  // every line since start
    size_t size() const { return lines_.size(); }
    bool containsSince(size_t first, std::string_view text) const;  // substring search
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    std::FILE* file_ = nullptr;
    bool echo_ = true;
    bool fileFailed_ = false;
    std::function<void(const std::string&)> onFileError_;
};

}  // namespace zb
