/*
 * Checks what Log does when its file can no longer grow: the process's file size limit is lowered,
 * ten lines are logged, and then the reports, the lines in memory and the file are compared.
 */
#include "platform/engine/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace zb {
namespace {

TEST(LogFile, ALineThatCannotBeWrittenIsSaidOnceWithTheReason) {
    test::TempDir dir;
    Log log;
    log.setEcho(false);
    ASSERT_TRUE(log.openFile(dir / "zembrala.log"));
    std::vector<std::string> reasons;
    log.onFileError([&](const std::string& reason) {
        reasons.push_back(reason);
        log.error("the log is full");  // the handler may log: no second call, no loop
    });
    log.info("kept");

    // A full disk: the process may not grow a file past 64 bytes.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ ends the process by default; ignored, it lets the write fail with an error that has
    // a reason text.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    for (int i = 0; i < 10; ++i) log.info("a line that does not fit in the file any more");
    // Restored before the first assertion, which could return early and leave the limit on later
    // tests.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "File too large");
    // One "kept", ten long lines and one from the handler make 12.
    EXPECT_EQ(log.size(), 12u) << "every line is still kept in memory";
    EXPECT_THAT(test::readFile(dir / "zembrala.log"), ::testing::StartsWith("kept\n"));
}

}  // namespace
}  // namespace zb
