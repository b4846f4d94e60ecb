/*
 * Records analytics events in memory and, while an output file is open, appends each one to it as
 * a line of JSON. The public event calls only fill in an AnalyticsEvent; record() marks it, stores
 * it and passes the stored copy to writeLine(). Events recorded before setOutputFile() stay in
 * memory and are not written afterwards.
 */
#include "platform/services/analytics.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/engine/log.hpp"
#include "platform/port/charconv.hpp"
#include "platform/services/text.hpp"

namespace zb {

namespace {

// Through the float's own shortest text, so 0.1f is written as 0.1 and not as the double next to
// it. JSON has no NaN or infinity; those become null.
nlohmann::json jsonNumber(float v) {
    if (!std::isfinite(v)) return nullptr;
    const std::string text = floatText(v);
    double d = 0;
    port::fromChars(text.data(), text.data() + text.size(), d);
    return d;
}

}  // namespace

std::string_view progressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the enumerators, so the function returns a name on every
    // path.
    return "start";
}

Analytics::~Analytics() {
    if (file_) std::fclose(file_);
}

void Analytics::initialize() {
    if (initialized_) return;
    initialized_ = true;
    // With no event the line holds just its kind and, given a clock, the time; nothing is added to
    // events_.
    writeLine("initialize", nullptr);
}

void Analytics::designEvent(std::string_view name) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Design;
    e.name = name;
    record(std::move(e));
}

void Analytics::designEvent(std::string_view name, float value) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Design;
    e.name = name;
    e.value = value;
    record(std::move(e));
}

void Analytics::progressionEvent(ProgressionStatus status, std::string_view progression) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Progression;
    e.name = progression;
    e.status = status;
    record(std::move(e));
}

void Analytics::record(AnalyticsEvent event) {
    // Set before storing, so the copy in events_ and the line in the file agree.
    event.beforeInitialize = !initialized_;
    events_.push_back(std::move(event));
    // Reads the stored element because `event` has been moved from by now.
    writeLine(events_.back().kind == AnalyticsEvent::Design ? "design" : "progression",
              &events_.back());
}

bool Analytics::setOutputFile(const std::filesystem::path& path, const Clock* clock) {
    if (file_) std::fclose(file_);
    path_ = path;
    clock_ = clock;
    writeFailed_ = false;
    // Append mode keeps the lines already there. On failure file_ is null, so writeLine() returns
    // at once and events are still kept in memory.
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) {
        reportError(std::strerror(errno));
        return false;
    }
    return true;
}

void Analytics::writeLine(std::string_view kind, const AnalyticsEvent* event) {
    if (!file_) return;
    nlohmann::json line;
    if (clock_) line["utc"] = iso8601(clock_->utcNow());
    line["kind"] = kind;
    if (event) {
        line["name"] = event->name;
        if (event->kind == AnalyticsEvent::Progression)
            line["status"] = progressionStatusName(event->status);
        // A NaN value is written as null, while an event sent without a value has no "value" key.
        if (event->value) line["value"] = jsonNumber(*event->value);
        if (event->beforeInitialize) line["beforeInitialize"] = true;
    }
    // A name that is not UTF-8 must not cost the line.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (std::fputs(text.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        if (!writeFailed_) reportError(std::strerror(errno));
        writeFailed_ = true;  // one line about it, not one per event
    }
}

void Analytics::reportError(std::string_view what) {
    // A default-constructed Analytics has no log, so its write errors are dropped here.
    if (log_) log_->error(fmt::format("analytics: cannot write {}: {}", path_.string(), what));
}

}  // namespace zb
