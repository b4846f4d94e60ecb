/*
 * Checks that the wallet never lets coins and the things they buy drift apart. Balances are put
 * into an in-memory store, a Wallet spends or adds, and the tests compare the stored balance, the
 * delivery callback's effect and, through a journal of commits, which writes reach storage
 * together. The balance lives under the TotalEarning key, so separate Wallet objects on the same
 * store see the same coins.
 */
#include "shared/wallet.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/memory_prefs.hpp"
#include "platform/prefs/prefs.hpp"

namespace zb {
namespace {

// A store that writes down what reaches storage together: each write joins the open
// transaction, and the outermost end stores the batch as one commit. A write outside any
// transaction is a commit of its own.
class CommitJournal : public MemoryPrefs {
  public:
    std::vector<std::vector<std::string>> commits;

    // The value is readable at once through MemoryPrefs, even inside an open transaction; only the
    // journal entry waits for the commit.
    void setInt(std::string_view key, int value) override {
        MemoryPrefs::setInt(key, value);
        std::string w = std::string(key) + "=" + std::to_string(value);
        if (depth_ == 0) commits.push_back({w});
        else pending_.push_back(w);
    }

  protected:
    void beginTransaction() override { ++depth_; }
    void endTransaction() override {
        // Inner ends only lower the depth. The exchange empties the batch as it is stored, so the
        // next transaction starts with none of these writes, and a transaction without writes
        // leaves no commit.
        if (--depth_ == 0 && !pending_.empty()) commits.push_back(std::exchange(pending_, {}));
    }

  private:
    int depth_ = 0;
    std::vector<std::string> pending_;
};

using Commits = std::vector<std::vector<std::string>>;

TEST(Wallet, SpendsOnlyWhatTheBalanceCoversAndDeliversOnlyWhatWasPaidFor) {
    struct Case {
        const char* name;
        std::optional<int> balance;  // absent: never stored
        int price;
        bool spent;
        int after;
    };
    // A price equal to the balance is covered and leaves 0. The negative price and the negative
    // balance are refused even though plain balance >= price would accept the former: 500 >= -100.
    for (const Case& c : {
             Case{"less than the price", 999, 1000, false, 999},
             Case{"exactly the price", 1000, 1000, true, 0},
             Case{"more than the price", 1000, 250, true, 750},
             Case{"a free item on an empty balance", std::nullopt, 0, true, 0},
             Case{"anything on a balance never stored", std::nullopt, 1, false, 0},
             Case{"a price below 0 would pay the buyer", 500, -100, false, 500},
             Case{"a damaged balance below 0", -20, 0, false, -20},
         }) {
        SCOPED_TRACE(c.name);
        CommitJournal prefs;
        // Calls the base class directly, so the starting balance leaves no commit and an empty
        // journal means the wallet itself wrote nothing.
        if (c.balance) prefs.MemoryPrefs::setInt("TotalEarning", *c.balance);
        Wallet wallet(prefs);
        int delivered = 0;
        // covers must agree with trySpend on the same price, so it is asked first, before the
        // balance changes.
        EXPECT_EQ(wallet.covers(c.price), c.spent);
        EXPECT_EQ(wallet.trySpend(c.price, [&](Prefs& p) {
            ++delivered;
            p.setInt("bike2", 1);
        }), c.spent);
        EXPECT_EQ(wallet.balance(), c.after);
        EXPECT_EQ(delivered, c.spent ? 1 : 0);
        EXPECT_EQ(prefs.getInt("bike2"), c.spent ? 1 : 0);
        if (!c.spent) {
            EXPECT_TRUE(prefs.commits.empty()) << "a refused purchase writes nothing";
        }
    }
}

TEST(Wallet, AddsPayoutsAndRewardsWithoutWrappingAndNeverTakesCoinsAway) {
    struct Case {
        const char* name;
        std::optional<int> balance;
        int coins;
        int after;
    };
    // INT_MAX - 10 plus 100 would overflow int, so the sum stops at INT_MAX; a negative amount
    // leaves the balance as it was.
    for (const Case& c : {
             Case{"a reward", 100, 300, 400},
             Case{"onto a balance never stored", std::nullopt, 150, 150},
             Case{"a payout of 0 still stores the balance", std::nullopt, 0, 0},
             Case{"past the int range", INT_MAX - 10, 100, INT_MAX},
             Case{"a negative amount", 100, -50, 100},
         }) {
        SCOPED_TRACE(c.name);
        MemoryPrefs prefs;
        if (c.balance) prefs.setInt("TotalEarning", *c.balance);
        EXPECT_EQ(Wallet(prefs).add(c.coins), c.after);
        // The default of -1 tells a stored 0 from a missing key, which the payout of 0 relies on.
        EXPECT_EQ(prefs.getInt("TotalEarning", -1), c.after);
        EXPECT_EQ(prefs.find("TotalEarning")->type, PrefType::Int) << "stored as it always was";
    }
}

TEST(Wallet, APurchaseAndWhatItBuysReachTheStoreTogether) {
    CommitJournal prefs;
    prefs.setInt("TotalEarning", 1000);
    ASSERT_TRUE(Wallet(prefs).trySpend(600, [](Prefs& p) { p.setInt("Vehicle3", 1); }));
    // The first commit is the test's own starting balance. The second must hold both the price and
    // the goods, so a crash between them cannot store one alone.
    EXPECT_EQ(prefs.commits, (Commits{{"TotalEarning=1000"}, {"TotalEarning=400", "Vehicle3=1"}}));
}

TEST(Wallet, ASpendInsideALargerTransactionJoinsItWithTheUnlockAfterIt) {
    CommitJournal prefs;
    prefs.setInt("TotalEarning", 700);
    {
        PrefsTransaction outer(prefs);
        ASSERT_TRUE(Wallet(prefs).trySpend(700, [](Prefs& p) { p.setInt("bike1", 1); }));
        // The one commit is the starting balance; the spend's own transaction has ended but only
        // as an inner one.
        EXPECT_EQ(prefs.commits.size(), 1u) << "nothing stored before the outer transaction ends";
        prefs.setInt("Unlockedlevel", 3);
        // The spend has left 0, visible before the commit, so adding 500 gives 500 and not 1200.
        EXPECT_EQ(Wallet(prefs).add(500), 500);
    }
    EXPECT_EQ(prefs.commits, (Commits{{"TotalEarning=700"},
                                      {"TotalEarning=0", "bike1=1", "Unlockedlevel=3",
                                       "TotalEarning=500"}}));
}

}  // namespace
}  // namespace zb
