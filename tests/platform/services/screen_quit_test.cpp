#include <gtest/gtest.h>

#include "platform/services/quit.hpp"
#include "platform/services/screen.hpp"

namespace zb {
namespace {

// The UI lays out from this size until the window reports its own.
TEST(Screen, StartsAtTheReferenceLandscapeSizeWithTheSystemSleepSetting) {
    const Screen screen;
    EXPECT_EQ(screen.width(), 1280);
    EXPECT_EQ(screen.height(), 720);
    EXPECT_EQ(screen.orientation(), Orientation::LandscapeLeft);
    EXPECT_EQ(screen.sleepTimeout(), -2);
}

TEST(QuitRequest, TheFirstRequestDecidesTheStatus) {
    QuitRequest quit;
    EXPECT_FALSE(quit.requested());
    quit.request(2);
    quit.request(0);
    EXPECT_TRUE(quit.requested());
    EXPECT_EQ(quit.status(), 2);
}

}  // namespace
}  // namespace zb
