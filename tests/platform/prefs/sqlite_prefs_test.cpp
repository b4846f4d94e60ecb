/*
 * Drives the SQLite store against real files and checks what reaches the disk by reopening the
 * store, reading through a second connection or comparing file bytes. Trouble is made on purpose
 * with file size limits, locks held by another connection, folder permissions, killed processes
 * and damaged files. The fixture shares one folder, one path and one log among all opens of a
 * test, so counting the error lines shows that a trouble is reported once and not again later.
 * Where a test needs what closing leaves behind, a scope's end, a reset or a temporary store
 * closes it first.
 */
#include "platform/engine/log.hpp"
#include "platform/prefs/sqlite_prefs.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <thread>

#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

namespace zb {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Returns copies in the order logged, so a result stays valid while the store goes on logging.
std::vector<std::string> errorLines(const Log& log) {
    std::vector<std::string> out;
    for (const LogLine& line : log.lines())
        if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
}

class SqlitePrefsTest : public ::testing::Test {
  protected:
    SqlitePrefsTest() { log_.setEcho(false); }

    // Can be called repeatedly in one test; the errors of all these opens gather in log_. The
    // check is not fatal, so a caller that goes on to use the store asserts on the pointer itself.
    std::unique_ptr<SqlitePrefs> open() {
        auto store = SqlitePrefs::open(file_, log_);
        EXPECT_NE(store, nullptr) << "open " << file_;
        return store;
    }
    // Appends to the name without a separator, giving "progress.db-wal" where the / operator would
    // give a path below the file. The += works on a copy, so file_ keeps its value.
    fs::path withSuffix(std::string_view suffix) const { return fs::path(file_) += suffix; }

    test::TempDir dir_;
    // Built from dir_, which must therefore be declared before it. Tests that need another
    // location assign it before the first open.
    fs::path file_ = dir_ / "progress.db";
    Log log_;
};

TEST_F(SqlitePrefsTest, ReopenShowsEveryWriteReplacementAndDelete) {
    {
        // The scope closes the store, so the reads below come from the file and not from values
        // held in memory.
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->setInt("TotalEarning", 2150);
        store->setInt("bike0", 1);
        store->setInt("Earning", std::numeric_limits<int>::min());
        store->setFloat("RemaningTime", 41.75f);
        store->setString("PlayerName", "Zoë 🏍");
        store->setString("lastClaimedTime", "03/01/2024 10:00:00");
        store->setInt("GameOver", 1);
        store->setString("GameOver", "Crash");  // type change
        store->setInt("Time", 12);
        store->deleteKey("lastClaimedTime");
        store->setInt("TotalEarning", 2650);  // overwrite
    }
    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("TotalEarning"), 2650);
    EXPECT_EQ(store->getInt("bike0"), 1);
    EXPECT_EQ(store->getInt("Earning"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->getFloat("RemaningTime"), 41.75f);
    EXPECT_EQ(store->getString("PlayerName"), "Zoë 🏍");
    EXPECT_EQ(store->getString("GameOver"), "Crash");
    // The int written first must not come back from the file after the key became a string.
    EXPECT_EQ(store->getInt("GameOver", -1), -1);
    EXPECT_EQ(store->getInt("Time"), 12);
    EXPECT_FALSE(store->hasKey("lastClaimedTime"));
    EXPECT_THAT(store->keys(), ElementsAreArray({"Earning", "GameOver", "PlayerName",
                                                 "RemaningTime", "Time", "TotalEarning", "bike0"}));
    EXPECT_THAT(errorLines(log_), IsEmpty());
}

TEST_F(SqlitePrefsTest, FloatsRoundTripBitForBit) {
    // The values that text or a plain comparison tends to lose: signed zero, subnormals,
    // infinities and NaN.
    const float values[] = {
        0.1f,
        -0.0f,
        0.0f,
        1.0f / 3.0f,
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min() * 1234,
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        16777217.0f,  // nearest float of an integer beyond 2^24
    };
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        for (size_t i = 0; i < std::size(values); ++i)
            store->setFloat(fmt::format("f{}", i), values[i]);
    }
    auto store = open();
    ASSERT_NE(store, nullptr);
    for (size_t i = 0; i < std::size(values); ++i) {
        // The fallback 99 is not among the values, so a key that was not stored shows up as a
        // mismatch.
        const float got = store->getFloat(fmt::format("f{}", i), 99.0f);
        // Bits are compared because a NaN is unequal to itself and -0.0 equals 0.0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(values[i]))
            << "f" << i << ": wrote " << values[i] << ", read " << got;
    }
}

