// What every progress store must do, run against the memory store and the SQLite store alike.

#include "platform/engine/log.hpp"
#include "platform/prefs/prefs.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "platform/prefs/memory_prefs.hpp"
#include "platform/prefs/sqlite_prefs.hpp"
#include "support/temp_dir.hpp"

namespace zb {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The ends of int, used below both as operands and as the clamped results.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(SaturatingAdd, ClampsAtBothEndsAndIsExactInside) {
    struct Case {
        int a, b, sum;
    };
    // The pairs step across each limit by one: kMax - 300 plus 300 is exactly kMax, and plus 301
    // must stay there instead of wrapping. Operands of opposite sign cannot overflow, so kMin +
    // kMax is exactly -1 in either order.
    const Case cases[] = {
        {2, 3, 5},
        {-7, 4, -3},
        {kMax, 0, kMax},
        {kMax, 1, kMax},
        {kMax, kMax, kMax},
        {kMax - 300, 300, kMax},
        {kMax - 300, 301, kMax},
        {kMin, 0, kMin},
        {kMin, -1, kMin},
        {kMin, kMin, kMin},
        {kMin, kMax, -1},
        {kMax, kMin, -1},
        {kMin + 5, -5, kMin},
        {kMin + 5, -6, kMin},
        {-1, kMin, kMin},
        {1, kMax, kMax},
    };
    for (const Case& c : cases) EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

// One kind of store to run the contract against.
struct Store {
    const char* name;
    // Takes the fixture's folder and log because a store on disk needs both; the memory store
    // ignores them.
    std::function<std::unique_ptr<Prefs>(const test::TempDir&, Log&)> make;
};

// Printed as its case name, so the test's name is the same in every build.
void PrintTo(const Store& c, std::ostream* os) {
    *os << c.name;
}

// Gives each test a new store in a new folder, so no key is left over from another test or another
// kind of store.
class PrefsContract : public ::testing::TestWithParam<Store> {
  protected:
    void SetUp() override {
        log_.setEcho(false);
        prefs_ = GetParam().make(dir_, log_);
        // A fatal failure here keeps the test body from running, so the tests can use prefs_
        // without checking it.
        ASSERT_NE(prefs_, nullptr);
    }
    // Adds a rule to all contract tests: ordinary use must not log an error, even where the values
    // read back are right.
    void TearDown() override {
        for (const LogLine& line : log_.lines())
            EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }

