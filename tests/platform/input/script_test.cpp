/*
 * Checks the path a script takes from file to commands: readScriptFile loads it within a size
 * limit, tokenize splits a line into words, and parseScript turns the text into numbered commands
 * or an error. Tables of single lines say which parse and which are refused, and a shared helper
 * runs each through the parser and checks that an error begins with file and line. No command is
 * executed, so the scenes, fields and prefs named in the lines need not exist.
 */
#include <gtest/gtest.h>

#include "platform/input/script.hpp"

#include <sys/stat.h>

#include <thread>

#include "support/temp_dir.hpp"

namespace zb {
namespace {

TEST(ScriptTest, TokensKeepQuotedTextAndCallArguments) {
    std::string error;
    auto t = tokenize(R"(expect-text /A/B == "a \"b\" c"  # comment)", error);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->size(), 4u);
    EXPECT_EQ((*t)[3].text, "a \"b\" c");
    EXPECT_TRUE((*t)[3].quoted);

    // Quotes that start inside a word stay in the token and do not mark it quoted, which keeps "3"
    // recognisable as the call's string argument.
    t = tokenize(R"(tap LevelsSelectionScript.Loadlevel("3"))", error);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->size(), 2u);
    EXPECT_EQ((*t)[1].text, R"(LevelsSelectionScript.Loadlevel("3"))");
    EXPECT_FALSE((*t)[1].quoted);

    EXPECT_FALSE(tokenize(R"(print "open)", error));
}

struct LineCase {
    const char* line;
    bool ok;
};

// Each line parses, or fails naming the file and line.
template <size_t N>
void expectParses(const LineCase (&cases)[N]) {
    for (const auto& c : cases) {
        std::string error;
        auto s = parseScript(c.line, "t.zbs", error);
        EXPECT_EQ(bool(s), c.ok) << c.line << " → " << error;
        if (!c.ok) {
            // Searching with rfind from position 0 can match only at the start, so this tests the
            // prefix; the number is 1 since each case is a single line.
            EXPECT_EQ(error.rfind("t.zbs:1: ", 0), 0u) << error;
        }
    }
}

TEST(ScriptTest, EveryCommandChecksItsArguments) {
    // wait-until takes its condition with or without the expect- prefix and may end in a time
    // limit, so in "expect-pref level == 3 5" the 3 is the value and the 5 the limit. Both type
    // and expect-no-log refuse unquoted text, and set-pref takes int and string but not double.
    const LineCase cases[] = {
        {"scene Home", true},
        {"scene", false},
        {"wait 2.5", true},
        {"wait frames 3", true},
        {"wait soon", false},
        {"wait-until expect-active /Canvas/Panel", true},
        {"wait-until active /Canvas/Panel 10", true},
        {"wait-until expect-pref level == 3 5", true},
        {"wait-until expect-event design \"UI\" 4", true},
        {"wait-until expect-event progression \"P\" complete 4", true},
        {"wait-until nonsense", false},
        {"tap MenuScript.PlayButton", true},
        {"type /Canvas/Name \"Ann\"", true},
        {"type /Canvas/Name Ann", false},
        {"call GameManager.PauseButton", true},
        {"set-field GameManager.life 3", true},
        {"activate /A", true},
        {"deactivate", false},
        {"hold throttle 2", true},
        {"hold throttle", false},
        {"press left", true},
        {"autopilot on", true},
        {"autopilot maybe", false},
        {"teleport-bike tag:Checkpoint", true},
        {"set-pref level int 3", true},
        {"set-pref level int three", false},
        {"set-pref name string Ann", true},
        {"set-pref x double 1", false},
        {"delete-pref lastClaimedTime", true},
        {"clock +24.5", true},
        {"clock set 2026-12-24T00:00:00Z", true},
        {"clock 24", false},
        {"ads fill", true},
        {"ads latency 0.5", true},
        {"ads sometimes", false},
        {"ads rewarded null", true},
        {"ads all nofill", true},
        {"ads close", true},
        {"ads video fill", false},
        {"ads latency -1", false},
        {"app background", true},
        {"app asleep", false},
        {"expect-pref TotalEarning >= 500", true},
        {"expect-pref lastClaimedTime absent", true},
        {"expect-pref level ~ 3", false},
        {"expect-field GameManager.isGamePaused == true", true},
        {"expect-active /Canvas", true},
        {"expect-text /Canvas/T == \"0 : 59 \"", true},
        {"expect-text /Canvas/T contains \"59\"", true},
        {"expect-text /Canvas/T is \"59\"", false},
        {"expect-scene GamePlay", true},
        {"expect-log \"Life\"", true},
        {"expect-no-log Life", false},
        {"expect-event design \"UI_Navigation:Main_Menu_Screen:Screen_Opened\"", true},
        {"expect-event progression \"Mode_careerLevel_No_0\" Start", true},
        {"expect-event design \"X\" sideways", false},
        {"expect-timescale 0", true},
        {"expect-volume loud", false},
        {"mark", true},
        {"print pref level", true},
        {"print GameManager.life", true},
        {"screenshot docs/home.png", true},
        {"quit", true},
        {"jump", false},
    };
    expectParses(cases);
}

// Waits that could never end, and counts no integer holds, are malformed rather than run.
TEST(ScriptTest, WaitsAndHoldsMustBeFiniteAndInRange) {
    // Frame counts must be whole but may be written with an exponent: 1e3 is taken, 2.5 is not,
    // and 1e300 fits no integer. Seconds may have fractions and include both ends, 0 and 1e6. The
    // wait-until rows repeat the check for the closing limit behind conditions of different
    // length.
    const LineCase cases[] = {
        {"wait nan", false},
        {"wait inf", false},
        {"wait -1", false},
        {"wait 0", true},
        {"wait frames -1", false},
        {"wait frames 1e300", false},
        {"wait frames 2.5", false},
        {"wait frames nan", false},
        {"wait frames 1e3", true},
        {"hold throttle inf", false},
        {"hold throttle nan", false},
        {"hold throttle 0.5", true},
        {"wait-until expect-active /Canvas inf", false},
        {"wait-until expect-pref level == 3 inf", false},
        {"wait-until expect-pref level == 3 nan", false},
        {"wait-until expect-event design \"UI\" start inf", false},
        {"wait-until expect-event design \"UI\" inf", false},
        {"wait-until expect-active /Canvas 1e6", true},
    };
    expectParses(cases);
    std::string error;
    EXPECT_FALSE(parseScript("wait inf", "t.zbs", error));
    EXPECT_EQ(error, "t.zbs:1: wait: inf is not a number of seconds from 0 to 1000000");
}

// A latency that no load could ever outlast is malformed, as an endless wait is.
TEST(ScriptTest, AdLatencyMustBeFiniteAndInRange) {
    // The values 3600 and 3600.5 sit on either side of the upper end, and 1e300 shows that a
    // finite number is still refused for its size.
    const LineCase cases[] = {
        {"ads latency nan", false},
        {"ads latency inf", false},
        {"ads latency 1e300", false},
        {"ads latency -0.5", false},
        {"ads latency 3600.5", false},
        {"ads latency 3600", true},
        {"ads latency 0", true},
    };
    expectParses(cases);
    std::string error;
    EXPECT_FALSE(parseScript("ads latency inf", "t.zbs", error));
    EXPECT_EQ(error, "t.zbs:1: ads latency: inf is not a number of seconds from 0 to 3600");
}

TEST(ScriptTest, ByteOrderMarkAtTheStartIsSkipped) {
    std::string error;
    // A hex escape goes on while hex digits follow; s here and q below are none, so each escape
    // ends where the mark does. Text starting with a letter from a to f would need a split
    // literal.
    auto s = parseScript("\xEF\xBB\xBFscene Home\nquit\n", "f.zbs", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->lines.size(), 2u);
    EXPECT_EQ(s->lines[0].command, "scene");
    EXPECT_EQ(s->lines[0].line, 1);
    // Only at the very start: elsewhere it is still not a command.
    EXPECT_FALSE(parseScript("scene Home\n\xEF\xBB\xBFquit\n", "f.zbs", error));
}

TEST(ScriptTest, CommentsAndBlankLinesAreSkippedAndLinesKeepTheirNumbers) {
    std::string error;
    auto s = parseScript("# head\n\nscene Home\n   # indented\nwait 1\n", "f.zbs", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->lines.size(), 2u);
    EXPECT_EQ(s->lines[0].line, 3);
    EXPECT_EQ(s->lines[1].line, 5);
    EXPECT_FALSE(parseScript("scene Home\nwait\n", "f.zbs", error));
    EXPECT_EQ(error, "f.zbs:2: usage: wait SECONDS | wait frames N");
}

// A script file holds at most kMaxScriptBytes; what holds more is refused, naming the file and the
// limit, without being read whole (/dev/zero never ends).
TEST(ScriptTest, AFileHoldingMoreThanTheLimitIsRefused) {
    test::TempDir dir;
    // Comment lines: a file of any length that parses.
    const auto comments = [](size_t bytes) {
        std::string text;
        while (text.size() + 32 <= bytes) text += "# a comment line of 32 bytes ..\n";
        // Pads with # to the exact size, as a last comment line: 70 bytes would give two lines of
        // 32 and six #. The literal above must not grow beyond 32 bytes, or this subtraction could
        // wrap around.
        text.append(bytes - text.size(), '#');
        return text;
    };
    test::writeFile(dir / "at.zbs", comments(kMaxScriptBytes));
    test::writeFile(dir / "over.zbs", comments(kMaxScriptBytes + 1));
    test::writeFile(dir / "small.zbs", "scene Home\nquit\n");
    const std::string fifo = (dir / "pipe.zbs").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe to write blocks until a reader opens it, so this needs its own thread. The
    // table must read the pipe once: with no reader, join would never return.
    std::thread writer([&] { test::writeFile(fifo, "wait 1\nquit\n"); });

    struct Case {
        std::string file;
        bool ok;
        size_t bytes;  // what was read, when it was read
    };
    const std::string limit = std::to_string(kMaxScriptBytes) + " bytes";
    for (const Case& c : {Case{(dir / "at.zbs").string(), true, kMaxScriptBytes},
                          Case{(dir / "small.zbs").string(), true, 16},
                          Case{fifo, true, 12},
                          Case{(dir / "over.zbs").string(), false, 0},
                          Case{"/dev/zero", false, 0},
                          Case{(dir / "missing.zbs").string(), false, 0}}) {
        std::string text, error;
        // Only EXPECT checks belong in this loop: an ASSERT would return before join, and
        // destroying a thread that is still joinable ends the program.
        EXPECT_EQ(readScriptFile(c.file, text, error), c.ok) << c.file << ": " << error;
        if (c.ok) {
            EXPECT_EQ(text.size(), c.bytes) << c.file;
            EXPECT_TRUE(parseScript(text, c.file, error)) << error;
            continue;
        }
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        // The missing file fails without mention of the limit. It is told apart by its name, so no
        // other path in the table may contain "missing".
        const bool exists = c.file.find("missing") == std::string::npos;
        EXPECT_EQ(error.find(limit) != std::string::npos, exists) << error;
    }
    writer.join();
}

}  // namespace
}  // namespace zb