TEST_F(SqlitePrefsTest, KeysAndValuesWithQuotesAndSqlAreStoredVerbatim) {
    // Each text would change the statement, end it early or stand for a parameter if it were
    // pasted into SQL. The explicit length 10 keeps the zero byte: 3 letters, the zero and 6 more
    // letters; without it the string would end at "nul".
    const std::string hostile[] = {
        "'; DROP TABLE prefs; --",
        "Robert'); DELETE FROM prefs WHERE ('1'='1",
        "\"quoted\" key",
        "it's",
        "?1",
        "",
        std::string("nul\0inside", 10),
        "line\nbreak",
        "ключ",
        "bike1",
    };
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        // The value repeats the key and adds a tail with a quote, so values are put to the same
        // test as keys.
        for (const std::string& key : hostile) store->setString(key, key + "' OR 1=1; --");
    }
    auto store = open();
    ASSERT_NE(store, nullptr);
    for (const std::string& key : hostile)
        EXPECT_EQ(store->getString(key, "<absent>"), key + "' OR 1=1; --") << key;
    std::vector<std::string> sorted(std::begin(hostile), std::end(hostile));
    // std::string compares its characters as unsigned bytes, which is the order keys() promises;
    // the Cyrillic key therefore comes last.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_THAT(store->keys(), ElementsAreArray(sorted));

    store->deleteKey("'; DROP TABLE prefs; --");
    store.reset();
    store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->hasKey("'; DROP TABLE prefs; --"));
    // Exactly one row is gone, so the SQL inside the deleted key was not run.
    EXPECT_EQ(store->keys().size(), sorted.size() - 1);
    EXPECT_THAT(errorLines(log_), IsEmpty());
}

TEST_F(SqlitePrefsTest, SaveLeavesEverythingInTheDatabaseFileItself) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->setString("PlayerName", "Mia");
    store->setInt("NameSet", 1);
    store->save();
    // While data still sits in the log, the main file alone lacks it. The store is still open at
    // this point, so the emptying must be the work of save and not of closing.
    EXPECT_EQ(fs::file_size(withSuffix("-wal")), 0u) << "the write-ahead log was not checkpointed";

    // A copy of the main file alone, as a power loss right after save would leave it.
    test::TempDir other;
    // Copies the main file without its log into an empty folder, so the second store has nothing
    // else to recover the values from.
    fs::copy_file(file_, other / "progress.db");
    Log log;
    log.setEcho(false);
    auto copy = SqlitePrefs::open(other / "progress.db", log);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString("PlayerName"), "Mia");
    EXPECT_EQ(copy->getInt("NameSet"), 1);
    EXPECT_THAT(errorLines(log), IsEmpty());
}

TEST_F(SqlitePrefsTest, CreatesMissingDataFolder) {
    // Two folder levels are missing, not just the last one.
    file_ = dir_ / "xdg" / "zembrala" / "progress.db";
    // The temporary store closes at the end of the statement, so the next line opens the file
    // afresh.
    open()->setInt("FirstPlay", 1);
    EXPECT_EQ(open()->getInt("FirstPlay"), 1);
}

TEST_F(SqlitePrefsTest, NullWithAnErrorWhenNoStoreCanBeCreated) {
    // A plain file where a folder is needed, so the path cannot be created whatever the
    // permissions are.
    test::writeFile(dir_ / "not-a-folder", "x");
    file_ = dir_ / "not-a-folder" / "progress.db";
    std::vector<SaveTrouble> told;
    // The callback hears of the trouble even though no store comes back, since the caller then has
    // no object to ask.
    EXPECT_EQ(SqlitePrefs::open(file_, log_, [&](const SaveTrouble& t) { told.push_back(t); }),
              nullptr);
    ASSERT_EQ(errorLines(log_).size(), 1u);
    EXPECT_THAT(errorLines(log_)[0], HasSubstr(file_.string()));
    EXPECT_THAT(errorLines(log_)[0], HasSubstr("is not a folder"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].plain, (dir_ / "not-a-folder").string() + " is a file, not a folder");
    // The callback and the log carry the same line; plain is the shorter wording, without the
    // log's details.
    EXPECT_EQ(told[0].line, errorLines(log_)[0]);
    // The file standing in the way must be left alone, not replaced by a folder.
    EXPECT_EQ(test::readFile(dir_ / "not-a-folder"), "x");
}

