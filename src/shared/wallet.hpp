#pragma once
// The coin balance "TotalEarning", shared by both flows and the daily rewards. Every payout,
// reward and purchase goes through here, so the balance never wraps, never goes below 0 through a
// purchase, and a purchase's coins and what they buy reach the store in one transaction.

#include <functional>

namespace zb {

class Prefs;

class Wallet {
  public:
    explicit Wallet(Prefs& prefs) : prefs_(prefs) {}

    int balance() const;
    bool covers(int price) const;  // a price below 0 is never covered

    // Adds a payout or a reward, clamped to the int range; the balance after. Coins below 0 add
    // nothing: only a purchase lowers the balance.
    int add(int coins);

    // When the balance covers `price`, takes it and stores `deliver`'s writes (the unlock) in the
    // same transaction, so a crash leaves both or neither; true. Otherwise nothing changes.
    bool trySpend(int price, const std::function<void(Prefs&)>& deliver = {});

  private:
    Prefs& prefs_;
};

}  // namespace zb
