#include "shared/wallet.hpp"

#include "foundation/progress_keys.hpp"
#include "platform/prefs/prefs.hpp"

namespace zb {

int Wallet::balance() const { return prefs_.getInt(keys::kTotalEarning, 0); }

bool Wallet::covers(int price) const { return price >= 0 && balance() >= price; }

int Wallet::add(int coins) {
    int total = balance();
    if (coins < 0) return total;
    // A payout of 0 is still stored, as a finished level always writes the balance.
    total = saturatingAdd(total, coins);
    prefs_.setInt(keys::kTotalEarning, total);
    return total;
}

bool Wallet::trySpend(int price, const std::function<void(Prefs&)>& deliver) {
    if (!covers(price)) return false;
    PrefsTransaction purchase(prefs_);
    prefs_.setInt(keys::kTotalEarning, balance() - price);
    if (deliver) deliver(prefs_);
    return true;
}

}  // namespace zb