// Runs the given SQL on a database of our own making, outside the store.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // ASSERT returns from this helper alone; the calling test goes on with the file as it was.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(SqlitePrefsTest, RowWithAnUnreadableValueIsSkippedWithAnError) {
    open()->setInt("TotalEarning", 900);
    // Put in with raw SQL because the store's own setters take typed values and could not write
    // such a row.
    runSql(file_, "INSERT INTO prefs VALUES ('Vehicle', 1, 'not float bits')");
    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("TotalEarning"), 900);
    EXPECT_FALSE(store->hasKey("Vehicle"));
    // The bad row costs one error line that names its key, and the good row beside it is still
    // read.
    ASSERT_EQ(errorLines(log_).size(), 1u);
    EXPECT_THAT(errorLines(log_)[0], HasSubstr("\"Vehicle\""));

    // Writing the key again replaces the unreadable row.
    store->setInt("Vehicle", 2);
    store.reset();
    EXPECT_EQ(open()->getInt("Vehicle"), 2);
    // Still one line after another open, so the replaced row is really gone from the file.
    EXPECT_EQ(errorLines(log_).size(), 1u);
}

// Stands for a full disk: the process may not grow any file past a limit while f runs.
template <typename F>
void withFileSizeLimit(rlim_t bytes, F f) {
    // The limits belong to the whole process, so the old ones are kept and put back for the tests
    // that follow.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, as it does on a full disk.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Lowers the soft limit only. A process without privileges may raise that back up to the hard
    // limit, but could not undo a lowered hard limit.
    limited.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    f();
    // Reached even when an ASSERT fails inside f, because that returns only from f.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
}

TEST_F(SqlitePrefsTest, FailedWriteIsLoggedKeptInMemoryAndSavedByTheNextWrite) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->setInt("TotalEarning", 100);
    // 4 << 20 is 4 MiB, well over the 256 KiB allowed below, so this write fails while a small one
    // alone would fit.
    const std::string replay(4 << 20, 'r');
    withFileSizeLimit(256 << 10, [&] {
        store->setString("replay", replay);
        store->setInt("TotalEarning", 600);  // joins the failed write, to be saved with it
    });
    const auto errors = errorLines(log_);
    // Two writes were held back but one line is logged: the second joins the first and is not
    // reported by itself.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("\"replay\""));
    // Reads are served from memory, so a failed write is not visible to the game.
    EXPECT_EQ(store->getString("replay"), replay);

    store->setInt("Earning", 500);  // space again: the failed write goes through too
    // Closing and reopening proves that the values held back reached the file.
    store.reset();
    store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getString("replay"), replay);
    EXPECT_EQ(store->getInt("TotalEarning"), 600);
    EXPECT_EQ(store->getInt("Earning"), 500);
    EXPECT_EQ(errorLines(log_).size(), 1u);
}

TEST_F(SqlitePrefsTest, FailedDeleteIsRetriedBySave) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->setString("lastClaimedTime", "03/01/2024 10:00:00");
    store->setInt("currentStreak", 3);
    store->save();  // leaves an empty log, so under the limit below not even its header fits
    // The header of a write-ahead log takes 32 bytes, so with a limit of 16 the delete fails at
    // its very first write.
    withFileSizeLimit(16, [&] { store->deleteKey("lastClaimedTime"); });
    ASSERT_EQ(errorLines(log_).size(), 1u);
    EXPECT_THAT(errorLines(log_)[0], HasSubstr("\"lastClaimedTime\""));
    // Gone for the reader at once, though the file still holds the row.
    EXPECT_FALSE(store->hasKey("lastClaimedTime"));

    // Nothing new is written here, so save itself has to retry the delete. Otherwise the old time
    // would be back after the reopen.
    store->save();
    store.reset();
    store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->hasKey("lastClaimedTime"));
    EXPECT_EQ(store->getInt("currentStreak"), 3);
    EXPECT_EQ(errorLines(log_).size(), 1u);
}

