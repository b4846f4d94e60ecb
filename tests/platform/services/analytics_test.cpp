/*
 * Checks that analytics events are kept in memory and, once an output file is set, also written as
 * one JSON object per line. A manual clock gives the file tests exact timestamps, and a silent log
 * shows whether a failure was reported. The file is read back while the service is still alive, so
 * the tests depend on each line being flushed when its event is recorded.
 */
#include "platform/services/analytics.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/log.hpp"
#include "support/temp_dir.hpp"

namespace zb {
namespace {

using namespace std::chrono;
using nlohmann::json;

// Parses each line by itself. A blank or half-written line makes json::parse throw, which fails
// the test.
std::vector<json> jsonLines(const std::filesystem::path& path) {
    std::vector<json> lines;
    std::istringstream in(test::readFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

TEST(Analytics, RecordsEventsInOrderAndMarksThoseBeforeInitialize) {
    Analytics analytics;
    analytics.designEvent("UI_Navigation:Home_Screen:Early");
    EXPECT_FALSE(analytics.initialized());
    analytics.initialize();
    EXPECT_TRUE(analytics.initialized());
    analytics.designEvent("UI_Navigation:Gameplay_Screen:Level_No_ 2", 0.0f);
    analytics.progressionEvent(ProgressionStatus::Complete, "Mode_careerLevel_No_2");

    const auto& events = analytics.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, AnalyticsEvent::Design);
    EXPECT_EQ(events[0].name, "UI_Navigation:Home_Screen:Early");
    EXPECT_FALSE(events[0].value.has_value());
    EXPECT_TRUE(events[0].beforeInitialize);
    // Compares an optional with a number, so an empty value would fail: an explicit zero must stay
    // distinct from no value, as in the first event.
    EXPECT_EQ(events[1].value, 0.0f);
    EXPECT_FALSE(events[1].beforeInitialize);
    EXPECT_EQ(events[2].kind, AnalyticsEvent::Progression);
    EXPECT_EQ(events[2].status, ProgressionStatus::Complete);
    EXPECT_EQ(events[2].name, "Mode_careerLevel_No_2");
}

TEST(Analytics, WritesOneJsonObjectALineFlushedAsItGoes) {
    test::TempDir dir;
    Log log;
    log.setEcho(false);
    // Stands at 06:00:00 UTC until advanced. It is declared before the service, which is given its
    // address, and so outlives it.
    ManualClock clock(TimePoint{sys_days{2026y / December / 23}} + 6h);
    Analytics analytics(log);
    ASSERT_TRUE(analytics.setOutputFile(dir / "analytics.jsonl", &clock));

    analytics.progressionEvent(ProgressionStatus::Start, "Mode_rampLevel_No_0");
    analytics.initialize();
    // A second initialize must add no line: the six calls here give five lines.
    analytics.initialize();
    // Moves the clock to 06:00:01.5, the time expected in the third line.
    clock.advance(duration<double>(1.5));
    analytics.designEvent("UI_Navigation:Home_Screen:Play", 0.1f);
    // JSON has no NaN, so the value is expected as null with the line still valid.
    analytics.designEvent("UI_Navigation:Odd", std::numeric_limits<float>::quiet_NaN());
    analytics.progressionEvent(ProgressionStatus::Fail, "Mode_rampLevel_No_0");

    // Read while the service is still open: every line must already be on disk.
    const std::vector<json> lines = jsonLines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 5u);
    // Comparing parsed objects ignores key order but not extra keys, so this also proves that an
    // event without a value gets no "value" key.
    EXPECT_EQ(lines[0],
              json::parse(R"({"utc":"2026-12-23T06:00:00Z","kind":"progression","status":"start",
                              "name":"Mode_rampLevel_No_0","beforeInitialize":true})"));
    EXPECT_EQ(lines[1], json::parse(R"({"utc":"2026-12-23T06:00:00Z","kind":"initialize"})"));
    // The value must be written in the float's short form. Widened to double, 0.1f is about
    // 0.100000001490116, which would not equal the parsed 0.1.
    EXPECT_EQ(lines[2], json::parse(R"({"utc":"2026-12-23T06:00:01.5Z","kind":"design",
                                        "name":"UI_Navigation:Home_Screen:Play","value":0.1})"));
    EXPECT_TRUE(lines[3]["value"].is_null());
    EXPECT_EQ(lines[4]["status"], "fail");
    EXPECT_TRUE(log.lines().empty());
}

TEST(Analytics, AppendsToAnEarlierRunsFile) {
    test::TempDir dir;
    {
        // The inner scope closes the first service before the second opens the same file, as two
        // runs of the program would.
        Analytics first;
        ASSERT_TRUE(first.setOutputFile(dir / "analytics.jsonl"));
        first.designEvent("UI_Navigation:First");
    }
    Analytics second;
    ASSERT_TRUE(second.setOutputFile(dir / "analytics.jsonl"));
    second.designEvent("UI_Navigation:Second");
    const std::vector<json> lines = jsonLines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "UI_Navigation:First");
    EXPECT_EQ(lines[1]["name"], "UI_Navigation:Second");
    // No clock was passed, so the lines carry no time at all.
    EXPECT_FALSE(lines[0].contains("utc"));
}

TEST(Analytics, UnwritableFileIsAnErrorLineAndEventsStillCount) {
    test::TempDir dir;
    Log log;
    log.setEcho(false);
    Analytics analytics(log);
    // The "missing" directory is never created, so the file cannot be opened.
    EXPECT_FALSE(analytics.setOutputFile(dir / "missing" / "analytics.jsonl"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("missing/analytics.jsonl"), std::string::npos);
    analytics.designEvent("UI_Navigation:Still_Counted");
    EXPECT_EQ(analytics.events().size(), 1u);
}

}  // namespace
}  // namespace zb
