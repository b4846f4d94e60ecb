#pragma once
// The analytics service: design events (a name, perhaps a value) and progression events (a status
// and a progression string). Kept in memory for the automation driver and, once a file is set,
// appended to analytics.jsonl in the data directory, one JSON object a line.
//
// The game may send events before initialize() (screens start in any order). A real analytics SDK
// queues those and sends them once it is up, so here they are recorded and written like any other
// event and count for expectations; `beforeInitialize` marks them so the order stays visible.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/clock.hpp"

namespace zb {

class Log;

enum class ProgressionStatus { Start, Complete, Fail };

std::string_view progressionStatusName(ProgressionStatus s);  // "start", "complete", "fail"

struct AnalyticsEvent {
    enum Kind { Design, Progression } kind = Design;
    std::string name;            // design event name, or the progression string
    std::optional<float> value;  // design events sent with a value
    ProgressionStatus status = ProgressionStatus::Start;  // progression events only
    bool beforeInitialize = false;
};

class Analytics {
  public:
    Analytics() = default;
    explicit Analytics(Log& log) : log_(&log) {}  // for errors writing the file
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    void initialize();  // once per launch; later calls change nothing
    bool initialized() const { return initialized_; }

    void designEvent(std::string_view name);
    void designEvent(std::string_view name, float value);
    void progressionEvent(ProgressionStatus status, std::string_view progression);

    const std::vector<AnalyticsEvent>& events() const { return events_; }  // since start

    // Appends from now on, flushed per line, each line stamped with clock->utcNow() when a clock
    // is given. Returns false (with an error line) if the file cannot be opened.
    bool setOutputFile(const std::filesystem::path& path, const Clock* clock = nullptr);

  private:
    void record(AnalyticsEvent event);
    void writeLine(std::string_view kind, const AnalyticsEvent* event);
    void reportError(std::string_view what);

    Log* log_ = nullptr;
    bool initialized_ = false;
    std::vector<AnalyticsEvent> events_;
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    const Clock* clock_ = nullptr;
    bool writeFailed_ = false;
};

}  // namespace zb