// Another connection holding the write lock stands for another process of the game.
class WriteLock {
  public:
    explicit WriteLock(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        // IMMEDIATE takes the write lock now. A plain BEGIN would wait for the first write and so
        // hold nothing.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    ~WriteLock() { release(); }
    void release() {
        // Lets a test release early and leaves the destructor nothing to do.
        if (!db_) return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    // Null once the lock is released, which marks that there is nothing left to commit or close.
    sqlite3* db_ = nullptr;
};

TEST_F(SqlitePrefsTest, RefusedWritesAreRetriedOnTheTimerAndWhenTheStoreCloses) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->setInt("TotalEarning", 100);
    {
        WriteLock lock(file_);
        // Both writes are refused while the lock is held, and together they count as one spell of
        // trouble.
        store->setInt("TotalEarning", 600);
        store->setInt("Earning", 500);
        EXPECT_TRUE(store->hasPending());
        const auto now = std::chrono::steady_clock::now();
        store->retryDue(now);  // still locked: nothing changes, and the try does not wait
        EXPECT_TRUE(store->hasPending());
        lock.release();
        // Time is passed in, so the test steps through the interval without sleeping. The lock is
        // already gone here, so it is the interval alone that holds this try back.
        store->retryDue(now + SqlitePrefs::kRetryInterval / 2);  // too soon for another try
        EXPECT_TRUE(store->hasPending());
        // Two intervals after the last try is past due, and without the lock everything pending is
        // written.
        store->retryDue(now + SqlitePrefs::kRetryInterval * 2);
        EXPECT_FALSE(store->hasPending());
    }
    // A second store reads the file while the first is still open, so the values were written by
    // the retry and not by closing.
    EXPECT_EQ(open()->getInt("TotalEarning"), 600);

    {
        WriteLock lock(file_);
        // The lock ends with the scope but no retry is made, so the write is still pending when
        // the store closes.
        store->setString("PlayerName", "Mia");
    }
    store.reset();  // closing saves what the lock refused
    EXPECT_EQ(open()->getString("PlayerName"), "Mia");
    const auto errors = errorLines(log_);
    // TotalEarning and Earning share the first line, PlayerName has the second, and the retries in
    // between add none.
    ASSERT_EQ(errors.size(), 2u) << "one line for each spell of refused writes";
    EXPECT_THAT(errors[0], HasSubstr("\"TotalEarning\""));
    EXPECT_THAT(errors[1], HasSubstr("\"PlayerName\""));
}

TEST_F(SqlitePrefsTest, AWriteStillRefusedAtCloseIsLoggedAsLost) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    // Lives until the end of the test, so the store closes while the file is still locked.
    WriteLock lock(file_);
    store->setInt("currentStreak", 4);
    store.reset();
    const auto errors = errorLines(log_);
    // The first line reports the refused write, the second its loss at close.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[1], HasSubstr("lost: \"currentStreak\""));
}

TEST_F(SqlitePrefsTest, CloseWaitsForALockHeldElsewhereForAMoment) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    // Held by pointer so that the other thread can end the lock while this one is busy closing the
    // store.
    auto lock = std::make_unique<WriteLock>(file_);
    store->setInt("currentStreak", 4);
    ASSERT_TRUE(store->hasPending());
    std::thread other([&] {
        // Long enough that a single try at close would find the file locked and lose the value.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        lock.reset();
    });
    store.reset();  // waits while the other process finishes
    // Joined before the checks, so the lock's connection is closed and no thread outlives the
    // locals it refers to.
    other.join();
    EXPECT_EQ(open()->getInt("currentStreak"), 4);
    const auto errors = errorLines(log_);
    // A second line would mean that closing gave up before the lock was released.
    ASSERT_EQ(errors.size(), 1u) << "the refused write, and no loss";
    EXPECT_THAT(errors[0], HasSubstr("\"currentStreak\""));
}

// A data folder this user cannot write, laid out with full rights first.
struct Unwritable {
    const char* name;
    mode_t folderMode;
    // Octal permission bits as for chmod, given to the file after a store has been written and
    // closed.
    mode_t fileMode;  // 0: no store in the folder
    bool opens;       // a store comes back, keeping progress in memory
    int reads;        // what it reads of the 900 coins stored
    // How the wording for the player begins, compared together with its "trouble: " prefix.
    const char* plain;
    const char* reason;  // part of the error line
};

void PrintTo(const Unwritable& u, std::ostream* out) {
    *out << u.name;
}

class SqlitePrefsUnwritableTest : public SqlitePrefsTest,
                                  public ::testing::WithParamInterface<Unwritable> {};

