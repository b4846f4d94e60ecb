/*
 * Runs a headless Runtime on a data folder that refuses its writes, first because of a passing
 * lock and then because of file modes. What reached the disk is judged by opening progress.db
 * again through a separate SqlitePrefs, not by asking the running game. The layouts with bad modes
 * run inside asUnprivileged, which hands its findings back as one string for the test to take
 * apart.
 */
#include "app/runtime.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

#include "app/game_types.hpp"
#include "platform/engine/log.hpp"
#include "platform/input/automation.hpp"
#include "platform/prefs/sqlite_prefs.hpp"
#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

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
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for its first write and let
    // the game's write through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    runtime.engine().prefs().setInt("TotalEarning", 777);
    // The lock has to be gone before the app goes to the background, or the second attempt would
    // be refused too.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    Log log;
    log.setEcho(false);
    // Proves the lock did hold the write back; otherwise the last check could pass on a value
    // saved at once.
    EXPECT_FALSE(SqlitePrefs::open(file, log)->hasKey("TotalEarning")) << "saved before";
    // The runtime is still alive when the store is read below, so 777 got there by this step and
    // not by shutting down.
    ASSERT_EQ(runtime.automationHooks().appState(false), "");
    EXPECT_EQ(SqlitePrefs::open(file, log)->getInt("TotalEarning"), 777);
}

// A data folder this user cannot (entirely) write, laid out with full rights first.
struct Unsaved {
    // Also the end of the test's name, so only letters, digits and underscores will do.
    const char* name;
    mode_t folder, store, log;  // modes; store 0: no progress.db yet
    int kept;                   // the coins progress.db holds after the run (900 before it)
    const char* toast;          // the start of the one toast
    const char* reason;         // on standard error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Unsaved;
// without it a failure would print the struct as raw bytes.
void PrintTo(const Unsaved& u, std::ostream* out) {
    *out << u.name;
}

class RuntimeUnsaved : public ::testing::TestWithParam<Unsaved> {};

TEST_P(RuntimeUnsaved, ThePlayerIsToldOnceOnScreenAndOnStandardError) {
    const Unsaved& u = GetParam();
    registerPlatformTypes();
    registerGameTypes();
    test::TempDir dir;
    // The other user has to pass through this folder to reach data; if it could not, the layouts
    // would fail here and not on their own modes.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const auto data = dir / "data";
    std::filesystem::create_directory(data);
    if (u.store) {
        Log log;
        log.setEcho(false);
        SqlitePrefs::open(data / "progress.db", log)->setInt("TotalEarning", 900);
        std::filesystem::permissions(data / "progress.db", std::filesystem::perms(u.store));
    }
    test::writeFile(data / "zembrala.log", "");
    std::filesystem::permissions(data / "zembrala.log", std::filesystem::perms(u.log));
    // Last, because a folder with mode 0 or 0555 takes no new files from a user bound by modes.
    std::filesystem::permissions(data, std::filesystem::perms(u.folder));

    const auto got = test::asUnprivileged([&] {
        char name[] = "/tmp/zb-stderr-XXXXXX";
        const int err = mkstemp(name);
        // Kept so that standard error can be put back once the run is over.
        const int saved = dup(STDERR_FILENO);
        dup2(err, STDERR_FILENO);
        std::string toasts;
        {
            // The runtime lives in this inner block so that it is gone before standard error is
            // restored, and what it prints while closing is caught as well.
            Options options;
            options.headless = true;
            options.dataDir = data;
            options.assets = std::filesystem::path(ZB_SOURCE_DIR) / "tests" / "fixtures" / "assets";
            options.scene = "Empty";
            Runtime runtime(options);
            if (runtime.start()) {
                runtime.engine().prefs().setInt("TotalEarning", 1000);
                for (const LogLine& line : runtime.log().lines())
                    if (line.text.starts_with("toast: ")) toasts += line.text + "\n";
                // The log shows that a toast was raised; this shows that it is also on screen.
                if (auto shown = runtime.engine().toast().current(0.5))
                    toasts += "on screen: " + *shown + "\n";
            }
        }
        // Anything still buffered must go to the temporary file before the descriptor is switched
        // back.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        close(err);
        std::string out = "stderr:\n" + test::readFile(name) + "toasts:\n" + toasts;
        unlink(name);
        return out;
    });
    // Comes before the ASSERT, which would leave the test with the folder still closed.
    std::filesystem::permissions(data, std::filesystem::perms(0755));
    ASSERT_TRUE(got.has_value()) << "the unprivileged run did not finish";
    SCOPED_TRACE(*got);
    // Keeps the marker line, whose newline lets "\ntoast: " match the very first toast.
    const std::string toasts = got->substr(got->find("toasts:\n"));
    EXPECT_THAT(toasts, ::testing::HasSubstr(std::string("\ntoast: ") + u.toast));
    // First and last match coincide for a single toast, but also for none, which the check above
    // rules out.
    EXPECT_EQ(toasts.find("toast: "), toasts.rfind("toast: ")) << "one toast";
    EXPECT_THAT(toasts, ::testing::HasSubstr(std::string("on screen: ") + u.toast));
    const std::string err = got->substr(0, got->find("toasts:\n"));
    EXPECT_THAT(err, ::testing::HasSubstr(u.reason));
    EXPECT_THAT(err, ::testing::HasSubstr("permission denied"));
    if (u.store) {
        EXPECT_THAT(err, ::testing::Not(::testing::HasSubstr("cannot be created")));
        std::filesystem::permissions(data / "progress.db", std::filesystem::perms(0644));
        Log log;
        log.setEcho(false);
        EXPECT_EQ(SqlitePrefs::open(data / "progress.db", log)->getInt("TotalEarning"), u.kept);
    }
}

// The run tries to raise 900 coins to 1000. Only the last layout has a writable store, so it alone
// keeps 1000 and its toast is about the log. ReadOnlyFolder starts without a store, so its 0 coins
// are not checked.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RuntimeUnsaved,
    ::testing::Values(
        Unsaved{"ReadOnlyStoreAndLog", 0755, 0444, 0444, 900,
                "Your progress can't be saved: the file progress.db ",
                "is read-only for user"},
        Unsaved{"ReadOnlyFolder", 0555, 0, 0666, 0, "Your progress can't be saved: the folder ",
                "cannot be written for user"},
        Unsaved{"FolderThatCannotBeEntered", 0, 0644, 0644, 900,
                "Your progress can't be saved: the folder ", "cannot be entered for user"},
        Unsaved{"OnlyTheLogIsReadOnly", 0777, 0666, 0444, 1000,
                "The game's log can't be saved: the file zembrala.log ",
                "zembrala.log (/"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zb
