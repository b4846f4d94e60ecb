/*
 * Checks which links may be opened, what is logged about them, and how a link is passed to the
 * external opener program. Headless tests look at the log and the last opened link; windowed tests
 * start a real child process from a temporary directory. Children run on their own, so their
 * effects are polled for with a time limit instead of being expected at once.
 */
#include "platform/services/links.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/engine/log.hpp"
#include "support/temp_dir.hpp"

namespace zb {
namespace {

using namespace std::chrono_literals;

// Polls every 5 ms for up to 10 s on the steady clock, which changes to the system time do not
// move. The final check catches a condition that came true during the last sleep.
template <class Condition>
bool eventually(Condition condition) {
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(5ms))
        if (condition()) return true;
    return condition();
}

TEST(Links, OnlyWebAndStoreLinksWithoutBlanksOrControls) {
    // The scheme is matched without regard to case and needs "://" with something after it. Shell
    // characters such as ; and $( are accepted, while blanks and control characters, DEL included,
    // are refused anywhere in the link.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/A", true},
        {"market://details?id=com.example.zembrala", true},
        {"Market://search?q=pub:Example", true},
        {"https://example.com/?a=1;b=$(x)&c='d'", true},
        {"", false},
        {"https://", false},
        {"market://", false},
        {"https:/example.com", false},
        {"httpss://example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"market:details?id=x", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {" https://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com\n--option", false},
        {"https://example.com\t", false},
        {"https://example.com\x7f", false},
        {"https://example.com\r", false},
    };
    for (const auto& [url, accepted] : cases) EXPECT_EQ(Links::acceptable(url), accepted) << url;
}

TEST(Links, HeadlessLogsTheLinkAndOpensNothing) {
    test::TempDir dir;
    Log log;
    log.setEcho(false);
    // An opener that would leave a mark if it ran.
    Links links(log, true, (dir / "no-such-opener").string());
    // Headless opening counts as success, although the opener named above does not exist.
    EXPECT_TRUE(links.open("market://details?id=com.example.zembrala"));
    EXPECT_EQ(links.lastOpened(), "market://details?id=com.example.zembrala");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.lines()[0].text, "open link: market://details?id=com.example.zembrala");
}

TEST(Links, RefusedLinkIsAnErrorLineNamingIt) {
    Log log;
    log.setEcho(false);
    Links links(log, true);
    // Gives the log its first line and sets the last opened link, which the two refusals below
    // must not change.
    links.open("https://example.com/ok");
    EXPECT_FALSE(links.open("file:///etc/passwd"));
    // The newline must appear in the log as the four characters \x0a, so that a link cannot start
    // a log line of its own.
    EXPECT_FALSE(links.open("https://example.com/\nspoofed line"));
    EXPECT_EQ(links.lastOpened(), "https://example.com/ok");
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[1].level, LogLevel::Error);
    EXPECT_NE(log.lines()[1].text.find("\"file:///etc/passwd\""), std::string::npos);
    EXPECT_NE(log.lines()[2].text.find("https://example.com/\\x0aspoofed line"), std::string::npos);
}

// The link must reach the opener as one argument, untouched by any shell.
TEST(Links, WindowedHandsTheLinkToTheOpenerAsOneArgument) {
    test::TempDir dir;
    const auto opener = dir / "opener";
    // The script writes its argument count and first argument to a temporary name, then renames
    // it. The test waits for the final name and so cannot read a half-written file.
    test::writeFile(opener, "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"" +
                                (dir / "args.tmp").string() + "\" && mv \"" +
                                (dir / "args.tmp").string() + "\" \"" + (dir / "args").string() +
                                "\"\n");
    // Without the execute bit the script could not be started.
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    Log log;
    log.setEcho(false);
    Links links(log, false, opener.string());

    // A shell would expand ${IFS} to blanks and run touch, creating the "pwned" file. Literal
    // blanks would not do, since such a link is refused before the opener starts.
    const std::string url = "https://example.com/?a=1;touch${IFS}" + (dir / "pwned").string() +
                            "&b=$(touch${IFS}" + (dir / "pwned").string() + ")";
    EXPECT_TRUE(links.open(url));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir / "args"); }));
    // The leading 1 is the argument count, so the link was neither split nor joined by others.
    EXPECT_EQ(test::readFile(dir / "args"), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(Links, WindowedWithoutAnOpenerIsAnErrorLine) {
    test::TempDir dir;
    Log log;
    log.setEcho(false);
    Links links(log, false, (dir / "no-such-opener").string());
    // The result tells that the link was accepted, not that it was shown: a missing opener still
    // gives true, and the failure appears as a second log line after the usual one.
    EXPECT_TRUE(links.open("https://example.com"));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1].level, LogLevel::Error);
    EXPECT_NE(log.lines()[1].text.find("no-such-opener"), std::string::npos);
    EXPECT_NE(log.lines()[1].text.find("https://example.com"), std::string::npos);
}

// kill(pid, 0) still succeeds on a zombie, so the pid disappears only once the child is reaped.
TEST(SpawnDetached, ChildIsReapedWithoutTheCallerWaiting) {
    std::string error;
    // The name has no slash, so the program has to be found through PATH.
    const int pid = spawnDetached({"true"}, error);
    ASSERT_GT(pid, 0) << error;
    // ESRCH means that no such process exists; another error, such as EPERM, would mean that it
    // still does.
    EXPECT_TRUE(eventually([&] { return kill(pid, 0) == -1 && errno == ESRCH; }));

    // A program that cannot be started must be reported to the caller as -1 with a message, not
    // just as a child that ends early.
    EXPECT_EQ(spawnDetached({"zb-no-such-program"}, error), -1);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zb