// Lays out the folder with full rights, takes the rights away, uses the store as an unprivileged
// user, then checks the text that run brought back and the file itself.
TEST_P(SqlitePrefsUnwritableTest, SaysWhyOnceAndKeepsTheFileAsItIs) {
    const Unwritable& u = GetParam();
    fs::permissions(dir_.path(), fs::perms(0755));  // reachable by the unprivileged child
    const fs::path data = dir_ / "data";
    file_ = data / "progress.db";
    fs::create_directory(data);
    if (u.fileMode) {
        open()->setInt("TotalEarning", 900);
        // Done after the temporary store has closed, since writing the 900 coins needs the rights
        // now taken away.
        fs::permissions(file_, fs::perms(u.fileMode));
    }
    const std::string before = u.fileMode ? test::readFile(file_) : "";
    // Comes last in the layout: with mode 0 the folder could not be entered to read the bytes
    // above.
    fs::permissions(data, fs::perms(u.folderMode));
    // Permission bits do not stop root, so the store has to run without privileges for these modes
    // to matter. All it finds comes back as one text.
    const auto got = test::asUnprivileged([&] {
        Log log;
        log.setEcho(false);
        std::string out;
        auto store = SqlitePrefs::open(file_, log, [&](const SaveTrouble& t) {
            out += "trouble: " + t.plain + "\n";
        });
        if (store) {
            out += fmt::format("read: {}\n", store->getInt("TotalEarning"));
            // A write that cannot reach the file; the comparison of bytes below shows that it did
            // not.
            store->setInt("TotalEarning", 1000);
            // Closed before the log is read, so that errors logged while closing are included.
            store.reset();
        }
        for (const std::string& line : errorLines(log)) out += "error: " + line + "\n";
        return out;
    });
    // Gives the rights back first, because the checks below have to reach the file again.
    fs::permissions(data, fs::perms(0755));
    ASSERT_TRUE(got.has_value()) << "the unprivileged run did not finish";
    SCOPED_TRACE(*got);

    EXPECT_THAT(*got, HasSubstr("trouble: " + std::string(u.plain)));
    // The first and last occurrence coincide only if there is exactly one.
    EXPECT_EQ(got->find("trouble:"), got->rfind("trouble:")) << "said more than once";
    EXPECT_THAT(*got, HasSubstr(u.reason));
    EXPECT_THAT(*got, HasSubstr("permission denied"));
    if (u.opens)
        EXPECT_THAT(*got, HasSubstr(fmt::format("read: {}\n", u.reads)));
    else
        EXPECT_THAT(*got, HasSubstr("cannot be created"));
    // The remaining checks are about an existing store, which this layout does not have.
    if (!u.fileMode) return;
    EXPECT_THAT(*got, ::testing::Not(HasSubstr("cannot be created")));
    EXPECT_TRUE(test::readFile(file_) == before) << "the store was changed or replaced";
    fs::permissions(file_, fs::perms(0644));
    // The 900 coins are read back and not the 1000 set above, so an unwritable store kept its old
    // value.
    EXPECT_EQ(open()->getInt("TotalEarning"), 900);
}

// 0555 allows listing and entering a folder but no new files in it. The third layout's file is
// writable, yet SQLite also needs to create its log beside it. With folder mode 0 the file cannot
// even be reached, so that store opens with 0 coins.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SqlitePrefsUnwritableTest,
    ::testing::Values(
        Unwritable{"ReadOnlyFolderWithoutAStore", 0555, 0, false, 0, "the folder ",
                   "cannot be written for user"},
        Unwritable{"ReadOnlyStore", 0755, 0444, true, 900, "the file progress.db ", "is read-only for user"},
        Unwritable{"ReadOnlyFolderWithAStore", 0555, 0666, true, 900, "the folder ",
                   "cannot be written for user"},
        Unwritable{"FolderThatCannotBeEntered", 0, 0644, true, 0, "the folder ",
                   "cannot be entered for user"}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows the file holds now, read by a connection of its own: key to value as text.
std::map<std::string, std::string> fileRows(const fs::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    // Opened read-only, so looking at the rows cannot change them. It sees committed data alone,
    // including what is still in the write-ahead log.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    // The statement stays null when preparing it failed, for example without a prefs table; the
    // map is then empty.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    // Must come before the close: SQLite refuses to close a connection that still has an open
    // statement.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

TEST_F(SqlitePrefsTest, TransactionReachesTheFileWholeWhenTheOutermostEnds) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->setInt("TotalEarning", 1000);
    {
        PrefsTransaction purchase(*store);
        store->setInt("TotalEarning", 750);
        EXPECT_EQ(store->getInt("TotalEarning"), 750) << "read at once";
        {
            PrefsTransaction inner(*store);  // joins the outer one
            store->setInt("Vehicle3", 1);
        }
        // The key was never stored, so this delete adds no row change but still has to wait for
        // the transaction.
        store->deleteKey("lastClaimedTime");
        // The store already says 750 while another connection still sees 1000, and Vehicle3 is
        // absent although the inner transaction has ended.
        EXPECT_THAT(fileRows(file_), ElementsAreArray({std::pair<const std::string, std::string>(
                                         "TotalEarning", "1000")}))
            << "nothing of the transaction may reach the file before it ends";
    }
    // Both changes appear together once the outer scope has closed.
    EXPECT_EQ(fileRows(file_), (std::map<std::string, std::string>{{"TotalEarning", "750"},
                                                                    {"Vehicle3", "1"}}));
    EXPECT_THAT(errorLines(log_), IsEmpty());
}

TEST_F(SqlitePrefsTest, FailedTransactionIsRetriedWholeAndLaterWritesWaitForIt) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->setInt("TotalEarning", 1000);
    const std::string replay(4 << 20, 'r');
    withFileSizeLimit(256 << 10, [&] {
        {
            PrefsTransaction t(*store);
            store->setInt("TotalEarning", 900);
            // The first write would fit under the limit and this one does not, so the transaction
            // as a whole must fail.
            store->setString("replay", replay);
        }
        // Stored alone it would fit, and leave the file with half of the transaction.
        store->setInt("TotalEarning", 800);
        // The retry is due by this clock value but meets the same limit, and must not add a second
        // error line.
        store->retryDue(std::chrono::steady_clock::now() + SqlitePrefs::kRetryInterval);
    });
    // Neither 900 from the transaction nor 800 from the later write may have slipped through.
    EXPECT_EQ(fileRows(file_).at("TotalEarning"), "1000");
    const auto errors = errorLines(log_);
    ASSERT_EQ(errors.size(), 1u);
    // The line names all keys of the failed transaction in the order written, not just the one
    // that was too big.
    EXPECT_THAT(errors[0], HasSubstr("keys \"TotalEarning\", \"replay\""));

    EXPECT_TRUE(store->retryPending());
    // The later write is applied on top of the transaction, so 800 wins over 900.
    EXPECT_EQ(fileRows(file_).at("TotalEarning"), "800");
    EXPECT_EQ(fileRows(file_).at("replay"), replay);
    EXPECT_EQ(errorLines(log_).size(), 1u);
}

