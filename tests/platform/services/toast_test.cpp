/*
 * Checks how long a toast stays visible and that showing one is logged. The caller passes the time
 * in seconds to both showLong() and current(), so the tests step through it without waiting.
 */
#include "platform/services/toast.hpp"

#include <gtest/gtest.h>

#include "platform/engine/log.hpp"

namespace zb {
namespace {

constexpr const char* kNoVideo =
    "Sorry! No Video is available. Kindly Try Again Later or Check Your Internet.";

TEST(Toast, ShownForThreeAndAHalfSecondsAndLogged) {
    Log log;
    log.setEcho(false);
    Toast toast(log);
    EXPECT_EQ(toast.current(0), std::nullopt);
    toast.showLong(kNoVideo, 10.0);

    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.lines()[0].text, std::string("toast: ") + kNoVideo);
    // Asking for a time before the start finds nothing.
    EXPECT_EQ(toast.current(9.99), std::nullopt);
    EXPECT_EQ(toast.current(10.0), kNoVideo);
    EXPECT_EQ(toast.current(13.49), kNoVideo);
    // The end is exclusive: 10.0 + 3.5 = 13.5 is the first moment without the toast.
    EXPECT_EQ(toast.current(13.5), std::nullopt);
}

TEST(Toast, ANewToastReplacesTheOneShowing) {
    Log log;
    log.setEcho(false);
    Toast toast(log);
    toast.showLong("first", 0.0);
    toast.showLong("second", 2.0);
    EXPECT_EQ(toast.current(2.0), "second");
    EXPECT_EQ(toast.current(5.0), "second");  // its own 3.5 s, not what was left of the first
    EXPECT_EQ(toast.current(5.5), std::nullopt);
    // Replacing a toast does not take back its log line.
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace zb
