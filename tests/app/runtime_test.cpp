#include "app/runtime.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/game_types.hpp"
#include "platform/input/automation.hpp"
#include "platform/prefs/sqlite_prefs.hpp"
#include "support/temp_dir.hpp"

namespace zb {
namespace {

// The app may never come back from the background, so what the store could not save goes then.
TEST(RuntimeStore, AWriteRefusedByALockIsSavedWhenTheAppGoesToTheBackground) {
    registerPlatformTypes();
    registerGameTypes();
    test::TempDir dir;
    Options options;
    options.headless = true;
    options.dataDir = dir.path();
    // A scene of nothing, so no other write saves the refused one by the way.
    options.assets = std::filesystem::path(ZB_SOURCE_DIR) / "tests" / "fixtures" / "assets";
    options.scene = "Empty";
    Runtime runtime(options);
    ASSERT_TRUE(runtime.start());
    const auto file = dir / "progress.db";

    sqlite3* other = nullptr;  // another process of the game, holding the write lock
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    runtime.engine().prefs().setInt("TotalEarning", 777);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    Log log;
    log.setEcho(false);
    EXPECT_FALSE(SqlitePrefs::open(file, log)->hasKey("TotalEarning")) << "saved before";
    ASSERT_EQ(runtime.automationHooks().appState(false), "");
    EXPECT_EQ(SqlitePrefs::open(file, log)->getInt("TotalEarning"), 777);
}

}  // namespace
}  // namespace zb