// A full disk at start: the good file stays where it is, its values are read, and writes reach
// it once there is room again.
TEST_F(SqlitePrefsTest, FullDiskAtOpenReadsTheStoreAndWritesOnceThereIsRoom) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->setInt("TotalEarning", 2150);
        store->setString("PlayerName", "Mia");
    }
    // Taken after the store has closed, so these are the settled bytes of the file.
    const std::string before = test::readFile(file_);
    std::unique_ptr<SqlitePrefs> store;
    // With a limit of 0 no regular file can take a single byte, so even opening for writing fails.
    withFileSizeLimit(0, [&] {
        store = SqlitePrefs::open(file_, log_);
        // Returns from the lambda only, which is why the pointer is asserted once more after it.
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->writable());
        store->setInt("TotalEarning", 2650);
        store->setInt("Unlockedlevel", 3);
        store->retryDue(std::chrono::steady_clock::now() + SqlitePrefs::kRetryInterval);
    });
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getString("PlayerName"), "Mia");
    // The value set during the full disk covers the 2150 from the file, which is left unwritten.
    EXPECT_EQ(store->getInt("TotalEarning"), 2650);
    const auto errors = errorLines(log_);
    ASSERT_EQ(errors.size(), 1u) << "said once, not once per write";
    EXPECT_THAT(errors[0], HasSubstr("cannot be written now"));
    // A full disk is not damage: the file must not be renamed and replaced by an empty store.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr("damaged")));
    EXPECT_TRUE(test::readFile(file_) == before) << "the file changed while it was read-only";

    // The first try after the limit is lifted writes the pending values and turns the store
    // writable again.
    EXPECT_TRUE(store->retryPending());
    EXPECT_TRUE(store->writable());
    store.reset();
    store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("TotalEarning"), 2650);
    EXPECT_EQ(store->getInt("Unlockedlevel"), 3);
    EXPECT_EQ(store->getString("PlayerName"), "Mia");
    EXPECT_EQ(errorLines(log_).size(), 1u);
}

TEST_F(SqlitePrefsTest, StoreOfANewerGameIsReadAndLeftAsFound) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->setInt("TotalEarning", 2150);
    }
    // A higher schema number than the store knows stands for a file written by a later game.
    runSql(file_, "PRAGMA user_version = 7");
    // Read after the version is changed, so that change does not count as a difference.
    const std::string before = test::readFile(file_);
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("TotalEarning"), 2150);
        store->setInt("TotalEarning", 9000);
        // The new value is usable for this session, held in memory.
        EXPECT_EQ(store->getInt("TotalEarning"), 9000);
        // Retrying cannot help here, since the refusal comes from the file's version and not from
        // a passing condition.
        EXPECT_FALSE(store->retryPending());
        ASSERT_FALSE(errorLines(log_).empty());
        EXPECT_THAT(errorLines(log_)[0], HasSubstr("newer version of the game"));
        EXPECT_THAT(errorLines(log_)[0], HasSubstr("schema version 7"));
    }
    // Compared after the store has closed, so a write made while closing would show too.
    EXPECT_TRUE(test::readFile(file_) == before) << "a newer game's store was changed";
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr("damaged")));
}