    test::TempDir dir_;
    Log log_;
    // Declared last and so destroyed first: a store on disk still needs its folder and its log
    // while it closes.
    std::unique_ptr<Prefs> prefs_;
};

TEST_P(PrefsContract, ReadsGetTheValueOnlyFromTheirOwnTypeElseTheFallback) {
    // The Default columns hold what the getter without a fallback returns, the Given columns what
    // it returns when the test passes one.
    struct Case {
        const char* stored;
        std::function<void(Prefs&)> write;
        int intDefault, intGiven;
        float floatDefault, floatGiven;
        std::string stringDefault, stringGiven;
    };
    // A stored zero is a value, not an absence: after "int 0", getInt("k", -5) gives 0 and not -5.
    // Types are not converted either, so the string "12" read as an int gives the fallback.
    const Case cases[] = {
        {"nothing", [](Prefs&) {}, 0, -5, 0.0f, 1.5f, "", "fallback"},
        {"int 7", [](Prefs& p) { p.setInt("k", 7); }, 7, 7, 0.0f, 1.5f, "", "fallback"},
        {"int 0", [](Prefs& p) { p.setInt("k", 0); }, 0, 0, 0.0f, 1.5f, "", "fallback"},
        {"float 2.25", [](Prefs& p) { p.setFloat("k", 2.25f); }, 0, -5, 2.25f, 2.25f, "",
         "fallback"},
        {"string 12", [](Prefs& p) { p.setString("k", "12"); }, 0, -5, 0.0f, 1.5f, "12", "12"},
        {"empty string", [](Prefs& p) { p.setString("k", ""); }, 0, -5, 0.0f, 1.5f, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The rows share one store and one key, so the value of the row before has to go first.
        prefs_->deleteKey("k");
        c.write(*prefs_);
        EXPECT_EQ(prefs_->getInt("k"), c.intDefault);
        EXPECT_EQ(prefs_->getInt("k", -5), c.intGiven);
        EXPECT_EQ(prefs_->getFloat("k"), c.floatDefault);
        EXPECT_EQ(prefs_->getFloat("k", 1.5f), c.floatGiven);
        EXPECT_EQ(prefs_->getString("k"), c.stringDefault);
        EXPECT_EQ(prefs_->getString("k", "fallback"), c.stringGiven);
        // Every row but the first writes something, and even a zero or empty value counts as
        // present.
        EXPECT_EQ(prefs_->hasKey("k"), std::string_view(c.stored) != "nothing");
    }
}

TEST_P(PrefsContract, KeysAreCaseSensitive) {
    prefs_->setInt("level", 3);
    prefs_->setInt("Level", 7);
    // Differs from the key asked for below in one letter's case, which must be enough to miss it.
    prefs_->setInt("UnlockedLevel", 2);
    EXPECT_EQ(prefs_->getInt("level"), 3);
    EXPECT_EQ(prefs_->getInt("Level"), 7);
    EXPECT_FALSE(prefs_->hasKey("Unlockedlevel"));
    EXPECT_FALSE(prefs_->hasKey("LEVEL"));
}

TEST_P(PrefsContract, WritingAnotherTypeReplacesTheValue) {
    prefs_->setInt("Earning", 150);
    prefs_->setString("Earning", "lots");
    // A key holds one value of one type, so the int is gone once the string is written, not hidden
    // behind it.
    EXPECT_EQ(prefs_->getInt("Earning", -1), -1);
    EXPECT_EQ(prefs_->getString("Earning"), "lots");
    prefs_->setFloat("Earning", 0.5f);
    EXPECT_EQ(prefs_->getString("Earning", "none"), "none");
    auto found = prefs_->find("Earning");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->type, PrefType::Float);
    EXPECT_EQ(found->f, 0.5f);
    // Three writes of three types still leave a single entry.
    EXPECT_THAT(prefs_->keys(), ElementsAre("Earning"));
}

TEST_P(PrefsContract, DeleteRemovesOnlyThatKey) {
    prefs_->setString("lastClaimedTime", "2024-03-01 10:00:00");
    prefs_->setInt("currentStreak", 4);
    prefs_->deleteKey("lastClaimedTime");
    // Deleting a key that does not exist must change nothing, and through TearDown it must not log
    // an error either.
    prefs_->deleteKey("neverWritten");
    EXPECT_FALSE(prefs_->hasKey("lastClaimedTime"));
    EXPECT_FALSE(prefs_->find("lastClaimedTime").has_value());
    EXPECT_EQ(prefs_->getString("lastClaimedTime", "absent"), "absent");
    EXPECT_EQ(prefs_->getInt("currentStreak"), 4);
    EXPECT_THAT(prefs_->keys(), ElementsAre("currentStreak"));

    // A deleted key can be used again, here with a different type than before.
    prefs_->setInt("lastClaimedTime", 1);
    EXPECT_EQ(prefs_->getInt("lastClaimedTime"), 1);
}

TEST_P(PrefsContract, FindReportsTypeAndValue) {
    prefs_->setInt("i", -12);
    prefs_->setFloat("f", 3.5f);
    prefs_->setString("s", "Player");
    auto i = prefs_->find("i");
    auto f = prefs_->find("f");
    auto s = prefs_->find("s");
    // Must be fatal: the lines below dereference all three, which is undefined for an empty
    // optional.
    ASSERT_TRUE(i && f && s);
    EXPECT_EQ(i->type, PrefType::Int);
    EXPECT_EQ(i->i, -12);
    EXPECT_EQ(f->type, PrefType::Float);
    EXPECT_EQ(f->f, 3.5f);
    EXPECT_EQ(s->type, PrefType::String);
    EXPECT_EQ(s->s, "Player");
    EXPECT_FALSE(prefs_->find("absent").has_value());
}

TEST_P(PrefsContract, KeysAreListedSortedBytewise) {
    EXPECT_THAT(prefs_->keys(), IsEmpty());
    for (const char* key : {"bike1", "bike10", "Vehicle1", "bike1adsShown", "1", "bike0"})
        prefs_->setInt(key, 1);
    // Byte order puts digits before capitals and capitals before small letters. A prefix comes
    // before longer keys, and "bike10" precedes "bike1adsShown" because '0' is less than 'a'.
    EXPECT_THAT(prefs_->keys(),
                ElementsAre("1", "Vehicle1", "bike0", "bike1", "bike10", "bike1adsShown"));
}

TEST_P(PrefsContract, WritesInsideATransactionAreReadAtOnceAndKeptAfterIt) {
    prefs_->setInt("TotalEarning", 1000);
    {
        PrefsTransaction purchase(*prefs_);
        // Reads its own store inside the open transaction: 1000 - 250 gives 750, which must be
        // visible at once.
        prefs_->setInt("TotalEarning", prefs_->getInt("TotalEarning") - 250);
        {
            // Ends before the outer transaction does, and must neither close that one nor drop its
            // writes.
            PrefsTransaction nested(*prefs_);
            prefs_->setInt("Vehicle2", 1);
        }
        EXPECT_EQ(prefs_->getInt("TotalEarning"), 750);
        EXPECT_EQ(prefs_->getInt("Vehicle2"), 1);
    }
    // The same values once more after the outermost end, so that ending a transaction is shown to
    // keep what was written.
    EXPECT_EQ(prefs_->getInt("TotalEarning"), 750);
    EXPECT_EQ(prefs_->getInt("Vehicle2"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PrefsContract,
    ::testing::Values(Store{"Memory",
                            [](const test::TempDir&, Log&) -> std::unique_ptr<Prefs> {
                                return std::make_unique<MemoryPrefs>();
                            }},
                      Store{"Sqlite",
                            [](const test::TempDir& dir, Log& log) -> std::unique_ptr<Prefs> {
                                // The file lies in the fixture's own folder, so it starts out
                                // absent and the store has to create it.
                                return SqlitePrefs::open(dir / "progress.db", log);
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zb