TEST_F(SqlitePrefsTest, RowOfAnUnknownTypeIsSkippedAndTheRestKept) {
    open()->setInt("TotalEarning", 900);
    // The table has a check that would reject type 9, so it is switched off for this connection to
    // get the row in.
    runSql(file_,
           "PRAGMA ignore_check_constraints = 1;"
           "INSERT INTO prefs VALUES ('Vehicle', 9, 3)");
    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("TotalEarning"), 900);
    EXPECT_FALSE(store->hasKey("Vehicle"));
    ASSERT_EQ(errorLines(log_).size(), 1u);
    EXPECT_THAT(errorLines(log_)[0], HasSubstr("skipped key \"Vehicle\""));
}

// The value written at step i of a crash run, cycling through the three types.
PrefValue crashValue(int i) {
    // Step 3 gives the int 3, step 4 the float 4.25 and step 5 the string "value 5". The result
    // depends on i alone, so the parent can work out what the child wrote without being told.
    switch (i % 3) {
        case 0:
            return {.type = PrefType::Int, .i = i, .s = {}};
        case 1:
            return {.type = PrefType::Float, .f = float(i) + 0.25f, .s = {}};
        default:
            return {.type = PrefType::String, .s = fmt::format("value {}", i)};
    }
}

// Writes step after step in its own connection and reports each finished write, until killed.
[[noreturn]] void crashChild(const fs::path& file, int round, int reportFd) {
    // The child logs to its own Log, and an error at any step ends it, so a run with trouble is
    // not taken for a good one.
    Log log;
    log.setEcho(false);
    auto store = SqlitePrefs::open(file, log);
    // _exit skips the exit handlers and destructors inherited from the test process through fork.
    // The codes 3, 4 and 5 tell the parent which step failed.
    if (!store || !errorLines(log).empty()) _exit(3);
    for (int i = 1;; ++i) {
        // The round is part of the key, so later rounds do not overwrite what earlier ones wrote.
        const std::string key = fmt::format("r{}.{}", round, i);
        const PrefValue v = crashValue(i);
        if (v.type == PrefType::Int) store->setInt(key, v.i);
        if (v.type == PrefType::Float) store->setFloat(key, v.f);
        if (v.type == PrefType::String) store->setString(key, v.s);
        // Written after the step's value, so the number in the file does not run ahead of the
        // values.
        store->setInt("lastStep", i);
        if (!errorLines(log).empty()) _exit(4);
        // Sent only after both writes have returned: from here on the parent may insist on finding
        // step i. A write this small goes into a pipe whole, so the parent does not read half a
        // number.
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(5);
    }
}

TEST_F(SqlitePrefsTest, EveryReportedWriteSurvivesTheProcessBeingKilled) {
    // A new seed for each run varies the moment of the kill, and the trace prints it so that a
    // failure can be run with the same numbers.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::vector<int> lastReported;
    // All rounds use the same file, so each one also starts from what the kill before it left
    // behind.
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            crashChild(file_, round, fds[1]);
        }
        // The parent must drop its copy of the writing end, or the read below would wait forever
        // after the child has died.
        close(fds[1]);
        const int killAfter = std::uniform_int_distribution<int>(1, 1500)(rng);
        const auto killDelay =
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400)(rng));
        int reported = 0, step = 0;
        bool killed = false;
        // Goes on reading after the kill: reports already in the pipe count as promised too. The
        // loop ends when the child's death closes the last writing end.
        while (read(fds[0], &step, sizeof step) == sizeof step) {
            reported = step;
            if (!killed && reported >= killAfter) {
                std::this_thread::sleep_for(killDelay);  // land somewhere inside a later write
                kill(pid, SIGKILL);
                killed = true;
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child that left through _exit had a problem of its own, and the round would then prove
        // nothing about being killed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;
        ASSERT_GE(reported, killAfter);
        lastReported.push_back(reported);

        auto store = open();  // no connection of the parent lives across the next fork
        ASSERT_NE(store, nullptr);
        EXPECT_THAT(errorLines(log_), IsEmpty());
        // May be larger than reported, when the kill came between finishing a write and reporting
        // it.
        EXPECT_GE(store->getInt("lastStep"), reported);
        // Checks earlier rounds again as well, so a recovery that harms older data is noticed.
        for (int r = 0; r <= round; ++r) {
            for (int i = 1; i <= lastReported[r]; ++i) {
                const std::string key = fmt::format("r{}.{}", r, i);
                const auto got = store->find(key);
                ASSERT_TRUE(got.has_value()) << key << " lost, round " << round;
                const PrefValue want = crashValue(i);
                ASSERT_EQ(got->type, want.type) << key;
                // All three fields can be compared whatever the type, because crashValue leaves
                // the unused ones at their defaults.
                EXPECT_TRUE(got->i == want.i && got->f == want.f && got->s == want.s) << key;
            }
        }
    }
}

struct Damage {
    const char* name;
    // Creates the bad file at the given path before the store is opened.
    std::function<void(const fs::path& file)> make;
    const char* reason;  // part of the error line
};

void PrintTo(const Damage& d, std::ostream* out) {
    *out << d.name;
}

class SqlitePrefsDamageTest : public SqlitePrefsTest,
                              public ::testing::WithParamInterface<Damage> {};

TEST_P(SqlitePrefsDamageTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(file_);
    // Kept from before the open, to prove later that the moved file is unchanged.
    const std::string damaged = test::readFile(file_);
    // Not all kinds leave a log beside the file, so its check below depends on this.
    const bool hadLog = fs::exists(withSuffix("-wal"));
    const std::string damagedLog = hadLog ? test::readFile(withSuffix("-wal")) : "";

    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_THAT(store->keys(), IsEmpty());
    const auto errors = errorLines(log_);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(file_.string()));
    EXPECT_THAT(errors[0], HasSubstr(GetParam().reason));

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        if (const std::string name = entry.path().filename().string();
            name.starts_with("progress.db.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(aside[0].string()));
    EXPECT_TRUE(test::readFile(aside[0]) == damaged)
        << aside[0] << " differs from the damaged file";
    if (hadLog) {
        // SQLite finds a log by its database's name, so the two have to keep matching names to
        // remain a pair.
        EXPECT_TRUE(test::readFile(fs::path(aside[0]) += "-wal") == damagedLog)
            << "the log beside the damaged file was not kept";
    }

    store->setInt("FirstPlay", 1);
    store.reset();
    // The replacement is a working store, and opening it again adds no second error line.
    EXPECT_EQ(open()->getInt("FirstPlay"), 1);
    EXPECT_EQ(errorLines(log_).size(), 1u);
}

void fillAndClose(const fs::path& file) {
    Log log;
    log.setEcho(false);
    auto store = SqlitePrefs::open(file, log);
    ASSERT_NE(store, nullptr);
    // 400 values of 200 bytes come to 80,000 bytes, which spreads the table over many pages.
    for (int i = 0; i < 400; ++i) store->setString(fmt::format("key{}", i), std::string(200, 'v'));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SqlitePrefsDamageTest,
    ::testing::Values(Damage{"GarbageWithLog",
                             [](const fs::path& file) {
                                 // A fixed seed gives the same garbage in every run.
                                 std::mt19937 rng(7);
                                 std::string bytes(8192, '\0');
                                 for (char& c : bytes) c = char(rng());
                                 test::writeFile(file, bytes);
                                 test::writeFile(fs::path(file) += "-wal", "stale log");
                             },
                             "not a database"},
                      Damage{"Truncated",
                             [](const fs::path& file) {
                                 fillAndClose(file);
                                 // Makes sure the file is longer than eight 4096-byte pages, so
                                 // that cutting it in half removes pages with data.
                                 ASSERT_GT(fs::file_size(file), 8 * 4096u);
                                 // The header at the front survives, so SQLite still takes it for
                                 // a database and finds the damage only in the missing pages.
                                 fs::resize_file(file, fs::file_size(file) / 2);
                             },
                             "malformed"},
                      Damage{"ForeignSchema",
                             [](const fs::path& file) {
                                 // A sound SQLite file with another program's table and the
                                 // default user_version of 0.
                                 runSql(file, "CREATE TABLE scores (name, points)");
                             },
                             "unknown schema"},
                      Damage{"ForeignTablesUnderOurVersion",
                             [](const fs::path& file) {
                                 // Here the version number matches, so the tables themselves have
                                 // to be looked at before the file is accepted.
                                 runSql(file,
                                        "CREATE TABLE scores (name, points);"
                                        "INSERT INTO scores VALUES ('x', 1);"
                                        "PRAGMA user_version = 1");
                             },
                             "unknown schema"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zb
